// BOM.EqualY and BOM.EqualX: balloons lined up, their leader lines following with the end at
// the balloon, standard-part groups laid out again, everything else left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

class AlignTest : public AssemblyTest {
 protected:
  std::shared_ptr<cad::Line> LineEndingAt(double x, double y) {
    for (const auto& l : ModelEntities<cad::Line>(cad::EntityKind::Line))
      if (std::fabs(l->EndPoint().x - x) < 1e-9 && std::fabs(l->EndPoint().y - y) < 1e-9) return l;
    return nullptr;
  }
  void SetDimScale(double s) {
    doc().SetVariable("DIMSCALE", kv::vb::Variant(s));
    lib().DimScale = s;
  }
};

TEST_F(AlignTest, EqualYTakesTheHighestBalloonAndMovesTheLeaderEndsWithThem) {
  const double heights[] = {100, 120, 90};
  std::vector<std::shared_ptr<cad::Entity>> picked;
  double x = 0;
  for (double y : heights) {
    x += 50;
    picked.push_back(AddOwnPart({"2010" + std::to_string(static_cast<int>(x / 50)), "件", "1",
                                 "45", " ", " ", ""},
                                {x - 20, y - 40, 0}, {x, y, 0}));
  }
  // A part line that passes through the square around the first balloon, and the title block.
  auto part = doc().ModelSpace()->AddLine({40, 100.3, 0}, {60, 99.7, 0});
  part->SetLayer("BOM");
  AddTitleBlock("Q517-20100");
  picked.push_back(part);
  picked.push_back(FindRef("ZnMXBQ517-20100"));
  Selects(picked);
  RunCommand("EqualY", "");
  x = 0;
  for (size_t i = 0; i < 3; ++i) {
    x += 50;
    const auto ref = std::static_pointer_cast<cad::BlockReference>(picked[i]);
    EXPECT_EQ(ref->InsertionPoint().y, 120);
    EXPECT_EQ(ref->InsertionPoint().x, x);
    auto leader = LineEndingAt(x, 120);
    ASSERT_TRUE(leader) << i;
    EXPECT_EQ(leader->StartPoint().y, heights[i] - 40) << "the start stays on the part";
  }
  EXPECT_EQ(part->StartPoint().y, 100.3);
  EXPECT_EQ(part->EndPoint().y, 99.7);
  EXPECT_EQ(FindRef("ZnMXBQ517-20100")->InsertionPoint().y, 0);
  EXPECT_EQ(doc().SelectionSets().Count(), 0);
}

TEST_F(AlignTest, ALeaderParallelToTheAlignmentMovesItsEndAtTheBalloon) {
  // A horizontal leader under EqualY and one drawn from the balloon outwards.
  auto a = AddOwnPart({"20101", "件", "1", "45", " ", " ", ""}, {0, 50, 0}, {40, 50, 0});
  auto b = AddOwnPart({"20102", "件", "1", "45", " ", " ", ""}, {100, 80, 0}, {100, 80, 0});
  auto reversed = doc().ModelSpace()->AddLine({100, 80, 0}, {130, 20, 0});
  reversed->SetLayer("BOM");
  Selects({a, b});
  RunCommand("EqualY", "");
  auto lead = LineEndingAt(40, 80);
  ASSERT_TRUE(lead);
  EXPECT_EQ(lead->StartPoint().y, 50);
  EXPECT_EQ(reversed->StartPoint().y, 80);
  EXPECT_EQ(reversed->EndPoint().y, 20);
  // EqualX: the reversed line's start lies at the balloon, so its start is the end that moves.
  Selects({a, b});
  RunCommand("EqualX", "");
  EXPECT_EQ(b->InsertionPoint().x, 40);
  EXPECT_EQ(reversed->StartPoint().x, 40);
  EXPECT_EQ(reversed->EndPoint().x, 130);
  const auto lines = ModelEntities<cad::Line>(cad::EntityKind::Line);
  const auto zero = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l->Length() == 0; });
  ASSERT_NE(zero, lines.end());
  EXPECT_EQ((*zero)->StartPoint().x, 40) << "a leader of no length keeps both ends at the balloon";
}

TEST_F(AlignTest, EqualXTakesTheLeftmostAndLaysGroupsOutAgain) {
  const struct {
    const char* side;
    double head;  // where the head ends up
    std::vector<double> followers;
  } cases[] = {{"Right", 150, {186, 210}}, {"Left", 150, {114, 90}}};
  for (const auto& c : cases) {
    SetUp();
    SetDimScale(2);
    std::vector<std::shared_ptr<cad::Entity>> picked;
    picked.push_back(AddOwnBalloon("20101", {200, 0, 0}));
    picked.push_back(AddOwnBalloon("20102", {150, 30, 0}));
    picked.push_back(AddOwnBalloon("20103", {180, 60, 0}));
    const std::string head =
        AddStdGroup({{"1", "螺栓", "GB5782-86", "M10×40", "2", " "},
                     {"2", "螺母", "GB6170-86", "M10", "2", " "},
                     {"3", "垫圈", "GB97.1-85", "10", "2", " "}},
                    {260, 60, 0}, {300, 100, 0}, c.side);
    std::vector<BlockRefPtr> group;
    for (const auto& e : doc().ModelSpace()->Entities()) {
      if (e->Kind() != cad::EntityKind::BlockReference) continue;
      auto ref = std::static_pointer_cast<cad::BlockReference>(e);
      if (ref->Name().rfind("ZnBomBJ", 0) == 0) group.push_back(ref);
    }
    ASSERT_EQ(group.size(), 3u);
    // Followers picked before their head, and out of place.
    group[1]->SetInsertionPoint({500, 100, 0});
    picked.insert(picked.begin(), group[2]);
    picked.insert(picked.begin(), group[1]);
    picked.push_back(group[0]);
    const double endX = group[0]->InsertionPoint().x + (c.side[0] == 'R' ? 6 : -6);
    Selects(picked);
    RunCommand("EqualX", "");
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(std::static_pointer_cast<cad::BlockReference>(picked[2 + i])->InsertionPoint().x, 150);
    EXPECT_EQ(group[0]->InsertionPoint().x, c.head) << c.side;
    EXPECT_EQ(group[1]->InsertionPoint().x, c.followers[0]) << c.side;
    EXPECT_EQ(group[2]->InsertionPoint().x, c.followers[1]) << c.side;
    EXPECT_EQ(group[1]->InsertionPoint().y, 100);
    // The head's leader ends 6 units from its centre, towards its side, and follows it there.
    auto leader = LineEndingAt(c.head + (c.side[0] == 'R' ? 6 : -6), 100);
    ASSERT_TRUE(leader) << c.side << " " << endX;
    EXPECT_EQ(leader->StartPoint().x, 260);
    EXPECT_EQ(FindRef("ZnBomLine" + head)->InsertionPoint().x, 260) << "the dot stays on the part";
    TearDown();
  }
}

TEST_F(AlignTest, AFollowerWithoutItsPredecessorOrItsNumberStays) {
  AddStdGroup({{"1", "螺栓", "GB5782-86", "M10×40", "2", " "}, {"2", "螺母", "GB6170-86", "M10", "2", " "}},
              {260, 60, 0}, {300, 100, 0});
  auto follower = FindRef("ZnBomBJ201002##ZnBomBJ201001R");
  auto own = AddOwnBalloon("20101", {20, 0, 0});
  // A circle of another assembly code: its number does not read under 201.
  lib().AsmCode = "305";
  AddStdGroup({{"5", "销", "GB119-86", "6×20", "1", " "}, {"6", "销", "GB119-86", "6×30", "1", " "}},
              {0, 200, 0}, {50, 250, 0});
  lib().AsmCode = "201";
  auto foreignHead = FindRef("ZnBomBJ305001#R");
  auto foreignFollower = FindRef("ZnBomBJ305002##ZnBomBJ305001R");
  const double fx = follower->InsertionPoint().x, ffx = foreignFollower->InsertionPoint().x;
  Selects({follower, own, foreignHead, foreignFollower});
  RunCommand("EqualX", "");
  EXPECT_EQ(Count("msgbox", ""), 0) << Shown();
  EXPECT_EQ(follower->InsertionPoint().x, fx) << "its head was not picked";
  EXPECT_EQ(foreignHead->InsertionPoint().x, 20) << "a head is aligned like any balloon";
  EXPECT_EQ(foreignFollower->InsertionPoint().x, ffx) << "its number does not parse";
  EXPECT_EQ(own->InsertionPoint().x, 20);
}

TEST_F(AlignTest, NothingPickedMovesNothing) {
  auto own = AddOwnBalloon("20101", {150, 0, 0});
  Input().Push(cad::InputAnswer::Ending(cad::InputEnd::Enter));
  RunCommand("EqualY", "");
  Selects({doc().ModelSpace()->AddLine({0, 0, 0}, {1, 1, 0})});
  RunCommand("EqualX", "");
  EXPECT_EQ(own->InsertionPoint().x, 150);
  EXPECT_EQ(doc().SelectionSets().Count(), 0);
}

}  // namespace
}  // namespace KvCADLib02::testing
