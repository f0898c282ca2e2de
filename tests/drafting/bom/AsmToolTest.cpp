// The assembly tools on one drawing of assembly 201 holding balloons copied from assembly 305.
#include <gtest/gtest.h>

#include "BomFixture.h"
#include "drafting/bom/AsmTool.h"
#include "drafting/bom/Balloons.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

class AsmToolTest : public AssemblyTest {
 protected:
  void SetUp() override {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvCADLib02.AsmTool")) reg.Register<AsmTool>("KvCADLib02.AsmTool");
    AssemblyTest::SetUp();
  }
  void Tool(const std::string& member, const std::string& script) {
    Scripted(script, [&] { kv::com::Invoke(kv::com::CreateObject("KvCADLib02.AsmTool"), member); });
  }
  // A drawing with current and copied balloons of every kind.
  void Mixed() {
    AddOwnBalloon("Q517-104", {0, 0, 0});                        // ZnBomItem201001
    AddOwnBalloon("20102", {0, 30, 0});                           // ZnBomItem201002
    doc().GetBlocks().Item("ZnBomItem201002")->SetName("ZnBomItem201003");
    doc().GetBlocks().Item("ZnBomLineZnBomItem201002")->SetName("ZnBomLineZnBomItem201003");
    AddPurchased({"6205", "轴承", "1", "25×52", " ", "ZC0101"}, {0, 60, 0});  // ZnBomWG201001
    AddStdGroup({{"1", "螺栓", "GB5782-86", "M10×40", "2", " "}, {"2", "螺母", "GB6170-86", "M10", "2", " "}},
                {100, 0, 0}, {50, 50, 0}, "Left");                // ZnBomBJ201001#L and its follower
    lib().AsmCode = "305";
    AddOwnBalloon("Q305-9", {0, 90, 0});  // ZnBomItem305002: numbers are shared by all codes
    AddStdGroup({{"7", "销", "GB119-86", "6×20", "1", " "}}, {200, 50, 0}, {200, 50, 0}, "Left");
    lib().AsmCode = "201";
  }
};

TEST_F(AsmToolTest, ReCodePartMovesCopiedBalloonsToFreeNumbersOfTheDrawingsCode) {
  Mixed();
  ASSERT_TRUE(doc().GetBlocks().Find("ZnBomItem305002"));
  ASSERT_TRUE(doc().GetBlocks().Find("ZnBomBJ305001&L"));
  auto copied = FindRef("ZnBomItem305002");
  Tool("ReCodePart", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 更改已完成！"), 1);
  EXPECT_EQ(copied->Name(), "ZnBomItem201002") << "the free number between 1 and 3";
  EXPECT_TRUE(FindRef("ZnBomLineZnBomItem201002"));
  EXPECT_FALSE(doc().GetBlocks().Find("ZnBomLineZnBomItem305002"));
  EXPECT_TRUE(FindRef("ZnBomBJ201002#R")) << "a renamed circle ends in #R";
  EXPECT_TRUE(FindRef("ZnBomLineZnBomBJ201002#R"));
  for (const char* kept : {"ZnBomItem201001", "ZnBomItem201003", "ZnBomWG201001", "ZnBomBJ201001#L"})
    EXPECT_TRUE(FindRef(kept)) << kept;
  EXPECT_TRUE(FindRef("ZnBomBJ201002##ZnBomBJ201001L")) << "a follower of the current code stays";
  EXPECT_EQ(lib().BalloonKind, "BJ");
  // A second run finds nothing to change.
  const auto names = BlockNames("ZnBom");
  Tool("ReCodePart", "answer ok\n");
  EXPECT_EQ(BlockNames("ZnBom"), names);
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

TEST_F(AsmToolTest, ReportsOfRepeatedBalloons) {
  Tool("BlkCount", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] No Error"), 1);
  Tool("FindEqualItem", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 未发现重复标注对象！"), 1);
  Mixed();
  doc().ModelSpace()->InsertBlock({10, 10, 0}, "ZnBomItem201001", 1, 1, 1, 0);
  doc().ModelSpace()->InsertBlock({10, 20, 0}, "ZnBomItem201001", 1, 1, 1, 0);
  Tool("BlkCount", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 图中存在相同的标注：  ZnBomItem201001Q517-104  ZnBomItem201001Q517-104 {"),
            1)
      << Shown();
  AddOwnBalloon("20102", {0, 200, 0});
  AddStdGroup({{"5", "六角头螺栓", "gb5782-86", "m10×40", "2", " "}}, {300, 0, 0}, {350, 50, 0});
  AddStdGroup({{"8", "六角头螺栓", "GB5782-86", "M10×40", "2", " "}}, {400, 0, 0}, {450, 50, 0});
  AddStdGroup({{"8", "六角头螺栓", "GB5782-86", "M10×40", "2", " "}}, {500, 0, 0}, {550, 50, 0});
  Tool("FindEqualItem", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "图中存在重复标注的零件代号：  Q517-104  Q517-104  20102\r"
                            "图中存在<规格、代号及名称>都相同而序号不同的标准件标注：  5  8  5  8\r"
                            "请通过<删除>予以更正！ {[critical] ok}"),
            1)
      << Shown();
}

TEST_F(AsmToolTest, BlankFillingSkipsTheLastAttribute) {
  auto ref = AddOwnPart({"20101", "", "1", "", " ", "", ""}, {0, 0, 0}, {0, 30, 0});
  Tool("NonBlkAttrNull", "answer ok\n");
  EXPECT_EQ(Attributes(*ref), (std::vector<std::string>{"ItemCode=20101", "ItemName= ", "ItemNum=1",
                                                         "ItemMat= ", "ItemMemo= ", "ItemWt= ",
                                                         "ItemKind="}));
  EXPECT_EQ(Count("msgbox", "更改已完成！"), 1);
}

TEST_F(AsmToolTest, RenameBlkName) {
  auto ref = AddOwnBalloon("20101", {0, 0, 0});
  Prompts({cad::InputAnswer::OfText("没有这个块"), cad::InputAnswer::OfText("新块")});
  Tool("RenameBlkName", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 块<没有这个块>不存在！"), 1);
  EXPECT_EQ(Count("msgbox", "更改已完成！"), 0);
  Prompts({cad::InputAnswer::OfText("ZnBomItem201001"), cad::InputAnswer::OfText("零件块")});
  Tool("RenameBlkName", "answer ok\n");
  EXPECT_EQ(ref->Name(), "零件块") << "the reference follows its definition";
  EXPECT_EQ(Count("msgbox", "更改已完成！"), 1);
  EXPECT_EQ(Input().queries[0].prompt, "\r\n请输入欲更改的块名:");
  EXPECT_EQ(Input().queries[1].prompt, "\r\n请输入更改后的块名:");
  // A name the drawing cannot take is the host's to refuse.
  Prompts({cad::InputAnswer::OfText("零件块"), cad::InputAnswer::OfText("a<b")});
  EXPECT_THROW(Tool("RenameBlkName", ""), kv::vb::Error);
  EXPECT_EQ(ref->Name(), "零件块");
}

}  // namespace
}  // namespace KvCADLib02::testing
