// BOM.EditItem: each kind's dialog filled from the balloon, round trips, changes and refusals.
#include <gtest/gtest.h>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/EditItem.h"
#include "drafting/bom/FrmBJ.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

class EditItemTest : public AssemblyTest {
 protected:
  void Pick(const BlockRefPtr& ref) {
    Input().Push(cad::InputAnswer::OfEntity(ref, ref->InsertionPoint()));
  }
  // Every attribute of every balloon, with its block name and position.
  std::vector<std::string> Balloons() const {
    std::vector<std::string> out;
    for (const auto& e : doc_->ModelSpace()->Entities()) {
      if (e->Kind() != cad::EntityKind::BlockReference) continue;
      const auto& ref = static_cast<const cad::BlockReference&>(*e);
      if (ref.Name().rfind("ZnBomLine", 0) == 0) continue;
      std::string line = ref.Name() + "@" + std::to_string(ref.InsertionPoint().x) + "," +
                         std::to_string(ref.InsertionPoint().y);
      for (const auto& a : Attributes(ref)) line += "|" + a;
      out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(EditItemTest, AnUnchangedOkGivesTheOwnPartBack) {
  const struct {
    const char* type;
    const char* memo;
    const char* side;
  } cases[] = {
      {"外购涂漆件/底漆/漆色/涂黑漆", "热处理显示[备件数量]: 3", "Right"},
      {"外购", "热处理不显示[备件数量]: ", "Left"},
      {"涂漆件", " [备件数量]: ", "Right"},
      {"外购零件", "进口显示[备件数量]: 1", "Right"},
      {"标准件改制", "用GB5782-86 M6x20改制显示[备件数量]: ", "Left"},
      {"", "倒角[备件数量]: 2", "Right"},  // no display word: shown as not displayed
  };
  for (const auto& c : cases) {
    SetUp();
    auto ref = AddOwnPart({"20105", "端盖", "2", "45", c.memo, "1.5", c.type}, {0, 0, 0},
                          {30, 40, 0}, c.side);
    const auto before = Balloons();
    Pick(ref);
    RunCommand("EditItem", "dialog FrmPart\nclick CmdAdd\n");
    auto after = Balloons();
    if (std::string(c.memo) == "倒角[备件数量]: 2") {
      EXPECT_NE(after[0].find("ItemMemo=倒角不显示[备件数量]: 2"), std::string::npos) << after[0];
    } else {
      EXPECT_EQ(after, before) << c.type;
    }
    EXPECT_EQ(Count("dialog", "编辑零件"), 1);
    EXPECT_TRUE(FindRef("ZnBomLineZnBomItem201001")) << "the leader stays";
    EXPECT_EQ(ModelEntities<cad::Line>(cad::EntityKind::Line).size(), 1u);
    // The rebuilt shelf still points to its side.
    double shelfEnd = 0;
    for (const auto& e : doc().GetBlocks().Item("ZnBomItem201001")->Entities())
      if (e->Kind() == cad::EntityKind::Line) shelfEnd = static_cast<cad::Line&>(*e).EndPoint().x;
    EXPECT_EQ(shelfEnd > 0, std::string(c.side) == "Right") << c.side;
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(EditItemTest, TheDialogShowsTheBalloonsFields) {
  auto ref = AddOwnPart({"20105", "端盖", "2", "45", "热处理显示[备件数量]: 3", "1.5",
                         "外购涂漆件/底漆/漆色/涂黑漆"},
                        {0, 0, 0}, {30, 40, 0});
  Pick(ref);
  RunCommand("EditItem",
             "dialog FrmPart\nchoose CboInkKind 涂漆件\ndialog FrmPaintPart\ncheck ChkNZ 1\n"
             "click CmdAct\nset TxtPartCode 20109\nset TxtAddNum 4\nclick CmdAdd\n");
  const auto a = Attributes(*FindRef("ZnBomItem201001"));
  EXPECT_EQ(a[0], "ItemCode=20109");
  EXPECT_EQ(a[4], "ItemMemo=热处理显示[备件数量]: 4");
  EXPECT_EQ(a[6], "ItemKind=外购涂漆件/底漆/打腻子/漆色/涂黑漆") << "the paint dialog opened with the details";
  EXPECT_EQ(FindRef("ZnBomItem201001")->InsertionPoint().x, 30);
}

TEST_F(EditItemTest, AnotherBalloonsCodeIsRefused) {
  auto first = AddOwnBalloon("20101", {0, 0, 0});
  AddOwnBalloon("20102", {0, 30, 0});
  const auto before = Balloons();
  Pick(first);
  RunCommand("EditItem", "dialog FrmPart\nset TxtPartCode 20102\nclick CmdAdd\nanswer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 已存在相同代号的零件，修改将被终止！"), 1) << Shown();
  EXPECT_EQ(Balloons(), before);
}

TEST_F(EditItemTest, WrongPicksAndCancel) {
  auto balloon = AddOwnBalloon("20101", {0, 0, 0});
  auto line = doc().ModelSpace()->AddLine({500, 500, 0}, {600, 500, 0});
  doc().GetBlocks().Add({0, 0, 0}, "零件A")->AddLine({0, 0, 0}, {5, 5, 0});
  auto part = doc().ModelSpace()->InsertBlock({700, 0, 0}, "零件A", 1, 1, 1, 0);
  const auto before = Balloons();
  Input().Push(cad::InputAnswer::OfEntity(line, {550, 500, 0}));
  RunCommand("EditItem", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 选择有误！"), 1);
  Input().Push(cad::InputAnswer::OfEntity(part, {700, 0, 0}));
  RunCommand("EditItem", "");
  Pick(balloon);
  RunCommand("EditItem", "dialog FrmPart\nset TxtPartName 改了\nclick CmdCancel\n");
  Input().Push(cad::InputAnswer::Ending(cad::InputEnd::Esc));
  RunCommand("EditItem", "");
  EXPECT_EQ(Balloons(), before);
  EXPECT_EQ(Count("dialog", "FrmPart"), 2) << "opened once (and unloaded once)";
}

TEST_F(EditItemTest, PurchasedPartRoundTripAndChange) {
  auto ref = AddPurchased({"6205", "深沟球轴承", "2", "25×52×15", "进口显示", "ZC0101"}, {0, 0, 0});
  const auto before = Balloons();
  Pick(ref);
  RunCommand("EditItem", "dialog FrmWG\nclick CmdAdd\n");
  EXPECT_EQ(Balloons(), before);
  Pick(FindRef("ZnBomWG201001"));
  RunCommand("EditItem", "dialog FrmWG\nset TxtWGNum 4\ncheck ChkDisplay 0\nclick CmdAdd\n");
  const auto a = Attributes(*FindRef("ZnBomWG201001"));
  EXPECT_EQ(a[2], "ItemNum=4");
  EXPECT_EQ(a[4], "ItemMemo=进口不显示");
}

TEST_F(EditItemTest, AStandardPartSharedByTwoBalloonsKeepsItsIdentity) {
  AddStdGroup({{"3", "六角头螺栓", "GB5782-86", "M10×40", "4", "镀锌显示"}}, {0, 0, 0}, {50, 50, 0});
  AddStdGroup({{"3", "六角头螺栓", "GB5782-86", "M10×40", "2", "镀锌显示"}}, {100, 0, 0}, {150, 50, 0});
  AddStdGroup({{"4", "六角螺母", "GB6170-86", "M10", "4", " "}}, {200, 0, 0}, {250, 50, 0});
  auto first = FindRef("ZnBomBJ201001#R");
  Pick(first);
  RunCommand("EditItem", "dialog FrmBJ\nset TxtBJNum 6\nclick CmdMore\n");
  EXPECT_EQ(Attributes(*first)[4], "BJNum=6");
  EXPECT_EQ(Attributes(*first)[5], "BJMemo=镀锌显示");
  EXPECT_EQ(Attributes(*first)[6], "BJKind=标准件") << "the kind is not touched";
  Pick(first);
  EXPECT_THROW(RunCommand("EditItem", "dialog FrmBJ\nset CboBJName 螺钉\n"), kv::vb::Error)
      << "the name is locked";
  FrmBJ::Instance().Unload();
  // A number of its own: the identity can change.
  Pick(FindRef("ZnBomBJ201003#R"));
  RunCommand("EditItem", "dialog FrmBJ\nset CboBJName 薄螺母\nset TxtBJMemo 涂油\ncheck ChkDisplay 1\nclick CmdMore\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomBJ201003#R"))[1], "BJName=薄螺母");
  EXPECT_EQ(Attributes(*FindRef("ZnBomBJ201003#R"))[5], "BJMemo=涂油显示");
}

TEST_F(EditItemTest, ARebuildThatCannotBeMadeLeavesTheBalloon) {
  auto ref = AddOwnBalloon("20101", {0, 0, 0});
  doc().ModelSpace()->InsertBlock({100, 100, 0}, "ZnBomItem201001", 1, 1, 1, 0);  // a copy
  const auto before = Balloons();
  Pick(ref);
  RunCommand("EditItem", "dialog FrmPart\nset TxtPartName 新名\nclick CmdAdd\nanswer ok\n");
  EXPECT_EQ(Count("msgbox", "[出错信息] 标注块<ZnBomItem201001>在图中插入了多次"), 1) << Shown();
  EXPECT_EQ(Balloons(), before);
  EXPECT_TRUE(BlockNames("$").empty()) << "no half-built definition stays";
}

TEST_F(EditItemTest, SilentRebuildKeepsEveryField) {
  auto own = AddOwnPart({"20105", "端盖", "2", " 45 ", "热处理不显示[备件数量]: 3", " ", "外购"},
                        {0, 0, 0}, {30, 40, 0}, "Left");
  auto wg = AddPurchased({"6205", "轴承", "2", "25×52", "进口显示", "DQ0101"}, {100, 0, 0});
  auto before = Balloons();
  lib().SilentRebuild = true;
  EditBalloon(lib(), own);
  EditBalloon(lib(), wg);
  auto after = Balloons();
  ASSERT_EQ(after.size(), 2u);
  // Only the material loses its outer blanks; memo, spare count and display word stay.
  EXPECT_NE(after[0].find("ItemMat=45|ItemMemo=热处理不显示[备件数量]: 3|ItemWt= |ItemKind=外购"),
            std::string::npos)
      << after[0];
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(Count("dialog", ""), 0);
}

}  // namespace
}  // namespace KvCADLib02::testing
