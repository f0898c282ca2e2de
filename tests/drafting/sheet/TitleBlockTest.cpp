// MXB.WriteMXB and MXB.DelMXB with the title-block dialog: the block as other commands read
// it, the drawing record in 零件属性 on both engines, the dialog's checks and look-ups, and
// what a failure leaves (nothing).
#include <cmath>

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/FrmMXB.h"
#include "drafting/sheet/MXB.h"
#include "platform/cad/Document.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "tests/drafting/sheet/SheetFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;
using Strings = std::vector<std::string>;

// The order matters: Record returns its "column=value" entries in this order and the full
// comparison below lists them likewise.
const Strings kRecordColumns{"代号", "名称", "设计", "校对", "主管设计", "审定", "标准审查",
                             "工艺审查", "日期", "比例", "编码", "幅面", "页数", "材料",
                             "图样", "图纸类型", "类型", "入库帐号", "读", "写", "删", "改",
                             "重量"};

// Works on a drawing that holds little more than a frame reference, because the command takes
// sheet size and layout from the name of the frame block. The helpers read the title block back by
// attribute position, so the index of an attribute is part of what is checked.
class TitleBlock : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A skip in the base SetUp returns only from that function, so the missing connection has to
    // be checked here too.
    if (!home) return;
    // Fixes today's date, which the dialog offers as 2008.03.05.
    vb::SetClockOverride(vb::DateSerial(2008, 3, 5));
  }
  void TearDown() override {
    // The override holds for the whole process, so it is taken back whether or not the test was
    // skipped.
    vb::SetClockOverride(std::nullopt);
    SheetTest::TearDown();
  }
  // A frame reference of `name` at `at`: the title block only goes by the name.
  void PlaceFrame(const std::string& name, cad::Point3 at = {0, 0, 0}) {
    // The definition is made once per drawing; a further call only adds a reference to it.
    if (!doc->GetBlocks().Find(name)) doc->GetBlocks().Add({0, 0, 0}, name)->AddLine({0, 0, 0}, {10, 0, 0});
    doc->ModelSpace()->InsertBlock(at, name, 1, 1, 1, 0);
  }
  // The dialog filled as a draughtsman fills it for a new part drawing.
  static std::string Filled(const std::string& code, const std::string& more = {}) {
    // The additional lines come after the standard entries and before OK, so they can also replace
    // one of these.
    return "dialog FrmMXB\nset TxtCode " + code + "\nset TxtName 轴承座\nchoose CboMat HT200\n"
           "set TxtDesign 张三\nset TxtMain 李四\n" + more + "click CmdOK\n";
  }
  int Write(const std::string& script) { return Run("MXB.WriteMXB", script); }
  // Takes the first reference whose name contains ZnMXB, whatever code follows; null means that
  // the drawing has no title block.
  std::shared_ptr<cad::BlockReference> TitleRef() const {
    for (const auto& r : References())
      if (r->Name().find("ZnMXB") != std::string::npos) return r;
    return nullptr;
  }
  Strings Values() const {
    // Stays empty without a title block. Otherwise the values follow the order of the definitions,
    // so both can be read with the same index.
    Strings out;
    if (auto t = TitleRef())
      for (const auto& a : t->GetAttributes()) out.push_back(a->TextString());
    return out;
  }
  std::vector<std::shared_ptr<cad::AttributeDefinition>> Definitions(const std::string& block) const {
    std::vector<std::shared_ptr<cad::AttributeDefinition>> out;
    for (const auto& e : *doc->GetBlocks().Item(block))
      if (auto a = std::dynamic_pointer_cast<cad::AttributeDefinition>(e)) out.push_back(a);
    return out;
  }
  std::string RecordOf(const std::string& code, const std::string& column) {
    const auto r = Record(code, {column});
    return r.empty() ? "<none>" : r[0].substr(column.size() + 1);
  }
};

TEST_P(TitleBlock, NewTitleBlockOnAnA3FrameAndItsRecord) {
  PlaceFrame("A3");
  // Scale 2 shows up in two places: the reference is inserted at twice the size, and the scale
  // field reads 1:2. The positions inside the definition are not affected.
  doc->SetVariable("DIMSCALE", vb::Variant(2.0));
  ASSERT_EQ(Write(Filled("q738-102/1", "set TxtTotal 3\nset TxtCur 1\nset TxtTY s\n")), 0);
  EXPECT_EQ(Messages(), Strings{});
  // Typed small letters are capitals; "/" becomes "-" in the name only.
  ASSERT_TRUE(doc->GetBlocks().FindExact("ZnMXBQ738-102-1"));
  const auto defs = Definitions("ZnMXBQ738-102-1");
  ASSERT_EQ(defs.size(), 21u);
  // The tags are not unique: 代号 stands at 13 and 14, 图样 at 15 to 18, one for each letter of the
  // mark. Attributes therefore have to be addressed by index and not by tag.
  const Strings tags{"设计", "校对", "主管", "审定", "日期", "工艺", "标准", "页数", "页码", "材料", "重量",
                     "比例", "名称", "代号", "代号", "图样", "图样", "图样", "图样", "编码", "幅面"};
  for (size_t i = 0; i < defs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& a = *defs[i];
    EXPECT_EQ(a.TagString(), tags[i]);
    EXPECT_EQ(a.PromptString(), "");
    // The last two, 编码 and 幅面, carry data for other commands and are not displayed.
    EXPECT_EQ(a.Mode(), i >= 19 ? cad::acAttributeModeInvisible : cad::acAttributeModeVerify);
    EXPECT_EQ(a.Alignment(), cad::acAlignmentMiddleCenter);
    EXPECT_EQ(a.StyleName(), "HZ");
    EXPECT_EQ(a.ScaleFactor(), 0.7);
    EXPECT_EQ(a.Layer(), "CHN");
    EXPECT_EQ(a.Color(), 256);
    // The rotation is exactly this rounded value and not pi to full precision, and the comparison
    // allows no tolerance.
    EXPECT_EQ(a.Rotation(), (i == 14 || i == 20) ? 3.14159 : 0);
  }
  // Frame A3: X 235, Y 5, T 280.
  const struct {
    // The positions are offsets from the frame's values: the designer stands at 235 + 22.5 and 5 +
    // 17.5, the name at 235 + 150 and 5 + 22.5, and the turned code at the upper left at a fixed
    // 50 and 280 + 6. The four mark cells are 7.5 apart, from 298.75 to 321.25.
    size_t index;
    double x, y, height;
  } at[] = {{0, 257.5, 22.5, 3.5}, {4, 287.5, 7.5, 2.5}, {7, 310, 8, 3.5},   {9, 325, 37.5, 5},
            {12, 385, 27.5, 7},    {13, 385, 12.5, 5},  {14, 50, 286, 5},    {15, 298.75, 15, 3.5},
            {18, 321.25, 15, 3.5}, {19, 50, 286, 5},    {20, 50, 286, 5}};
  for (const auto& p : at) {
    EXPECT_EQ(defs[p.index]->TextAlignmentPoint(), (cad::Point3{p.x, p.y, 0})) << p.index;
    EXPECT_EQ(defs[p.index]->Height(), p.height) << p.index;
  }
  const auto ref = TitleRef();
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Layer(), "CHN");
  EXPECT_EQ(ref->XScaleFactor(), 2);
  EXPECT_EQ(ref->YScaleFactor(), 2);
  EXPECT_EQ(ref->InsertionPoint(), (cad::Point3{0, 0, 0}));
  // An entry left empty is stored as one space and not as an empty text. The code keeps its "/"
  // here, since only the block name has to do without it.
  EXPECT_EQ(Values(), (Strings{"张三", " ", "李四", " ", "2008.03.05", " ", " ", "3", "1", "HT200", " ",
                               "1:2", "轴承座", "Q738-102/1", "Q738-102/1", "S", " ", " ", " ", " ", "A3"}));
  // The record takes the same values with two differences: the mark is filled up with spaces to
  // four characters, and a missing weight is left empty. The group in the rights, Q738, is the
  // part of the code before the hyphen.
  EXPECT_EQ(Record("Q738-102/1", kRecordColumns),
            (Strings{"代号=Q738-102/1", "名称=轴承座", "设计=张三", "校对= ", "主管设计=李四", "审定= ",
                     "标准审查= ", "工艺审查= ", "日期=2008.03.05", "比例=1:2", "编码= ", "幅面=A3",
                     "页数=3", "材料=HT200", "图样=S   ", "图纸类型=AUTOCAD图", "类型=焊接件",
                     "入库帐号=张三", "读=/Users(G)/", "写=/Admins(G)/Q738(G)/",
                     "删=/Admins(G)/Q738(G)/", "改=/Admins(G)/Q738(G)/", "重量="}));
  // The command leaves the product code behind for the commands that follow.
  EXPECT_EQ(Lib02().ProductCode, "Q738");
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
  EXPECT_NE(std::find(facts.begin(), facts.end(), "attrib=ZnMXBQ738-102-1|代号|Q738-102/1"), facts.end());
}

TEST_P(TitleBlock, KindFollowsTheCode) {
  PlaceFrame("A3");
  // "/1" makes a welded part and "/00" a welded group. A five-digit number ending in 00 is an
  // assembly, with or without a capital letter after it. With a small letter, as in 1200a, it
  // remains a part.
  const struct {
    const char* code;
    const char* block;
    const char* kind;
  } cases[] = {{"Q738-102/1", "ZnMXBQ738-102-1", "焊接件"}, {"Q738-102/00", "ZnMXBQ738-102-00", "组焊件"},
               {"Q738-20100A", "ZnMXBQ738-20100A", "装配件"}, {"Q738-20100", "ZnMXBQ738-20100", "装配件"},
               {"Q738-102", "ZnMXBQ738-102", "零件"},           {"Q738-1200a", "ZnMXBQ738-1200a", "零件"}};
  for (const auto& c : cases) {
    // pasted, so the small letter stays
    ASSERT_EQ(Write("dialog FrmMXB\npaste TxtCode " + std::string(c.code) +
                    "\nset TxtName 件\nchoose CboMat 45\nset TxtDesign 张三\nset TxtMain 李四\nclick CmdOK\n"),
              0);
    // The exact search tells a capital from a small letter, so it also shows that the pasted "a"
    // has not been changed.
    EXPECT_TRUE(doc->GetBlocks().FindExact(c.block)) << c.code;
    EXPECT_EQ(RecordOf(c.code, "类型"), c.kind) << c.code;
    // Removes the title block again; the next turn would otherwise edit the existing one instead
    // of making a new block.
    ASSERT_EQ(Run("MXB.DelMXB", ""), 0);
  }
}

TEST_P(TitleBlock, SheetSizeAndLayoutFollowTheFrameName) {
  // Subtracting the fixed offsets 22.5, 17.5 and 6 gives the values per frame: A4 has 25, 5 and
  // 280, A3x3 has 701, 10 and 398. A5 and A0x3 come out at zero for all three, so they have only
  // the offsets. A name ending in x2W stands for the size x2.5.
  const struct {
    const char* frame;
    const char* size;
    double designerX, designerY, codeY;
  } cases[] = {{"A1x2W", "A1x2.5", 1318.5, 27.5, 825}, {"A2x2W", "A2x2.5", 883.5, 27.5, 578},
               {"A3x3", "A3x3", 723.5, 27.5, 404},    {"A4", "A4", 47.5, 22.5, 286},
               {"A5", "A5", 22.5, 17.5, 6},           {"A0x3", "A0x3", 22.5, 17.5, 6}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    doc = app->NewDocument();
    // The new drawing comes without an input driver.
    doc->Utility().SetInputDriver(input);
    PlaceFrame(c.frame);
    // Every frame gets its own code, from Q738-101 to Q738-106, so each size is read from a record
    // of its own.
    const std::string code = "Q738-10" + std::to_string(++n);
    ASSERT_EQ(Write(Filled(code)), 0);
    const auto defs = Definitions("ZnMXB" + code);
    ASSERT_EQ(defs.size(), 21u);
    EXPECT_EQ(defs[0]->TextAlignmentPoint(), (cad::Point3{c.designerX, c.designerY, 0}));
    EXPECT_EQ(defs[14]->TextAlignmentPoint(), (cad::Point3{50, c.codeY, 0}));
    EXPECT_EQ(Values().at(20), c.size);
    EXPECT_EQ(RecordOf(code, "幅面"), c.size);
  }
}

TEST_P(TitleBlock, SecondRunPrefillsTrimmedAndOnlyChangesValues) {
  PlaceFrame("A3");
  // The mark is given two letters so that the second run, which enters just one, has something to
  // clear.
  ASSERT_EQ(Write(Filled("Q738-102", "set TxtTY ab\nset TxtBM 0815\n")), 0);
  Strings shown;
  bool syncEnabled = false;
  ASSERT_EQ(RunSteps("MXB.WriteMXB", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmMXB&>(f);
                       for (auto* box : {&d.TxtDesign, &d.TxtVerify, &d.TxtMain, &d.TxtDate, &d.TxtTotal,
                                         &d.TxtZL, &d.TxtName, &d.TxtCode, &d.TxtTY, &d.TxtBM, &d.TxtFM})
                         shown.push_back(box->Text());
                       shown.push_back(d.CboMat.Text());
                       syncEnabled = d.CmdTY.Enabled();
                       Act(f, "click CmdTY");
                       Act(f, "set TxtVerify 王五");
                       Act(f, "set TxtName 支座");
                       Act(f, "set TxtCode Q738-103");
                       Act(f, "set TxtTY C");
                       Act(f, "click CmdOK");
                     }}),
            0);
  // The single spaces stored for empty entries are shown as empty boxes; otherwise the checks for
  // empty entries would let them pass.
  EXPECT_EQ(shown, (Strings{"张三", "", "李四", "2008.03.05", "", "", "轴承座", "Q738-102", "AB", "0815",
                            "A3", "HT200"}));
  EXPECT_TRUE(syncEnabled);
  // One title block still, under its first name; the record follows the new code.
  EXPECT_EQ(References().size(), 2u);
  EXPECT_EQ(TitleRef()->Name(), "ZnMXBQ738-102");
  const Strings values = Values();
  EXPECT_EQ(values[1], "王五");
  EXPECT_EQ(values[12], "支座");
  EXPECT_EQ(values[13], "Q738-103");
  EXPECT_EQ(values[14], "Q738-103");
  // The mark went from AB to C: the second cell is set back to a space and does not keep the old
  // B.
  EXPECT_EQ((Strings{values[15], values[16], values[17], values[18]}), (Strings{"C", " ", " ", " "}));
  EXPECT_EQ(RecordOf("Q738-103", "名称"), "支座");
  // The record of the former code is neither renamed nor deleted, so both codes are now in the
  // table.
  EXPECT_EQ(RecordOf("Q738-102", "名称"), "轴承座");
}

TEST_P(TitleBlock, RightsAreGrantedOnceAndTheEntrantKept) {
  PlaceFrame("A3");
  ASSERT_EQ(Write(Filled("Q517-101")), 0);
  EXPECT_EQ(Record("Q517-101", {"读", "写", "入库帐号"}),
            (Strings{"读=/Users(G)/", "写=/Admins(G)/Q517(G)/", "入库帐号=张三"}));
  // Clears the drawing for the next code, while the record stays in the table.
  ASSERT_EQ(Run("MXB.DelMXB", ""), 0);

  // A part another product recorded first, then written under Q604 twice.
  Home().Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "入库帐号", "读", "写", "删", "改") VALUES (?, ?, ?, ?, ?, ?, ?))",
                 "Q604-101", "旧名", "王五", "/Q517(G)/", "/Admins(G)/Q517(G)/", "/Admins(G)/Q517(G)/",
                 "/Admins(G)/Q517(G)/");
  // What is added to a record of another product: the group Q604 is appended behind the existing
  // ones and reading is opened to all users. The name is overwritten, but 王五 remains as the one
  // who entered it.
  const Strings once{"读=/Users(G)/", "写=/Admins(G)/Q517(G)/Q604(G)/", "删=/Admins(G)/Q517(G)/Q604(G)/",
                     "改=/Admins(G)/Q517(G)/Q604(G)/", "入库帐号=王五", "名称=轴承座"};
  const Strings columns{"读", "写", "删", "改", "入库帐号", "名称"};
  ASSERT_EQ(Write(Filled("Q604-101")), 0);
  EXPECT_EQ(Record("Q604-101", columns), once);
  // Changes the reading right to something the command would not write itself. If the second run
  // granted the rights again, this value would be lost.
  Home().Execute(R"(UPDATE "零件属性" SET "读" = ? WHERE "代号" = ?)", "/Q604(G)/", "Q604-101");
  ASSERT_EQ(Run("MXB.WriteMXB", "dialog FrmMXB\nclick CmdOK\n"), 0);
  Strings twice = once;
  twice[0] = "读=/Q604(G)/";  // the group is there: the rights are left alone
  EXPECT_EQ(Record("Q604-101", columns), twice);
  ASSERT_EQ(Run("MXB.DelMXB", ""), 0);

  // A record without rights gets them in their "/"-delimited form, once.
  Home().Execute(R"(INSERT INTO "零件属性" ("代号") VALUES (?))", "Q700-5");
  // The second pass finds the group it added in the first one and must not append it again. The
  // expected form has one "/" at each end, even though the right was NULL before.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Write(i == 0 ? Filled("Q700-5") : "dialog FrmMXB\nclick CmdOK\n"), 0);
    EXPECT_EQ(Record("Q700-5", {"写", "删"}), (Strings{"写=/Q700(G)/", "删=/Q700(G)/"}));
  }
}

TEST_P(TitleBlock, LeftoverDefinitionIsReplacedWhole) {
  PlaceFrame("A3");
  // The leftover differs from a proper title block in origin, tag and contents, so anything kept
  // from it would be noticed below.
  auto left = doc->GetBlocks().Add({5, 5, 0}, "ZnMXBQ738-102");
  left->AddAttribute(3.5, 0, "", {0, 0, 0}, "OLD", "x");
  left->AddLine({0, 0, 0}, {1, 1, 0});
  ASSERT_EQ(Write(Filled("Q738-102")), 0);
  const auto def = doc->GetBlocks().Item("ZnMXBQ738-102");
  // Exactly the 21 attributes, so the old line and the OLD attribute are gone and nothing was
  // added on top of them.
  EXPECT_EQ(def->Count(), 21);
  EXPECT_EQ(def->Origin(), (cad::Point3{0, 0, 0}));
  EXPECT_EQ(Definitions("ZnMXBQ738-102").front()->TagString(), "设计");
  // The reference has to point to the definition the block table holds now and not to the replaced
  // one.
  EXPECT_EQ(TitleRef()->Definition(), def);
  EXPECT_EQ(BlockNames(), (Strings{"A3", "ZnMXBQ738-102"}));
}

TEST_P(TitleBlock, LeftoverInUseElsewhereStopsWithNothingChanged) {
  PlaceFrame("A3");
  doc->GetBlocks().Add({0, 0, 0}, "ZnMXBQ738-102")->AddLine({0, 0, 0}, {1, 1, 0});
  // Put into paper space on purpose: a reference in model space would be taken for the drawing's
  // own title block and edited.
  doc->PaperSpace()->InsertBlock({0, 0, 0}, "ZnMXBQ738-102", 1, 1, 1, 0);
  ASSERT_EQ(Write(Filled("Q738-102") + "answer ok\n"), 0);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("出错信息|", 0), 0u) << messages[0];
  // Still the single line, so the definition was not emptied before the command found that it is
  // in use.
  EXPECT_EQ(doc->GetBlocks().Item("ZnMXBQ738-102")->Count(), 1);
  EXPECT_EQ(BlockNames(), (Strings{"A3", "ZnMXBQ738-102"}));
  // The failure in the drawing also keeps the record from being stored; drawing and table change
  // together or not at all.
  EXPECT_EQ(RecordOf("Q738-102", "名称"), "<none>");
}

TEST_P(TitleBlock, DatabaseFailuresAreSaidAndChangeNeitherRecordNorDrawing) {
  PlaceFrame("A3");
  // The database cannot be opened: said, and no dialog.
  SheetKvCAD::Down = true;
  // No "dialog" line: the connection is opened before the dialog is shown.
  ASSERT_EQ(Write("answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "出错信息|无法连接数据库服务器 127.0.0.1:1（连接被拒绝）");
  EXPECT_EQ(BlockNames(), Strings{"A3"});
  SheetKvCAD::Down = false;

  // The store is refused: no title block either.
  RefuseWrites("零件属性");
  ClearTranscript();
  ASSERT_EQ(Write(Filled("Q738-102") + "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|", 0), 0u);
  // The definition and the reference are missing as well, so a refused store leaves no half of the
  // work in the drawing.
  EXPECT_EQ(BlockNames(), Strings{"A3"});
  EXPECT_EQ(References().size(), 1u);
  EXPECT_EQ(Column(R"(SELECT count(*) FROM "零件属性")"), Strings{"0"});
}

TEST_P(TitleBlock, RefusedStoreLeavesAnExistingTitleBlockAsItWas) {
  PlaceFrame("A3");
  ASSERT_EQ(Write(Filled("Q738-102")), 0);
  // The values are compared as a whole, because a failed run must not leave even one changed
  // attribute behind.
  const Strings before = Values();
  RefuseWrites("零件属性");
  ASSERT_EQ(Write("dialog FrmMXB\nset TxtName 新名\nclick CmdOK\nanswer ok\n"), 0);
  EXPECT_EQ(Values(), before);
  EXPECT_EQ(RecordOf("Q738-102", "名称"), "轴承座");
}

TEST_P(TitleBlock, ShortTitleBlocksAreWrittenAsFarAsTheyGo) {
  // The code stands at index 13 and 14, so 15 attributes are the least that can be written. With
  // 10 the command stops before its dialog; 15 has no cells for the mark, and 19 has all four of
  // them.
  for (size_t count : {10u, 15u, 19u}) {
    SCOPED_TRACE(count);
    doc = app->NewDocument();
    doc->Utility().SetInputDriver(input);
    ClearTranscript();
    PlaceFrame("A3");
    const std::string name = "ZnMXBQ738-" + std::to_string(count);
    auto def = doc->GetBlocks().Add({0, 0, 0}, name);
    for (size_t i = 0; i < count; ++i) {
      // Fills just the entries the dialog insists on. substr(5) drops "ZnMXB" from the block name,
      // which leaves the code, for example Q738-15. Index 14 is left blank to show that the
      // command fills it in.
      const std::string value = i == 0 ? "张三" : i == 2 ? "李四" : i == 4 ? "2008.01.01" : i == 13 ? name.substr(5) : " ";
      def->AddAttribute(3.5, 0, "", {0, -5.0 * i, 0}, "T" + std::to_string(i), value);
    }
    doc->ModelSpace()->InsertBlock({0, 0, 0}, name, 1, 1, 1, 0);
    // The script holds nothing but the answer to the message, as no dialog may appear here.
    if (count < 15) {
      const Strings before = Values();
      ASSERT_EQ(Write("answer ok\n"), 0);
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].rfind("出错信息|", 0), 0u);
      EXPECT_EQ(Values(), before);
      continue;
    }
    ASSERT_EQ(Write("dialog FrmMXB\nset TxtName 件\nchoose CboMat 45\nset TxtTY XY\nclick CmdOK\n"), 0);
    const Strings values = Values();
    // Missing attributes are not added: the block keeps its count, and values without a place are
    // passed over.
    ASSERT_EQ(values.size(), count);
    EXPECT_EQ(values[12], "件");
    EXPECT_EQ(values[14], name.substr(5));
    if (count == 19) {
      EXPECT_EQ(values[15], "X");
      EXPECT_EQ(values[16], "Y");
    }
  }
}

// The nine checks of OK in their order (and the block-name check after the seventh); each
// case breaks its own entry and one checked later, so the earlier message must win.
TEST_P(TitleBlock, OkChecksInOrder) {
  PlaceFrame("A3");
  // The entries follow a complete and valid set, and a later "set" replaces the earlier value. The
  // pasted Q738-1200a shows that a small letter does not make an assembly, so a material is still
  // required.
  const struct {
    const char* entries;
    const char* message;
  } cases[] = {
      {"set TxtTotal x\nset TxtDesign \n", "总页数输入有误！"},
      {"set TxtDesign \nset TxtCur y\n", "<设计>、<主管人员>及<日期>都不能为空！"},
      {"set TxtMain \n", "<设计>、<主管人员>及<日期>都不能为空！"},
      {"set TxtDate \n", "<设计>、<主管人员>及<日期>都不能为空！"},
      {"set TxtCur y\nset TxtZL z\n", "当前页数输入有误！"},
      {"set TxtTotal 3\nset TxtCur 4\nset TxtZL z\n", "当前页数不能大于总页数！"},
      {"set TxtZL z\nset TxtName \n", "重量输入有误！"},
      {"set TxtName \nset TxtCode Q738102\n", "<代号>、<比例>及<名称>都不能为空！"},
      {"set CboBL \n", "<代号>、<比例>及<名称>都不能为空！"},
      {"set TxtCode Q738102\nset TxtTY ABCDE\n", "零件代号输入有误（正确的输入应为隶属编号，如：Q738-102）！"},
      {"set TxtCode Q738-102:1\nset TxtTY ABCDE\n", "零件代号<Q738-102:1>输入有误（代号中含有不能用于块名的字符）！"},
      {"set TxtTY ABCDE\nset CboMat \n", "图样标记有误，请重新输入（图样标件不能超过4位）！"},
      {"set CboMat \n", "材料不能为空！"},
      {"set CboMat \npaste TxtCode Q738-1200a\n", "材料不能为空！"},
  };
  for (const auto& c : cases) {
    ClearTranscript();
    ASSERT_EQ(Write("dialog FrmMXB\nset TxtCode Q738-102\nset TxtName 轴承座\nchoose CboMat HT200\n"
                    "set TxtDesign 张三\nset TxtMain 李四\n" + std::string(c.entries) +
                    "click CmdOK\nanswer ok\nclose\n"),
              0)
        << c.entries;
    // One message for each click: checking stops at the first fault.
    EXPECT_EQ(Messages(), Strings{std::string("反馈信息|") + c.message}) << c.entries;
  }
  // The dialog was closed after every refusal, so nothing has been drawn up to here.
  EXPECT_EQ(BlockNames(), Strings{"A3"});
  // What passes: pages 3.9 and 3.2 (both 3), a mark of four, an assembly without material.
  ClearTranscript();
  // The page numbers are cut to whole numbers before they are compared and stored.
  ASSERT_EQ(Write("dialog FrmMXB\nset TxtCode Q738-20100A\nset TxtName 装配\nset TxtDesign 张三\n"
                  "set TxtMain 李四\nset TxtTotal 3.9\nset TxtCur 3.2\nset TxtTY ABCD\nclick CmdOK\n"),
            0);
  EXPECT_EQ(Messages(), Strings{});
  EXPECT_EQ(RecordOf("Q738-20100A", "材料"), " ");
}

TEST_P(TitleBlock, UnknownMaterialIsAskedAbout) {
  PlaceFrame("A3");
  const std::string entries = "dialog FrmMXB\nset TxtCode Q738-102\nset TxtName 轴承座\nset CboMat 不明材料\n"
                              "set TxtDesign 张三\nset TxtMain 李四\nclick CmdOK\n";
  // "No" leads back to the open dialog with its entries kept; the second OK therefore asks the
  // same question again before "yes" lets it through.
  ASSERT_EQ(Write(entries + "answer no\nclick CmdOK\nanswer yes\n"), 0);
  EXPECT_EQ(Messages(), (Strings{"反馈信息|该材料名称在库中不存在，是否继续（Y/N）？",
                                 "反馈信息|该材料名称在库中不存在，是否继续（Y/N）？"}));
  EXPECT_EQ(RecordOf("Q738-102", "材料"), "不明材料");
}

TEST_P(TitleBlock, AssemblyMarkerPresetsALockedCode) {
  PlaceFrame("A3");
  // The code is put together from product, number and suffix. From Q517, 201 and A comes
  // Q517-20100A: "00" follows the number, then the suffix. The "&" in a marker name stands for the
  // "/" that a block name cannot contain, so 2&3 gives 2/300. Capitals in the marker name do not
  // matter, and a missing suffix counts like an empty one.
  const struct {
    const char* marker;
    Strings data;
    const char* code;
  } cases[] = {{"ZnAsmName201", {"Q517", "A"}, "Q517-20100A"},
               {"ZnAsmName201", {"Q517"}, "Q517-20100"},
               {"znasmname2&3", {"Q517", ""}, "Q517-2/300"}};
  for (const auto& c : cases) {
    auto def = doc->GetBlocks().Add({0, 0, 0}, c.marker);
    // Extended data starts with the name of its application under 1001; the strings under 1000
    // follow in the order product, suffix.
    cad::XData data{{1001, vb::Variant("ProductID")}};
    for (const auto& v : c.data) data.push_back({1000, vb::Variant(v)});
    def->SetXData(data);
    std::string code;
    bool enabled = true;
    ASSERT_EQ(RunSteps("MXB.WriteMXB", {[&](kv::forms::Form& f) {
                         auto& d = static_cast<FrmMXB&>(f);
                         code = d.TxtCode.Text();
                         enabled = d.TxtCode.Enabled();
                         f.CloseBox();
                       }}),
              0);
    EXPECT_EQ(code, c.code) << c.marker;
    EXPECT_FALSE(enabled) << c.marker;
    EXPECT_EQ(Lib02().ProductCode, "Q517");
    // Leaves only one marker in the drawing at a time, so the next case cannot pick up this one.
    doc->GetBlocks().Remove(c.marker);
  }
  EXPECT_EQ(BlockNames(), Strings{"A3"}) << "closing the dialog draws nothing";
  EXPECT_EQ(Column(R"(SELECT count(*) FROM "零件属性")"), Strings{"0"});
}

TEST_P(TitleBlock, PartRecordFillsAndLocksOnlyCheckedInParts) {
  PlaceFrame("A3");
  Home().Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "重量", "材料", "设计", "校对", "主管设计", "审定", "标准审查", "工艺审查") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                 "Q738-102", "轴承座", "2.5", "HT200", "赵一", "钱二", "孙三", "李四", "周五", "吴六");
  Home().Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "材料") VALUES (?, ?, ?))", "Q738-103", "端盖", "45");
  // This row makes the difference between the two parts: Q738-102 is a node of a structure, while
  // Q738-103 has a record but belongs to none.
  Home().Execute(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号") VALUES (?, ?))", "Q738-100", "Q738-102");
  // Texts and enabled flags are compared together, since filling and locking are decided by the
  // same look-up.
  struct State {
    std::string name, weight, material;
    bool nameOn, weightOn, materialOn, scaleOn;
    bool operator==(const State&) const = default;
  };
  auto state = [](FrmMXB& d) {
    // The values must be in the order of the members of State, as they are assigned by position.
    return State{d.TxtName.Text(), d.TxtZL.Text(), d.CboMat.Text(), d.TxtName.Enabled(),
                 d.TxtZL.Enabled(), d.CboMat.Enabled(), d.CboBL.Enabled()};
  };
  State checkedIn, free, unknown;
  Strings signatures;
  ASSERT_EQ(RunSteps("MXB.WriteMXB", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmMXB&>(f);
                       Act(f, "set TxtCode Q738-102");
                       // The look-up happens when the focus leaves the code box, so setting the
                       // text alone would change nothing.
                       Act(f, "focus TxtName");
                       checkedIn = state(d);
                       Act(f, "set TxtCode Q738-103");
                       Act(f, "focus TxtDesign");
                       // The weight must be empty: the 2.5 of the previous part is replaced even
                       // though this record has no weight. The locks are released again as well.
                       free = state(d);
                       Act(f, "set TxtCode Q738-999");
                       Act(f, "focus TxtDesign");
                       // Without a record the texts of the previous look-up remain and stay open
                       // for editing.
                       unknown = state(d);
                       // Typed in small letters and found all the same. This takes over the
                       // signatures only; the date is not copied and remains today's.
                       Act(f, "set TxtPrevCode q738-102");
                       Act(f, "click CmdRead");
                       for (auto* b : {&d.TxtDesign, &d.TxtVerify, &d.TxtMain, &d.TxtHead, &d.TxtBZ, &d.TxtGY,
                                       &d.TxtDate})
                         signatures.push_back(b->Text());
                       f.CloseBox();
                     }}),
            0);
  EXPECT_EQ(checkedIn, (State{"轴承座", "2.5", "HT200", false, false, false, false}));
  EXPECT_EQ(free, (State{"端盖", "", "45", true, true, true, true}))
      << "a part outside any structure keeps what the record filled editable";
  EXPECT_EQ(unknown, (State{"端盖", "", "45", true, true, true, true})) << "no record: texts stay";
  EXPECT_EQ(signatures, (Strings{"赵一", "钱二", "孙三", "李四", "周五", "吴六", "2008.03.05"}));
}

TEST_P(TitleBlock, ReadingAReferencePartThatIsNotThereIsSaid) {
  PlaceFrame("A3");
  // The first click finds the reference code empty, the second finds one without a record. Both
  // leave the dialog open, as the last line of the script has to close it.
  ASSERT_EQ(Write("dialog FrmMXB\nset TxtDesign 张三\nclick CmdRead\nanswer ok\nset TxtPrevCode Q1-1\n"
                  "click CmdRead\nanswer ok\nclose\n"),
            0);
  EXPECT_EQ(Messages(), (Strings{"反馈信息|参照零件代号不能为空！", "反馈信息|库中不存在参照零件<Q1-1>的记录！"}));
}

TEST_P(TitleBlock, WithoutAFrameNothingIsAsked) {
  // The frame is looked for before the database is needed, so a drawing without one costs no
  // connection.
  ASSERT_EQ(Write("answer ok\n"), 0);
  EXPECT_EQ(Messages(), Strings{"反馈信息|请先插入图框！"});
  EXPECT_TRUE(SheetKvCAD::Handed.empty()) << "no connection is opened";
}

TEST_P(TitleBlock, CancelDrawsAndStoresNothing) {
  PlaceFrame("A3");
  // The code was already entered when the dialog is cancelled, so the look-up has run, but nothing
  // may have been written by it.
  ASSERT_EQ(Write("dialog FrmMXB\nset TxtCode Q738-102\nclick CmdCancel\n"), 0);
  EXPECT_EQ(BlockNames(), Strings{"A3"});
  EXPECT_EQ(Column(R"(SELECT count(*) FROM "零件属性")"), Strings{"0"});
}

TEST_P(TitleBlock, DelMXBRemovesItsOwnDefinitionAndTheMarker) {
  PlaceFrame("A3");
  doc->GetBlocks().Add({0, 0, 0}, "ZnMXBQ1-1");  // an older, unused title-block definition
  ASSERT_EQ(Write(Filled("Q738-102")), 0);
  // Two markers, to show that one run removes just one of them.
  doc->GetBlocks().Add({0, 0, 0}, "ZnAsmName201");
  doc->GetBlocks().Add({0, 0, 0}, "ZnAsmName202");
  ASSERT_EQ(Run("MXB.DelMXB", ""), 0);
  // The unused ZnMXBQ1-1 stays: only the definition of the title block actually placed in the
  // drawing is removed.
  EXPECT_EQ(BlockNames(), (Strings{"A3", "ZnMXBQ1-1", "ZnAsmName202"}));
  EXPECT_EQ(References().size(), 1u);
  EXPECT_EQ(RecordOf("Q738-102", "名称"), "轴承座") << "the record stays";
  // Without a title block the marker still goes.
  ASSERT_EQ(Run("MXB.DelMXB", ""), 0);
  // The second run takes the remaining marker and reports no error for the missing title block.
  EXPECT_EQ(BlockNames(), (Strings{"A3", "ZnMXBQ1-1"}));
}

KV_SHEET_BOTH_ENGINES(TitleBlock);

}  // namespace
}  // namespace KvCADLib02::testing
