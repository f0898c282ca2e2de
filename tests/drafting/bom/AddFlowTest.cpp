// The three add commands end to end: dialogs worked by a script, picks from a queue, the
// stand-in services reached by ProgID, the drawing saved and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/FrmWG.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

// Drives AddItem, AddWG and AddBJ through scripted dialogs, then checks the balloon attributes,
// block names, messages and point queries that result. A test queues its picks before RunCommand,
// because the command takes them while it runs; the script text supplies dialog entries and
// message answers in the order they are needed. Results are read from the open drawing or from a
// copy saved and read back. Several tests run more than one command on the same drawing and lib()
// state, so numbers and codes of a later step depend on the balloons left by the earlier one.
class AddFlowTest : public BomTest {
 protected:
  // The base class must go first, since the title block is added to the drawing it sets up. From
  // drawing number Q517-20100 the commands take assembly code 201, which is why block names below
  // carry 201 followed by a counter, as in ZnBomItem201001.
  void SetUp() override {
    BomTest::SetUp();
    AddTitleBlock("Q517-20100");
  }
  // Start point, end point and side point, in the order the command asks for them. The third lies
  // to the right of the second (50 against 30), so the balloon opens to the right.
  void ThreePicks() { Prompts({At(0, 0), At(30, 40), At(50, 40)}); }
  // Returns the attributes of the first reference with this name in the reread drawing. The kind
  // is tested before the cast because static_pointer_cast checks nothing itself. A missing name
  // records a failure and gives an empty list, so the caller's comparison fails as well but the
  // test runs on.
  std::vector<std::string> SavedAttributes(const std::string& name) {
    auto back = SavedAndRead();
    for (const auto& e : back->ModelSpace()->Entities()) {
      if (e->Kind() != cad::EntityKind::BlockReference) continue;
      auto ref = std::static_pointer_cast<cad::BlockReference>(e);
      if (ref->Name() == name) return Attributes(*ref);
    }
    ADD_FAILURE() << name << " is not in the saved drawing";
    return {};
  }
};

TEST_F(AddFlowTest, OwnPartFromTheDialogToTheSavedDrawing) {
  ThreePicks();
  RunCommand("AddItem",
             "dialog FrmPart\n"
             "set TxtPartCode 20105\nset TxtPartName 端盖\nset TxtPartNum 2\nset TxtPartWt 1.5\n"
             "choose CboPartMat 45\nset TxtPartMemo 倒角\ncheck ChkDisplay 1\nset TxtAddNum 2\n"
             "click CmdAdd\n");
  // The memo attribute is put together from several boxes: the text 倒角, then 显示 because ChkDisplay
  // is ticked, then the spare count from TxtAddNum after its label. ItemKind stays empty when
  // neither a part kind nor a paint type is chosen.
  EXPECT_EQ(SavedAttributes("ZnBomItem201001"),
            (std::vector<std::string>{"ItemCode=20105", "ItemName=端盖", "ItemNum=2", "ItemMat=45",
                                      "ItemMemo=倒角显示[备件数量]: 2", "ItemWt=1.5", "ItemKind="}));
  EXPECT_NE(Shown().find("添加零件"), std::string::npos) << "the add caption";
  // An assertion rather than an expectation: the lines below index three queries, and a shorter
  // list would be read past its end.
  ASSERT_EQ(Input().queries.size(), 3u);
  EXPECT_EQ(Input().queries[0].prompt, " 请选择起始点：");
  EXPECT_FALSE(Input().queries[0].base);
  EXPECT_EQ(Input().queries[1].prompt, " 请选择终止点：");
  // From the second query on, the base is the point picked just before: x 0 from the start point,
  // then x 30 from the end point. The first query has none.
  EXPECT_EQ(Input().queries[1].base->x, 0);
  EXPECT_EQ(Input().queries[2].prompt, " 请选择方位点：");
  EXPECT_EQ(Input().queries[2].base->x, 30);
  EXPECT_TRUE(doc().GetBlocks().Find("ZnAsmName201")) << "the code came from the title block";
  EXPECT_EQ(lib().AsmCode, "201");
  EXPECT_TRUE(FindRef("ZnBomLineZnBomItem201001"));
  EXPECT_EQ(FindRef("ZnBomItem201001")->Layer(), "BOM");

  // The next own part proposes the following code.
  ThreePicks();
  // No code is typed here, so the dialog's own proposal is used: 20105 was the last one drawn,
  // which makes it 20106.
  RunCommand("AddItem", "set TxtPartName 盖板\nset TxtPartNum 1\nchoose CboPartMat Q235-A\nclick CmdAdd\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201002"))[0], "ItemCode=20106");
  // An empty memo is stored as one space, without the 显示 or 不显示 word that follows a filled one.
  // The spare count label is written even when no count was entered.
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201002"))[4], "ItemMemo= [备件数量]: ");
}

TEST_F(AddFlowTest, TheCodeIsLookedUpWhenTheBoxIsLeftBeforeOkRuns) {
  ThreePicks();
  // OK right after typing the code: the lookup fills the name, weight and material first.
  RunCommand("AddItem", "set TxtPartCode 20107\nset TxtPartNum 1\nclick CmdAdd\n");
  // The script typed just the code and the quantity; name, material, memo, weight and paint
  // details in this list come from the lookup. ChkDisplay was not ticked, hence 不显示 after the
  // memo.
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001")),
            (std::vector<std::string>{"ItemCode=20107", "ItemName=端盖", "ItemNum=1", "ItemMat=HT200",
                                      "ItemMemo=倒角C1不显示[备件数量]: ", "ItemWt=1.25",
                                      "ItemKind=外购涂漆件/底漆/漆色/涂黑漆"}));
  ThreePicks();
  RunCommand("AddItem", "set TxtPartCode 20108\nclick CmdAdd\nanswer ok\nclick CmdCancel\n");
  EXPECT_NE(Shown().find("零件代号/数量/名称都不可为空！"), std::string::npos) << "nothing to look up"
      "\n" << Shown();
}

TEST_F(AddFlowTest, OkRefusesBadEntriesAndKeepsTheDialogOpen) {
  // Each row trips one check. All rows leave the material out, yet just the last gets the material
  // message, so the table also fixes that the checks on empty boxes, product number, quantity,
  // weight and memo format come before the one on material.
  const struct {
    const char* entries;
    const char* message;
  } cases[] = {
      {"set TxtPartCode 20109\nset TxtPartName 轴\n", "零件代号/数量/名称都不可为空！"},
      {"set TxtPartCode Q517-20109\nset TxtPartName 轴\nset TxtPartNum 1\n", "代号输入有误（标注本机零件时不能带产品号）！"},
      {"set TxtPartCode 20109\nset TxtPartName 轴\nset TxtPartNum 一\n", "零件数量输入有误"},
      {"set TxtPartCode 20109\nset TxtPartName 轴\nset TxtPartNum 1\nset TxtPartWt 重\n", "零件重量输入有误"},
      {"set TxtPartCode 20109\nset TxtPartName 轴\nset TxtPartNum 1\nchoose CboPartKind 标准件改制\nset TxtPartMemo GB5782改制\n",
       "<备注>内容的格式与改制件类型不符"},
      {"set TxtPartCode 20109\nset TxtPartName 轴\nset TxtPartNum 1\n", "材料不能为空！"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The dialog is still open after the message is answered, so the script has to cancel it to
    // end the command.
    RunCommand("AddItem", std::string(c.entries) + "click CmdAdd\nanswer ok\nclick CmdCancel\n");
    EXPECT_NE(Shown().find(c.message), std::string::npos) << c.message << "\n" << Shown();
    EXPECT_TRUE(BlockNames("ZnBomItem").empty());
    EXPECT_TRUE(Input().queries.empty()) << "a cancelled dialog asks for no point";
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(AddFlowTest, AssemblyCodesNeedNoMaterialAndUnknownMaterialsAreAQuestion) {
  ThreePicks();
  // A code ending in 00, here 20200, counts as an assembly and passes without a material, which is
  // then stored as one space. The part code 20109 in the test above is refused for the same gap.
  RunCommand("AddItem", "set TxtPartCode 20200\nset TxtPartName 部件\nset TxtPartNum 1\nclick CmdAdd\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001"))[3], "ItemMat= ");
  ThreePicks();
  // Answering no goes back to the dialog with the entries kept, so the second click asks the same
  // question again and yes accepts the name as typed.
  RunCommand("AddItem",
             "set TxtPartCode 20111\nset TxtPartName 轴\nset TxtPartNum 1\nset CboPartMat 特种钢\n"
             "click CmdAdd\nanswer no\nclick CmdAdd\nanswer yes\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201002"))[3], "ItemMat=特种钢");
  EXPECT_NE(Shown().find("该材料名称在库中不存在，是否继续（Y/N）？"), std::string::npos);
}

TEST_F(AddFlowTest, PaintTypeOpensThePaintDialog) {
  ThreePicks();
  // Choosing the paint type opens FrmPaintPart on top, and the script lines up to CmdAct work that
  // dialog; the memo line after it is back in the part dialog. The memo names a standard with its
  // year and a size, which passes the format check that the bare GB5782改制 fails.
  RunCommand("AddItem",
             "set TxtPartCode 20112\nset TxtPartName 罩\nset TxtPartNum 1\nchoose CboPartMat 45\n"
             "choose CboPartKind 标准件改制\nchoose CboInkKind 涂漆件\n"
             "dialog FrmPaintPart\ncheck ChkDQ 1\nclick CmdAct\n"
             "set TxtPartMemo 用GB5782-86 M6x20改制\nclick CmdAdd\n");
  // The part kind and the paint details share one attribute, joined without a separator: 标准件改制
  // first, then 涂漆件 and its parts divided by slashes.
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001"))[6],
            "ItemKind=标准件改制涂漆件/底漆/漆色/涂印机特灰");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001"))[4], "ItemMemo=用GB5782-86 M6x20改制不显示[备件数量]: ");
  EXPECT_TRUE(lib().PaintMemo.empty()) << "the add flow empties the paint details after the dialog";
  // Emptying the paint type drops the details.
  ThreePicks();
  // The paint dialog is confirmed first, so there are details to drop; the set line with nothing
  // after the name then empties the paint type.
  RunCommand("AddItem",
             "set TxtPartCode 20113\nset TxtPartName 罩\nset TxtPartNum 1\nchoose CboPartMat 45\n"
             "choose CboInkKind 涂漆件\ndialog FrmPaintPart\nclick CmdAct\nset CboInkKind \nclick CmdAdd\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201002"))[6], "ItemKind=");
}

TEST_F(AddFlowTest, ABorrowedCodeLocksTheBoxesUntilAnotherCodeIsLookedUp) {
  BomKvCAD::UserKind = "网络用户";
  ThreePicks();
  // The borrowed code comes first and locks the boxes; looking up 20107 must unlock them. The name
  // typed afterwards replaces the one the lookup brought, so 新端盖 in the balloon proves the box was
  // open again.
  RunCommand("AddItem",
             "set TxtPartCode Q600-10103\nset TxtPartNum 1\n"
             "set TxtPartCode 20107\nset TxtPartNum 1\nset TxtPartName 新端盖\nclick CmdAdd\n");
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001"))[1], "ItemName=新端盖");
  // While the borrowed code stands the name cannot be typed over.
  SetUp();
  BomKvCAD::UserKind = "网络用户";
  // Writing to a locked box raises an error in the script, and it comes out of RunCommand. The
  // quantity is set without trouble before that; the name is the box that refuses.
  EXPECT_THROW(RunCommand("AddItem", "set TxtPartCode Q600-10103\nset TxtPartNum 1\nset TxtPartName x\n"),
               kv::vb::Error);
}

TEST_F(AddFlowTest, DuplicateCodesAskAndDoWhatTheAnswersSay) {
  // Balloons 20105 and 20106 stand and a new 20105 is added. Yes, yes shifts the old ones up to
  // 20106 and 20107 and puts the new one last. Yes, no removes the old 20105, leaving 20106 and
  // then the new one. A first no draws nothing and asks for no point.
  const struct {
    const char* answers;
    std::vector<std::string> codes;  // first attributes of the own balloons, model-space order
    size_t prompts;
  } cases[] = {
      {"answer yes\nanswer yes\n", {"20106", "20107", "20105"}, 3},
      {"answer yes\nanswer no\n", {"20106", "20105"}, 3},
      {"answer no\n", {"20105", "20106"}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    // The marker and AsmCode are set by hand to match the title block, so the command finds
    // assembly 201 already known and the balloons below belong to it.
    Attach();
    AddMarker("201", {"Q517", ""});
    lib().AsmCode = "201";
    AddOwnBalloon("20105", {100, 0, 0});
    AddOwnBalloon("20106", {100, 30, 0});
    ThreePicks();
    RunCommand("AddItem", std::string("set TxtPartCode 20105\nset TxtPartName 新\nset TxtPartNum 1\n"
                                      "choose CboPartMat 45\nclick CmdAdd\n") + c.answers);
    std::vector<std::string> codes;
    for (const auto& e : doc().ModelSpace()->Entities()) {
      if (e->Kind() != cad::EntityKind::BlockReference) continue;
      auto ref = std::static_pointer_cast<cad::BlockReference>(e);
      // The name must start with the prefix: leader references such as ZnBomLineZnBomItem201001
      // contain the same text and a plain search would count them too. Attribute 0 is the item
      // code.
      if (ref->Name().rfind("ZnBomItem", 0) == 0) codes.push_back(ref->GetAttributes()[0]->TextString());
    }
    EXPECT_EQ(codes, c.codes) << c.answers;
    EXPECT_EQ(Input().queries.size(), c.prompts) << c.answers;
    EXPECT_NE(Shown().find("已存在相同代号的零件，是否插入此代号"), std::string::npos);
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(AddFlowTest, ABorrowedCodeIsBallooonedOnlyOnce) {
  Attach();
  AddMarker("201", {"Q517", ""});
  lib().AsmCode = "201";
  AddOwnBalloon("Q600-10103", {100, 0, 0});
  // After the message is answered the command ends by itself, so the script needs no cancel,
  // unlike the refusals that keep the dialog open.
  RunCommand("AddItem", "set TxtPartCode Q600-10103\nset TxtPartNum 1\nclick CmdAdd\nanswer ok\n");
  EXPECT_NE(Shown().find("相同代号的借用件<Q600-10103>不能进行多次标注，操作被中断！"), std::string::npos)
      << Shown();
  EXPECT_EQ(BlockNames("ZnBomItem").size(), 1u);
  EXPECT_TRUE(Input().queries.empty());
}

TEST_F(AddFlowTest, ACancelledPickLeavesTheDrawingAsItWas) {
  Attach();
  AddMarker("201", {"Q517", ""});
  lib().AsmCode = "201";
  AddOwnBalloon("20105", {100, 0, 0});
  // Taken once, after the marker and the old balloon are in place, and compared after every
  // ending. A change left behind by one round would therefore show in the next as well.
  const auto before = kv::dxf::WriteString(doc());
  for (auto ending : {cad::InputEnd::Esc, cad::InputEnd::Enter, cad::InputEnd::RightClick}) {
    Prompts({At(0, 0), cad::InputAnswer::Ending(ending)});
    // The answers yes, no choose to replace the old 20105 balloon. The second pick is then broken
    // off, so the old balloon must still be there even though its replacement was already agreed.
    RunCommand("AddItem", "set TxtPartCode 20105\nset TxtPartName 新\nset TxtPartNum 1\n"
                          "choose CboPartMat 45\nclick CmdAdd\nanswer yes\nanswer no\n");
    EXPECT_EQ(kv::dxf::WriteString(doc()), before) << "nothing removed or drawn";
  }
}

// A drawing scale no balloon can be inserted at is said before anything is asked or made: no
// code marker, no layer, no definition left behind by an insertion that fails.
TEST_F(AddFlowTest, ADrawingScaleOfZeroOrBelowIsRefusedBeforeAnythingIsMade) {
  for (const double scale : {0.0, -2.0}) {
    for (const char* method : {"AddItem", "AddWG", "AddBJ"}) {
      SCOPED_TRACE(std::string(method) + " at " + std::to_string(scale));
      doc().SetVariable("DIMSCALE", kv::vb::Variant(scale));
      const auto before = kv::dxf::WriteString(doc());
      RunCommand(method, "answer ok\n");
      // CStr gives the number as the message writes it; std::to_string would turn zero into
      // 0.000000. The count must be exactly one, so a repeated message fails too.
      EXPECT_EQ(Count("msgbox", "绘图比例（DIMSCALE）为 " + kv::vb::CStr(scale) + "，标注无法按此比例绘制"), 1)
          << Shown();
      EXPECT_EQ(kv::dxf::WriteString(doc()), before) << "nothing made";
      EXPECT_TRUE(Input().queries.empty()) << "nothing asked at the prompt";
      // The three methods give the same message at the same scale, so without emptying the
      // transcript the second one would be counted together with the first.
      transcript_.Clear();
    }
  }
}

TEST_F(AddFlowTest, NoCodeAnywhereAsksAndACancelledPromptEndsTheCommand) {
  // Item 0 is the title block placed by SetUp. With it gone the drawing offers no assembly code,
  // and the command has to ask for one at the prompt.
  doc().ModelSpace()->Item(0)->Delete();
  Prompts({cad::InputAnswer::Ending(cad::InputEnd::Esc)});
  RunCommand("AddItem", "answer ok\n");
  EXPECT_NE(Shown().find("结合部代号输入格式有误！"), std::string::npos);
  EXPECT_EQ(Shown().find("dialog"), std::string::npos) << "no dialog after a refusal\n" << Shown();
  EXPECT_TRUE(lib().AsmCode.empty()) << "a refused code is never stored";
}

TEST_F(AddFlowTest, PurchasedPartWithItsClassFromThePicker) {
  ThreePicks();
  // A key press in the class box opens the picker, just as a mouse press does in the second half
  // of this test. The class chosen there comes back as the code ZC0101.
  RunCommand("AddWG",
             "dialog FrmWG\nset TxtWGCode 6205\nset TxtWGSpec 25×52×15\nset TxtWGName 深沟球轴承\n"
             "set TxtWGNum 2\nkey TxtWGBM 65\n"
             "dialog FrmWGBM\nchoose CboKindB 轴承\nchoose CboKindS 滚动轴承\nclick CmdAct\n"
             "set TxtWGMemo 外购\nclick CmdAdd\n");
  // The specification is stored twice, as ItemSpec and as WG. The memo gets the display word but
  // no spare count label, which own parts have.
  EXPECT_EQ(SavedAttributes("ZnBomWG201001"),
            (std::vector<std::string>{"ItemCode=6205", "ItemName=深沟球轴承", "ItemNum=2",
                                      "ItemSpec=25×52×15", "ItemMemo=外购不显示", "WG=25×52×15",
                                      "ItemKind=ZC0101"}));
  // A class code in the box opens the picker on it; cancel keeps it.
  ThreePicks();
  // The picker opens three times. The first choice gives DQ0201; the second is confirmed
  // untouched, so the code survives just if the picker starts from what the box holds; the third
  // changes the class and cancels, which must not reach the box.
  RunCommand("AddWG",
             "set TxtWGSpec M8\nset TxtWGName 接触器\nset TxtWGNum 1\nmousedown TxtWGBM\n"
             "dialog FrmWGBM\nchoose CboKindB 电气元件\nchoose CboKindS 低压电器\nclick CmdAct\n"
             "mousedown TxtWGBM\ndialog FrmWGBM\nclick CmdAct\n"
             "mousedown TxtWGBM\ndialog FrmWGBM\nchoose CboKindB #0\nclick CmdCancel\nclick CmdAdd\n");
  const auto a = Attributes(*FindRef("ZnBomWG201002"));
  EXPECT_EQ(a[0], "ItemCode= ");
  EXPECT_EQ(a[5], "WG=M8");
  EXPECT_EQ(a[6], "ItemKind=DQ0201") << "the picker opens on the code in the box; cancel keeps it";
}

TEST_F(AddFlowTest, PurchasedPartChecks) {
  // Rows two and four type the same entries; the difference is the class box, empty in one and
  // preset in the other. Row three confirms the picker first so that the class is filled and the
  // check on the quantity is reached.
  const struct {
    const char* entries;
    const char* message;
  } cases[] = {
      {"set TxtWGName 泵\nset TxtWGNum 1\n", "代号及规格不可同时为空！"},
      {"set TxtWGCode A1\nset TxtWGName 泵\nset TxtWGNum 1\n", "名称/数量/类型编码都不可为空"},
      {"set TxtWGCode A1\nset TxtWGName 泵\nset TxtWGNum 两\nmousedown TxtWGBM\nclick CmdAct\n", "数量输入有误"},
      {"set TxtWGCode A1\nset TxtWGName 泵\nset TxtWGNum 1\n", "<类型编码>不正确，请重新选择！"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The class is put into the box directly, since a key or mouse press there would open the
    // picker. DQ is not empty but lacks the digits of a full code such as DQ0201, so it passes the
    // empty check and fails the later one.
    if (std::string(c.message) == "<类型编码>不正确，请重新选择！") FrmWG::Instance().TxtWGBM.SetText("DQ");
    RunCommand("AddWG", std::string(c.entries) + "click CmdAdd\nanswer ok\nclick CmdCancel\n");
    EXPECT_NE(Shown().find(c.message), std::string::npos) << c.message << "\n" << Shown();
    EXPECT_TRUE(BlockNames("ZnBomWG").empty());
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(AddFlowTest, StandardPartsRowByRowOnOneLeader) {
  ThreePicks();
  // CmdMore confirms a row and asks whether another follows: yes keeps the dialog for the next
  // row, no ends it and the picks begin. One set of three picks serves both rows.
  RunCommand("AddBJ",
             "dialog FrmBJ\nchoose CboBJKind 螺栓\nchoose CboBJName 六角头螺栓－全螺纹\n"
             "focus CboBJSpec\nchoose CboBJSpec M10×40\nset TxtBJNum 2.50\nclick CmdMore\nanswer yes\n"
             "choose CboBJKind 螺母\nchoose CboBJName 1型六角螺母\nfocus CboBJSpec\nchoose CboBJSpec M10\n"
             "set TxtBJNum 4\nset TxtBJMemo 镀锌\ncheck ChkDisplay 1\nclick CmdMore\nanswer no\n");
  auto back = SavedAndRead();
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : back->ModelSpace()->Entities()) {
    if (e->Kind() != cad::EntityKind::BlockReference) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (ref->Name().rfind("ZnBomBJ", 0) == 0) rows.push_back(Attributes(*ref));
  }
  ASSERT_EQ(rows.size(), 2u);
  // The quantity 2.50 is stored as 2.5, and the name loses the －全螺纹 part of the list entry while
  // the code GB5783-86 is written beside it. An empty memo becomes one space without a display
  // word.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"BJNo=1", "BJName=六角头螺栓", "BJCode=GB5783-86",
                                               "BJSpec=M10×40", "BJNum=2.5", "BJMemo= ",
                                               "BJKind=标准件"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"BJNo=2", "BJName=1型六角螺母", "BJCode=GB6170-86",
                                               "BJSpec=M10", "BJNum=4", "BJMemo=镀锌显示",
                                               "BJKind=标准件"}));
  EXPECT_TRUE(back->GetBlocks().Find("ZnBomBJ201001#R"));
  // The second row's block name holds the first row's name after ##, which links the rows of one
  // balloon. The leader below is named after the first row's block.
  EXPECT_TRUE(back->GetBlocks().Find("ZnBomBJ201002##ZnBomBJ201001R"));
  EXPECT_TRUE(back->GetBlocks().Find("ZnBomLineZnBomBJ201001#R"));
  // An independent reader sees the same attributes and a sound file.
  const auto facts = CheckedByEzdxf();
  auto has = [&](const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  };
  EXPECT_TRUE(has("audit_errors=0"));
  EXPECT_TRUE(has("attrib=ZnBomBJ201001#R|BJSpec|M10×40"));
  EXPECT_TRUE(has("attrib=ZnBomBJ201002##ZnBomBJ201001R|BJMemo|镀锌显示"));
}

TEST_F(AddFlowTest, TheSidePointDecidesTheSide) {
  // The side point is compared with the end point at x 30, not with the start at 0: 29.9 lies
  // right of the start and still gives the left side. Exactly 30 counts as right.
  const struct {
    double sideX;
    double shelfSign;
  } cases[] = {{50, 1}, {30, 1}, {29.9, -1}, {-100, -1}};
  for (const auto& c : cases) {
    SetUp();
    Prompts({At(0, 0), At(30, 40), At(c.sideX, 90)});
    RunCommand("AddItem", "set TxtPartCode 20101\nset TxtPartName 轴\nset TxtPartNum 1\n"
                          "choose CboPartMat 45\nclick CmdAdd\n");
    // Ends up as the end x of the last line in the block, whose sign tells the side. A block
    // without lines leaves it at 0, which fails for either sign.
    double x = 0;
    for (const auto& e : doc().GetBlocks().Item("ZnBomItem201001")->Entities())
      if (e->Kind() == cad::EntityKind::Line) x = std::static_pointer_cast<cad::Line>(e)->EndPoint().x;
    EXPECT_GT(x * c.shelfSign, 0) << c.sideX;
    TearDown();
  }
}

TEST_F(AddFlowTest, AnotherAssemblyCodeClearsTheCheckInMark) {
  // The mark stays when both product and assembly match the new title block; a change in either
  // one, 301 for 201 or Q518 for Q517, clears it.
  const struct {
    const char* drawing;
    bool kept;
  } cases[] = {{"Q517-20100", true}, {"Q517-30100", false}, {"Q518-20100", false}};
  for (const auto& c : cases) {
    SetUp();
    doc().ModelSpace()->Item(0)->Delete();
    AddTitleBlock(c.drawing);
    lib().ProductCode = "Q517";
    lib().AsmCode = "201";
    lib().CheckInVerified = lib().CheckInCode();
    ASSERT_EQ(lib().CheckInVerified, "Q517-20100");
    RunCommand("AddItem", "click CmdCancel\n");
    EXPECT_EQ(lib().IsCheckInVerified(), c.kept) << c.drawing;
    TearDown();
  }
  // The & in an assembly code becomes a slash, 00 follows the code, and the suffix comes last:
  // 201&3 with A gives 201/300A.
  Lib02Module variant;
  variant.ProductCode = "Q517";
  variant.AsmCode = "201&3";
  variant.AsmSuffix = "A";
  EXPECT_EQ(variant.CheckInCode(), "Q517-201/300A");
}

TEST_F(AddFlowTest, TheItemNumberComesFromTheDrawing) {
  Attach();
  AddMarker("201", {"Q517", ""});
  lib().AsmCode = "201";
  lib().BalloonKind = "BJ";
  // These lists run in parallel, one index per row, and end with an empty entry, as do the lists
  // the command leaves behind. All of them need the same length when a row is added.
  lib().StdNo = {"1", "2", "4", "7", ""};
  lib().StdName = {"垫圈", "垫圈", "垫圈", "六角头螺栓", ""};
  lib().StdCode = {"GB97.1-85", "GB97.1-85", "GB97.1-85", "GB5782-86", ""};
  lib().StdSpec = {"8", "10", "12", "M10×40", ""};
  lib().StdNum = {"1", "1", "1", "1", ""};
  lib().StdMemo = {" ", " ", " ", "镀锌不显示", ""};
  MakeStdBalloonBlocks(lib(), {0, 0, 0}, {50, 50, 0}, {50, 50, 0}, "Right", "");
  // A new size: the first free number, then the row confirmed before counts too. The same
  // code and size as balloon 7: its number, locked, with its name and memo.
  ThreePicks();
  RunCommand("AddBJ",
             "choose CboBJKind 垫圈\nchoose CboBJName 平垫圈\nfocus CboBJSpec\nchoose CboBJSpec 16\n"
             "set TxtBJNum 1\nclick CmdMore\nanswer yes\n"
             "choose CboBJKind 垫圈\nchoose CboBJName 平垫圈\nfocus CboBJSpec\nchoose CboBJSpec 20\n"
             "set TxtBJNum 1\nclick CmdMore\nanswer yes\n"
             "choose CboBJKind 螺栓\nchoose CboBJName 六角头螺栓\nset CboBJSpec M10×40\n"
             "set TxtBJNum 3\nclick CmdMore\nanswer no\n");
  // Taken numbers are 1, 2, 4 and 7, so the first new size gets 3. With that row counted, the next
  // free number is 5. The third row matches GB5782-86 M10×40 and takes 7 from its balloon.
  EXPECT_EQ(lib().StdNo, (std::vector<std::string>{"3", "5", "7", ""}));
  EXPECT_EQ(lib().StdMemo[2], "镀锌不显示");
  // Typing a number a balloon carries fills the row from it; 07 is not 7.
  ThreePicks();
  RunCommand("AddBJ", "set TxtBJNo 7\nset TxtBJNum 1\nclick CmdMore\nanswer no\n");
  EXPECT_EQ(lib().StdCode[0], "GB5782-86");
  EXPECT_EQ(lib().StdSpec[0], "M10×40");
  ThreePicks();
  RunCommand("AddBJ", "set TxtBJNo 07\nset TxtBJNum 1\nclick CmdMore\nanswer no\n");
  EXPECT_EQ(lib().StdNo[0], "07");
  EXPECT_NE(lib().StdCode[0], "GB5782-86");
}

TEST_F(AddFlowTest, StandardPartQuantityAndCancel) {
  // The refused quantity leaves the dialog open, two rows are then confirmed with yes, and the
  // cancel drops both.
  RunCommand("AddBJ", "set TxtBJNum abc\nclick CmdMore\nanswer ok\nset TxtBJNum 1\nclick CmdMore\n"
                      "answer yes\nset TxtBJNum 1\nclick CmdMore\nanswer yes\nclick CmdCancel\n");
  EXPECT_NE(Shown().find("msgbox: [KvCADLib02] 数量输入有误！ {ok}"), std::string::npos)
      << "a box without its own title bears the library's name\n" << Shown();
  EXPECT_TRUE(BlockNames("ZnBomBJ").empty()) << "two rows, then cancel: nothing drawn";
  EXPECT_FALSE(lib().HaveStdRows);
  EXPECT_TRUE(Input().queries.empty());
  // The close box keeps the rows confirmed before and the flow draws them.
  ThreePicks();
  // Unlike the cancel above, closing the box leaves the one confirmed row in force, so the command
  // goes on to the picks and they must be queued beforehand.
  RunCommand("AddBJ", "set TxtBJNum 1\nclick CmdMore\nanswer yes\nclose\n");
  EXPECT_EQ(BlockNames("ZnBomBJ").size(), 1u);
}

}  // namespace
}  // namespace KvCADLib02::testing
