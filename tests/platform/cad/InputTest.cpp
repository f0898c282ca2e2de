// User input endings, picks and the queue driver.
#include <gtest/gtest.h>

#include "platform/cad/Document.h"

namespace kv::cad {
namespace {

using kv::vb::Error;
using kv::vb::Variant;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { doc->Utility().SetInputDriver(driver); }
  std::shared_ptr<Document> doc = Document::Create();
  std::shared_ptr<QueueInputDriver> driver = std::make_shared<QueueInputDriver>();
  Utility& u = doc->Utility();
};

TEST_F(InputTest, EveryEndingIsRaisedAndKeptAsLastAnswer) {
  struct Case { InputEnd end; int number; int16_t errno_; };
  const Case cases[] = {
      {InputEnd::Esc, 440, 0}, {InputEnd::Enter, 440, 52}, {InputEnd::Space, 440, 52},
      {InputEnd::RightClick, 440, 52}, {InputEnd::Keyword, -2145320928, 0},
  };
  for (const auto& c : cases) {
    driver->Push(c.end == InputEnd::Keyword ? InputAnswer::OfKeyword("exit")
                                            : InputAnswer::Ending(c.end));
    try {
      u.GetPoint(std::nullopt, " 请选择起始点：");
      ADD_FAILURE();
    } catch (const InputEnded& e) {
      EXPECT_EQ(e.End(), c.end);
      EXPECT_EQ(e.Number(), c.number);
    }
    EXPECT_EQ(u.LastAnswer().end, c.end);
    EXPECT_EQ(doc->GetVariable("ERRNO").AsInteger(), c.errno_);
    EXPECT_EQ(doc->GetVariable("lastprompt").AsString(), " 请选择起始点：");
  }
  EXPECT_EQ(u.GetInput(), "exit");
}

TEST_F(InputTest, ValuesAndBasePoints) {
  driver->Push(InputAnswer::OfPoint({1, 2, 0}));
  driver->Push(InputAnswer::OfPoint({3, 4, 0}));
  driver->Push(InputAnswer::OfNumber(2.5));
  driver->Push(InputAnswer::OfText("Q517 20"));
  driver->Push(InputAnswer::Ending(InputEnd::Enter));
  driver->Push(InputAnswer::OfNumber(7));
  driver->Push(InputAnswer::OfNumber(7.5));
  EXPECT_EQ(u.GetPoint(std::nullopt, "p"), (Point3{1, 2, 0}));
  EXPECT_DOUBLE_EQ(u.GetDistance(Point3{0, 0, 0}, "d"), 5);
  EXPECT_DOUBLE_EQ(u.GetReal("r"), 2.5);
  EXPECT_EQ(u.GetString(false, "s"), "Q517");  // a space ends the input
  EXPECT_EQ(u.GetString(false, "s"), "");
  EXPECT_EQ(u.GetInteger("i"), 7);
  EXPECT_THROW(u.GetInteger("i"), Error);
  ASSERT_EQ(driver->queries.size(), 7u);
  EXPECT_TRUE(driver->queries[1].base.has_value());
  EXPECT_THROW(u.GetPoint(), Error);  // the queue is empty
}

TEST_F(InputTest, GetEntityUsesPickboxAndKeepsTheRawPickPoint) {
  auto line = doc->ModelSpace()->AddLine({0, 0, 0}, {10, 0, 0});
  doc->SetVariable("PICKBOX", Variant(int16_t{5}));
  driver->Push(InputAnswer::OfPick({4, 3, 0}));
  driver->Push(InputAnswer::OfPick({4, 6, 0}));
  std::shared_ptr<Entity> e;
  Point3 p;
  u.GetEntity(e, p, "请选择欲编辑的标注节点：");
  EXPECT_EQ(e, line);
  EXPECT_EQ(p, (Point3{4, 3, 0}));
  try {
    u.GetEntity(e, p);
    ADD_FAILURE();
  } catch (const InputEnded& err) {
    EXPECT_EQ(err.End(), InputEnd::NothingPicked);
  }
  EXPECT_EQ(doc->GetVariable("ERRNO").AsInteger(), 7);
  u.SetPixelSize(2);  // 5 pixels are now 10 units
  driver->Push(InputAnswer::OfPick({4, 6, 0}));
  u.GetEntity(e, p);
  EXPECT_EQ(e, line);
}

TEST_F(InputTest, SubEntityDescendsIntoReferences) {
  auto def = doc->GetBlocks().Add({}, "B");
  auto inner = def->AddLine({0, 0, 0}, {1, 0, 0});
  auto ref = doc->ModelSpace()->InsertBlock({10, 10, 0}, "B", 2, 2, 2, 0);
  driver->Push(InputAnswer::OfPick({11, 10, 0}));
  std::shared_ptr<Entity> e;
  Point3 p;
  geom::Transform t;
  std::vector<std::shared_ptr<Entity>> containers;
  u.GetSubEntity(e, p, t, containers);
  EXPECT_EQ(e, inner);
  ASSERT_EQ(containers.size(), 1u);
  EXPECT_EQ(containers[0], ref);
  EXPECT_EQ(t.Apply({1, 0, 0}), (Point3{12, 10, 0}));
}

TEST_F(InputTest, SelectOnScreenTakesEntitiesOrAWindow) {
  auto a = doc->ModelSpace()->AddLine({0, 0, 0}, {1, 0, 0});
  auto b = doc->ModelSpace()->AddLine({5, 5, 0}, {6, 6, 0});
  auto set = doc->SelectionSets().Add("HoleNum");
  driver->Push(InputAnswer::OfEntities({b}));
  set->SelectOnScreen();
  ASSERT_EQ(set->Count(), 1);
  EXPECT_EQ(set->Item(0), b);
  driver->Push(InputAnswer::OfWindow({-1, -1, 0}, {2, 2, 0}, false));
  set->SelectOnScreen();
  EXPECT_EQ(set->Count(), 2);
  driver->Push(InputAnswer::Ending(InputEnd::Esc));
  set->SelectOnScreen();
  EXPECT_EQ(set->Count(), 2);
  (void)a;
}

TEST(InputNoDriver, RaisesClearly) {
  auto doc = Document::Create();
  try {
    doc->Utility().GetPoint(std::nullopt, "请输入插入点：");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 440);
    EXPECT_NE(e.Description().find("请输入插入点"), std::string::npos);
  }
}

}  // namespace
}  // namespace kv::cad
