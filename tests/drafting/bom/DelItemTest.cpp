// BOM.DelItem on small drawings: what goes with a balloon, what stays, the one question and
// the renumbering it allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

// Runs BOM.DelItem on drawings of assembly 201 and checks what is left. A test builds balloons,
// queues the on-screen selection with Selects, and runs the command with a script that answers its
// renumbering question and any error box. It then looks at the remaining numbers, the block
// definitions, the leader lines and the selection sets. Selects must come before RunCommand, since
// the command takes its pick from the input queue. Tests that loop over cases call SetUp and
// TearDown themselves to get a fresh drawing for each case.
class DelItemTest : public AssemblyTest {
 protected:
  // Balloons stand 30 units apart and are returned in the order of the codes, so refs[2] is the
  // third code given.
  std::vector<BlockRefPtr> OwnBalloons(const std::vector<std::string>& codes) {
    std::vector<BlockRefPtr> refs;
    double y = 0;
    for (const auto& c : codes) refs.push_back(AddOwnBalloon(c, {0, y += 30, 0}));
    return refs;
  }
  std::shared_ptr<cad::Line> AddLine(cad::Point3 a, cad::Point3 b, const std::string& layer) {
    if (!doc().Layers().Find(layer)) doc().Layers().Add(layer);
    auto line = doc().ModelSpace()->AddLine(a, b);
    line->SetLayer(layer);
    return line;
  }
  // The test's pointer outlives the removal from the drawing, so the erased flag tells whether an
  // entity is still there.
  static bool Live(const std::shared_ptr<cad::Entity>& e) { return !e->IsErased(); }
};

// The third of five balloons goes. With yes, 20104 becomes 20103 and 20105 becomes 20104; with no,
// the gap at 20103 stays.
TEST_F(DelItemTest, DeletingACodeOffersToCloseTheGap) {
  const struct {
    const char* answer;
    std::vector<std::string> after;
  } cases[] = {{"yes", {"20101", "20102", "20103", "20104"}},
               {"no", {"20101", "20102", "20104", "20105"}}};
  for (const auto& c : cases) {
    SetUp();
    const auto refs = OwnBalloons({"20101", "20102", "20103", "20104", "20105"});
    Selects({refs[2]});
    RunCommand("DelItem", std::string("answer ") + c.answer + "\n");
    EXPECT_EQ(FirstAttributes("ZnBomItem"), c.after) << c.answer;
    EXPECT_EQ(Count("msgbox", "[确认操作] 后续代号是否依次减1？"), 1);
    // Block names count the balloons within the assembly, so the third one is ZnBomItem201003. Its
    // own definition and that of its leader must both be gone, not just the references.
    EXPECT_FALSE(doc().GetBlocks().Find("ZnBomItem201003"));
    EXPECT_FALSE(doc().GetBlocks().Find("ZnBomLineZnBomItem201003"));
    EXPECT_EQ(ModelEntities<cad::Line>(cad::EntityKind::Line).size(), 4u) << "its leader line went";
    EXPECT_EQ(doc().SelectionSets().Count(), 0);
    // Message counts are exact, so the transcript has to be emptied before the next case.
    transcript_.Clear();
    TearDown();
  }
}

// A borrowed code belongs to another product's numbering and a purchased part has no item number
// in sequence, so removing them leaves no gap to close.
TEST_F(DelItemTest, ABorrowedPartOrAPurchasedPartGoesWithoutAQuestion) {
  auto borrowed = AddOwnBalloon("Q738-102", {0, 0, 0});
  auto bought = AddPurchased({"6205", "轴承", "2", "25×52", " ", "ZC0101"}, {50, 0, 0});
  Selects({borrowed, bought});
  RunCommand("DelItem", "");
  EXPECT_EQ(Count("msgbox", ""), 0);
  EXPECT_TRUE(BlockNames("ZnBomItem").empty());
  EXPECT_TRUE(BlockNames("ZnBomWG").empty());
  EXPECT_TRUE(ModelEntities<cad::Line>(cad::EntityKind::Line).empty());
}

TEST_F(DelItemTest, OneQuestionServesTheWholePick) {
  const auto own = OwnBalloons({"20101", "20102", "20103", "20104"});
  AddStdGroup({{"5", "销", "GB119-86", "6×20", "1", " "}}, {200, 0, 0}, {250, 50, 0});
  AddStdGroup({{"6", "垫圈", "GB97.1-85", "10", "1", " "}, {"7", "螺母", "GB6170-86", "M10", "1", " "}},
              {300, 0, 0}, {350, 50, 0});
  Selects({own[1], own[2], FindRef("ZnBomBJ201001#R")});
  // The one answer covers own codes and item numbers alike. Removing 20102 turns 20103 into 20102
  // and 20104 into 20103; removing the second pick, now 20102, turns the last one into 20102.
  // Items 6 and 7 move to 5 and 6.
  RunCommand("DelItem", "answer yes\n");
  EXPECT_EQ(Count("msgbox", "确认操作"), 1) << Shown();
  // The second picked balloon was renumbered by the first removal before it was removed itself.
  EXPECT_EQ(FirstAttributes("ZnBomItem"), (std::vector<std::string>{"20101", "20102"}));
  EXPECT_EQ(FirstAttributes("ZnBomBJ"), (std::vector<std::string>{"5", "6"}));
}

TEST_F(DelItemTest, AnItemNumberAnotherBalloonStillCarriesIsNotAQuestion) {
  AddStdGroup({{"5", "销", "GB119-86", "6×20", "1", " "}}, {200, 0, 0}, {250, 50, 0});
  AddStdGroup({{"5", "销", "GB119-86", "6×20", "1", " "}, {"6", "螺母", "GB6170-86", "M10", "1", " "}},
              {300, 0, 0}, {350, 50, 0});
  // Item 5 is on two balloons. Removing one still leaves a 5 in the drawing, so there is no gap
  // and the numbers stay 5 and 6.
  Selects({FindRef("ZnBomBJ201001#R")});
  RunCommand("DelItem", "");
  EXPECT_EQ(Count("msgbox", ""), 0);
  EXPECT_EQ(FirstAttributes("ZnBomBJ"), (std::vector<std::string>{"5", "6"}));
}

TEST_F(DelItemTest, OnlyTheBalloonItsLeaderAndItsLeaderLinesGo) {
  // A shelf balloon at (100,100): its leader ends there; a part line and a line of the balloon
  // layer cross the unit below it without ending there.
  auto shelf = AddOwnPart({"20101", "轴", "1", "45", " ", " ", ""}, {80, 80, 0}, {100, 100, 0});
  auto part = AddLine({90, 99.5, 0}, {110, 99.5, 0}, "OBJ");
  auto crossing = AddLine({100, 99.2, 0}, {120, 99.2, 0}, "BOM");
  auto through = AddLine({90, 90, 0}, {110, 110, 0}, "BOM");  // passes the end, ends elsewhere
  // A standard-part group drawn from (200,0) to (250,50): its head's leader ends on the circle.
  const std::string head = AddStdGroup({{"1", "螺栓", "GB5782-86", "M10×40", "2", " "},
                                        {"2", "螺母", "GB6170-86", "M10", "2", " "},
                                        {"3", "垫圈", "GB97.1-85", "10", "2", " "}},
                                       {200, 0, 0}, {250, 50, 0});
  // The leaders are looked up before anything is deleted and recognised by their end points: x =
  // 250 for the circle, (100, 100) for the shelf. The three added lines end elsewhere.
  auto lines = ModelEntities<cad::Line>(cad::EntityKind::Line);
  auto circleLeader = *std::find_if(lines.begin(), lines.end(), [](const auto& l) {
    return l->EndPoint().x == 250;
  });
  auto shelfLeader = *std::find_if(lines.begin(), lines.end(), [](const auto& l) {
    return l->EndPoint().x == 100 && l->EndPoint().y == 100;
  });
  // The follower goes alone; then the head (its leader line, picked too, is met after it went
  // with its balloon) and the shelf balloon.
  Selects({FindRef("ZnBomBJ201002##ZnBomBJ201001R")});
  RunCommand("DelItem", "answer no\n");
  // The leader belongs to the head of the group, so removing a follower must not take it along.
  EXPECT_TRUE(Live(circleLeader));
  EXPECT_TRUE(FindRef(head));
  // A follower's block name lists the circles before it after the ##. The third circle keeps its
  // name although 201002, which it mentions, is gone.
  EXPECT_TRUE(FindRef("ZnBomBJ201003##ZnBomBJ201001#ZnBomBJ201002R"));
  Selects({FindRef(head), circleLeader, shelf});
  RunCommand("DelItem", "answer no\n");
  EXPECT_FALSE(Live(shelfLeader));
  EXPECT_FALSE(Live(circleLeader));
  EXPECT_TRUE(Live(part));
  EXPECT_TRUE(Live(crossing));
  EXPECT_TRUE(Live(through));
  EXPECT_FALSE(FindRef("ZnBomLine" + head));
  EXPECT_FALSE(doc().GetBlocks().Find(head));
  EXPECT_TRUE(FindRef("ZnBomBJ201003##ZnBomBJ201001#ZnBomBJ201002R")) << "its neighbours stay";
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
  // Five lines were drawn, three added by hand and two leaders; with both leaders gone, three
  // remain in the saved file.
  EXPECT_NE(std::find(facts.begin(), facts.end(), "modelspace.LINE=3"), facts.end());
}

TEST_F(DelItemTest, SetsLeftByAnEarlierFailureAreReplaced) {
  const auto refs = OwnBalloons({"20101", "20102"});
  // Selection sets with the names the command uses are already present. It has to get past them
  // and leave no set behind.
  doc().SelectionSets().Add("DelNode");
  doc().SelectionSets().Add("DelZnItemNode1");
  Selects({refs[1]});
  RunCommand("DelItem", "answer yes\n");
  EXPECT_EQ(FirstAttributes("ZnBomItem"), (std::vector<std::string>{"20101"}));
  EXPECT_EQ(doc().SelectionSets().Count(), 0);
}

TEST_F(DelItemTest, PickingThePartsListRemovesItAndEndsTheCommand) {
  const auto refs = OwnBalloons({"20101", "20102"});
  // A table of another code: its own definition goes with it.
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomBlock201");
  auto def = doc().GetBlocks().Add({0, 0, 0}, "ZnBomBlock305");
  def->AddAttribute(3.5, cad::acAttributeModeInvisible, "", {0, 0, 0}, "Height", "60");
  auto table = doc().ModelSpace()->InsertBlock({300, 0, 0}, "ZnBomBlock305", 1, 1, 1, 0);
  // The picks are handled in order: 20101 goes, then the table, which ends the command, so 20102
  // survives although it was picked. The answer no keeps its number unchanged.
  Selects({refs[0], table, refs[1]});
  RunCommand("DelItem", "answer no\n");
  EXPECT_EQ(FirstAttributes("ZnBomItem"), (std::vector<std::string>{"20102"}));
  EXPECT_FALSE(Live(table));
  EXPECT_FALSE(doc().GetBlocks().Find("ZnBomBlock305"));
  EXPECT_TRUE(doc().GetBlocks().Find("ZnBomBlock201")) << "not the first name that merely matches";
}

// The picked balloon is removed, but one follower's number cannot be lowered. In the first case
// 20103 could become 20102 while 201x5 cannot change, so 20103 must stay too: the followers have
// to be checked before the first is rewritten. The error box quotes the text that failed.
TEST_F(DelItemTest, AShiftThatCannotBeMadeRewritesNothing) {
  const struct {
    bool own;
    const char* bad;
    const char* named;
  } cases[] = {{true, "201x5", "201x5"}, {false, "x", "<x>"}, {false, " ", "< >"}};
  for (const auto& c : cases) {
    SetUp();
    BlockRefPtr victim;
    if (c.own) {
      victim = OwnBalloons({"20101", "20103", c.bad})[0];
    } else {
      AddStdGroup({{"5", "销", "GB119-86", "6×20", "1", " "}}, {200, 0, 0}, {250, 50, 0});
      AddStdGroup({{"7", "螺母", "GB6170-86", "M10", "1", " "}, {c.bad, "垫圈", "GB97.1-85", "10", "1", " "}},
                  {300, 0, 0}, {350, 50, 0});
      victim = FindRef("ZnBomBJ201001#R");
    }
    Selects({victim});
    // The first answer is for the renumbering question, the second closes the error box.
    RunCommand("DelItem", "answer yes\nanswer ok\n");
    EXPECT_EQ(Count("msgbox", "[出错信息]"), 1) << Shown();
    EXPECT_EQ(Count("msgbox", c.named), 1) << Shown();
    if (c.own) {
      EXPECT_EQ(FirstAttributes("ZnBomItem"), (std::vector<std::string>{"20103", c.bad}));
    } else {
      EXPECT_EQ(FirstAttributes("ZnBomBJ"), (std::vector<std::string>{"7", c.bad}));
    }
    EXPECT_EQ(doc().SelectionSets().Count(), 0) << "the set goes on every path";
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(DelItemTest, AnEmptyPickOrEscEndsQuietly) {
  OwnBalloons({"20101"});
  // Both ways of ending a selection without picking anything must leave the drawing as it was.
  for (auto ending : {cad::InputEnd::Esc, cad::InputEnd::Enter}) {
    Input().Push(cad::InputAnswer::Ending(ending));
    RunCommand("DelItem", "");
  }
  EXPECT_EQ(Count("msgbox", ""), 0);
  EXPECT_EQ(FirstAttributes("ZnBomItem"), (std::vector<std::string>{"20101"}));
}

}  // namespace
}  // namespace KvCADLib02::testing
