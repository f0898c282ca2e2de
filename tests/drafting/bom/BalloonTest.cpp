/*
 * Draws balloons with the library's own functions and checks the blocks, attributes, leader lines
 * and dots they leave in the drawing. Input travels through the shared fields of lib(): a test
 * fills the balloon or standard-part fields, calls MakeBalloonBlock or MakeStdBalloonBlocks, and
 * finds the result again by its block name. SetUp has to attach the library and set the assembly
 * code first, because that code becomes part of the block names. Several table-driven tests call
 * SetUp and TearDown inside their loop, so that their cases start on a new drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/PartsList.h"
#include "platform/com/Registry.h"
#include "platform/dxf/Dxf.h"
#include "platform/vb/Error.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

class BalloonTest : public BomTest {
 protected:
  // The order counts: BomTest::SetUp resets the library, which empties AsmCode, and makes the
  // drawing that Attach then binds. Set any earlier, "201" would be wiped again.
  void SetUp() override {
    BomTest::SetUp();
    Attach();
    lib().AsmCode = "201";
  }
  // The width of a text at height h in the current style with width factor 0.7.
  double Width(const std::string& text, double h) {
    auto t = doc().ModelSpace()->AddText(text, {0, 0, 0}, h);
    t->SetScaleFactor(0.7);
    const auto box = t->Extents();
    t->Delete();
    return box.max.x - box.min.x;
  }
  std::shared_ptr<cad::Line> ShelfLine(const std::string& name) {
    for (const auto& e : doc().GetBlocks().Item(name)->Entities())
      if (e->Kind() == cad::EntityKind::Line) return std::static_pointer_cast<cad::Line>(e);
    return nullptr;
  }
  std::vector<std::shared_ptr<cad::AttributeDefinition>> Defs(const std::string& name) {
    std::vector<std::shared_ptr<cad::AttributeDefinition>> defs;
    for (const auto& e : doc().GetBlocks().Item(name)->Entities())
      if (e->Kind() == cad::EntityKind::AttributeDefinition)
        defs.push_back(std::static_pointer_cast<cad::AttributeDefinition>(e));
    return defs;
  }
  size_t ModelTexts() const {
    size_t n = 0;
    for (const auto& e : doc_->ModelSpace()->Entities()) n += e->Kind() == cad::EntityKind::Text;
    return n;
  }
};

TEST_F(BalloonTest, OwnPartShelfFollowsTheTextAndTheSide) {
  const double w = Width("20105", 5);
  ASSERT_GT(w, 0);
  for (const char* side : {"Right", "Left"}) {
    const bool right = std::string(side) == "Right";
    lib().BalloonKind = "Item";
    lib().BalloonCode = "20105";
    lib().BalloonName = "端盖";
    lib().BalloonNum = "2";
    lib().BalloonMat = "HT200";
    lib().BalloonWt = " ";
    lib().BalloonMemo = " [备件数量]: ";
    lib().BalloonType = "外购";
    const std::string name = MakeBalloonBlock(lib(), {0, 0, 0}, {30, 40, 0}, side, "");
    const auto line = ShelfLine(name);
    ASSERT_TRUE(line);
    // The shelf is as long as the text plus 2 and is mirrored for the left side: a text 10 wide
    // ends the shelf at x = 12 or at x = -12.
    EXPECT_NEAR(line->EndPoint().x, right ? w + 2 : -(w + 2), 1e-9) << side;
    EXPECT_EQ(line->Layer(), "BOM");
    const auto defs = Defs(name);
    ASSERT_EQ(defs.size(), 7u);
    // The position in this list is also the attribute's index in the reference, which is why
    // ItemMat is read back below as entry 3.
    const char* tags[] = {"ItemCode", "ItemName", "ItemNum", "ItemMat", "ItemMemo", "ItemWt", "ItemKind"};
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(defs[i]->TagString(), tags[i]);
      EXPECT_EQ(defs[i]->Invisible(), i != 0) << tags[i];
      EXPECT_EQ(defs[i]->StyleName(), "HZ");
      EXPECT_EQ(defs[i]->Color(), 3);
      EXPECT_DOUBLE_EQ(defs[i]->ScaleFactor(), 0.7);
    }
    // Left edge of the code text, measured from the leader end. With w = 10 it is 2 on the right,
    // so the text spans 2 to 12, and -12 on the left, so it spans -12 to -2.
    const double pcx = right ? 2 : -(w + 2);
    EXPECT_NEAR(defs[0]->InsertionPoint().x, pcx, 1e-9) << side;
    EXPECT_NEAR(defs[0]->InsertionPoint().y, 2, 1e-9);
    EXPECT_NEAR(defs[1]->InsertionPoint().x, pcx + w / 2, 1e-9) << "hidden, left-aligned below the text's middle";
    EXPECT_NEAR(defs[1]->InsertionPoint().y, -4, 1e-9);
    // The code text ends 2 mm before the leader end on the left side.
    if (!right) {
      EXPECT_NEAR(defs[0]->TextExtents().max.x, -2, 1e-6);
    }
    auto ref = FindRef(name);
    ASSERT_TRUE(ref);
    EXPECT_DOUBLE_EQ(ref->XScaleFactor(), lib().DimScale);
    EXPECT_EQ(ref->InsertionPoint().x, 30);
    EXPECT_EQ(Attributes(*ref)[3], "ItemMat=HT200");
  }
  EXPECT_EQ(ModelTexts(), 0u) << "no measuring text stays";
}

// The class decides which texts are seen. For "DQ0101" these are the name and one text joining
// code and size; for "ZC0201" they are the code and the size alone, and the name is hidden.
TEST_F(BalloonTest, PurchasedPartShowsWhatItsClassSays) {
  const struct {
    const char* cls;
    bool zc;
  } cases[] = {{"DQ0101", false}, {"ZC0201", true}};
  for (const auto& c : cases) {
    lib().BalloonKind = "WG";
    lib().BalloonCode = "6205";
    lib().BalloonSpec = "25×52×15";
    lib().BalloonName = "深沟球轴承";
    lib().BalloonNum = "2";
    lib().BalloonMemo = " ";
    lib().BalloonClass = c.cls;
    const std::string name = MakeBalloonBlock(lib(), {0, 0, 0}, {10, 10, 0}, "Right", "");
    const auto defs = Defs(name);
    ASSERT_EQ(defs.size(), 7u);
    EXPECT_EQ(defs[0]->Invisible(), !c.zc) << c.cls;
    EXPECT_EQ(defs[1]->Invisible(), c.zc) << c.cls;
    EXPECT_EQ(defs[3]->TagString(), "ItemSpec");
    EXPECT_EQ(defs[5]->TagString(), "WG");
    EXPECT_FALSE(defs[5]->Invisible());
    EXPECT_EQ(defs[5]->TextString(), c.zc ? "25×52×15" : "6205 25×52×15");
    EXPECT_EQ(defs[6]->TextString(), c.cls);
    double w = 0;
    if (c.zc) {
      // The shelf has to carry the wider of the two visible texts. The size is drawn at height 3.5
      // here and the code at 5, so both are measured at their own height.
      w = std::max(Width("6205", 5), Width("25×52×15", 3.5));
      EXPECT_EQ(defs[5]->Alignment(), cad::acAlignmentMiddle);
      EXPECT_NEAR(defs[5]->TextAlignmentPoint().x, 2 + w / 2, 1e-9);
      EXPECT_NEAR(defs[5]->TextAlignmentPoint().y, -4, 1e-9);
    } else {
      w = std::max(Width("6205 25×52×15", 5), Width("深沟球轴承", 5));
      EXPECT_EQ(defs[1]->Alignment(), cad::acAlignmentMiddle);
      EXPECT_NEAR(defs[1]->TextAlignmentPoint().x, 2 + w / 2, 1e-9);
      EXPECT_EQ(defs[5]->Alignment(), cad::acAlignmentLeft);
    }
    EXPECT_NEAR(ShelfLine(name)->EndPoint().x, w + 2, 1e-9) << c.cls;
  }
}

// A name carries the order on the leader: the circle's own block, "##" on the right or "&#" on the
// left, the earlier blocks joined by "#", then the side's letter. The digits after the assembly
// code count blocks, not items: item 4 is the third circle and gets 003. The insertion points lie
// at -6, +12 and +24 from the leader end on the right, so 100 gives 94, 112 and 124; the left side
// mirrors this.
TEST_F(BalloonTest, CircleBalloonsStandSideBySideOnOneLeader) {
  const struct {
    const char* side;
    cad::Point3 start, end;
    std::vector<std::string> names;
    std::vector<double> xs;
    bool dotVisible;
  } cases[] = {
      {"Right", {0, 0, 0}, {100, 50, 0},
       {"ZnBomBJ201001#R", "ZnBomBJ201002##ZnBomBJ201001R", "ZnBomBJ201003##ZnBomBJ201001#ZnBomBJ201002R"},
       {94, 112, 124}, true},
      {"Left", {100, 50, 0}, {100.05, 50.05, 0},
       {"ZnBomBJ201001&L", "ZnBomBJ201002&#ZnBomBJ201001L", "ZnBomBJ201003&#ZnBomBJ201001#ZnBomBJ201002L"},
       {106.05, 88.05, 76.05}, false},
  };
  for (const auto& c : cases) {
    // googletest has already run SetUp once; running it again gives the case a new drawing, in
    // which the block count starts at 001.
    SetUp();
    lib().BalloonKind = "BJ";
    // Four entries give three circles: the empty last entry belongs to the layout of these lists
    // and is not drawn.
    lib().StdNo = {"1", "2", "4", ""};
    lib().StdName = {"六角头螺栓", "垫圈", "螺母", ""};
    lib().StdCode = {"GB5782-86", "GB97.1-85", "GB6170-86", ""};
    lib().StdSpec = {"M10×40", "", "M10", ""};
    lib().StdNum = {"4", "4", "4", ""};
    lib().StdMemo = {" ", " ", "镀锌显示", ""};
    const std::string first = MakeStdBalloonBlocks(lib(), c.start, c.end, c.end, c.side, "");
    EXPECT_EQ(first, c.names[0]);
    for (size_t i = 0; i < c.names.size(); ++i) {
      auto ref = FindRef(c.names[i]);
      ASSERT_TRUE(ref) << c.names[i];
      EXPECT_NEAR(ref->InsertionPoint().x, c.xs[i], 1e-9) << c.names[i];
      EXPECT_NEAR(ref->InsertionPoint().y, c.end.y, 1e-9);
      const auto a = Attributes(*ref);
      ASSERT_EQ(a.size(), 7u);
      EXPECT_EQ(a[0], "BJNo=" + lib().StdNo[i]);
      EXPECT_EQ(a[6], "BJKind=标准件");
    }
    EXPECT_EQ(Attributes(*FindRef(c.names[1]))[3], "BJSpec= ") << "an empty size is one blank";
    EXPECT_EQ(CountBJBalloons(lib(), "04"), 1) << "item numbers compare as numbers";
    EXPECT_EQ(CountBJBalloons(lib(), "3"), 0);
    auto dot = FindRef("ZnBomLine" + c.names[0]);
    ASSERT_TRUE(dot) << c.side;
    EXPECT_EQ(dot->Visible(), c.dotVisible) << c.side;
    EXPECT_EQ(dot->InsertionPoint().x, c.start.x);
    TearDown();
  }
}

// A small distance in either direction is enough to hide the dot. The cases fence the limit in: an
// offset of 0.09 still hides it, 0.2 shows it, and the sign makes no difference.
TEST_F(BalloonTest, TheLeaderDotHidesWhenTheEndsAreCloseInXOrInY) {
  const struct {
    cad::Point3 end;
    bool visible;
  } cases[] = {{{0.05, 0.05, 0}, false}, {{40, 0, 0}, false},   {{0, 40, 0}, false},
               {{40, 0.09, 0}, false},  {{-0.09, -40, 0}, false}, {{30, 30, 0}, true},
               {{40, 0.2, 0}, true},    {{-0.2, -40, 0}, true}};
  for (const auto& c : cases) {
    lib().BalloonKind = "Item";
    lib().BalloonCode = "201" + std::to_string(static_cast<int>(c.end.x * 100 + c.end.y * 7));
    const std::string name = MakeBalloonBlock(lib(), {0, 0, 0}, c.end, "Right", "");
    auto dot = FindRef("ZnBomLine" + name);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->Visible(), c.visible) << c.end.x << "," << c.end.y;
    // The hatch is in the block definition even for a hidden dot: hiding works through the
    // reference's Visible flag, not by leaving the dot out.
    const auto hatchBlock = doc().GetBlocks().Item("ZnBomLine" + name);
    bool hatch = false;
    for (const auto& e : hatchBlock->Entities()) hatch |= e->Kind() == cad::EntityKind::Hatch;
    EXPECT_TRUE(hatch);
  }
}

// The name of the nth circle has 14n + 1 characters here: 15 for "ZnBomBJ201001#R", 253 for the
// 18th and 267 for the 19th, which passes the limit. Error 5 is Visual Basic's invalid procedure
// call; error 9 is its subscript out of range, which fits a StdMemo of two entries for three rows.
TEST_F(BalloonTest, AGroupTheDrawingCannotNameIsRefusedWhole) {
  // Each circle's name carries the names of the circles before it; eighteen rows still fit
  // the host's 255 characters, nineteen do not.
  const struct {
    size_t rows;
    size_t shortList;  // 0: every list complete, else StdMemo shortened to this size
    int error;         // 0: drawn
  } cases[] = {{18, 0, 0}, {19, 0, 5}, {3, 2, 9}};
  for (const auto& c : cases) {
    SetUp();
    AddOwnBalloon("20101", {0, 0, 0});
    lib().BalloonKind = "BJ";
    for (auto* list : {&lib().StdNo, &lib().StdName, &lib().StdCode, &lib().StdSpec,
                       &lib().StdNum, &lib().StdMemo})
      list->assign(c.rows + 1, std::string());
    for (size_t i = 0; i < c.rows; ++i) lib().StdNo[i] = std::to_string(i + 1);
    if (c.shortList) lib().StdMemo.resize(c.shortList);
    // The whole DXF text serves as the snapshot, so a stray block definition would show up even if
    // no reference to it was inserted.
    const std::string before = kv::dxf::WriteString(doc());
    int raised = 0;
    try {
      MakeStdBalloonBlocks(lib(), {0, 0, 0}, {50, 50, 0}, {50, 50, 0}, "Right", "");
    } catch (const kv::vb::Error& e) {
      raised = e.Number();
    }
    EXPECT_EQ(raised, c.error) << c.rows;
    if (c.error) {
      EXPECT_EQ(kv::dxf::WriteString(doc()), before) << c.rows << " rows: nothing drawn";
    } else {
      EXPECT_EQ(BlockNames("ZnBomBJ").size(), c.rows);
      EXPECT_TRUE(FindRef("ZnBomLineZnBomBJ201001#R"));
    }
    TearDown();
  }
}

TEST_F(BalloonTest, FindAndRemoveUseTheBalloonsOwnLeader) {
  auto first = AddOwnBalloon("20101", {0, 0, 0});
  auto second = AddOwnBalloon("20102", {0, 30, 0});
  // A leader block whose name merely contains the first balloon's name is not its leader.
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomLineZnBomItem201001X");
  doc().ModelSpace()->InsertBlock({5, 5, 0}, "ZnBomLineZnBomItem201001X", 1, 1, 1, 0);
  BlockRefPtr found;
  ASSERT_TRUE(FindBalloon(lib(), "Item", "20101", found));
  EXPECT_EQ(found, first);
  // Part of a code must not match: "2010" begins both codes drawn here.
  EXPECT_FALSE(FindBalloon(lib(), "Item", "2010", found));
  lib().BalloonKind = "Item";
  RemoveBalloon(lib(), first);
  EXPECT_FALSE(doc().GetBlocks().Find("ZnBomItem201001"));
  EXPECT_FALSE(doc().GetBlocks().Find("ZnBomLineZnBomItem201001"));
  EXPECT_TRUE(doc().GetBlocks().Find("ZnBomLineZnBomItem201001X"));
  EXPECT_TRUE(FindRef("ZnBomLineZnBomItem201001X"));
  EXPECT_TRUE(FindRef("ZnBomItem201002"));
  size_t lines = 0;
  for (const auto& e : doc().ModelSpace()->Entities()) lines += e->Kind() == cad::EntityKind::Line;
  EXPECT_EQ(lines, 1u) << "the removed balloon's leader line goes with it";
}

// Codes from the given one onwards move by one; "20102" comes before "20103" and stays. A trailing
// letter is kept, so "20105A" becomes "20106A", while a code with 00 as its last two digits moves
// in the hundreds: "20100A" becomes "20200A" once the start is "20100A" itself.
TEST_F(BalloonTest, CodesFollowingAnInsertedCodeMoveUp) {
  const struct {
    const char* asmCode;
    const char* mode;
    const char* from;
    std::vector<std::string> before, after;
  } cases[] = {
      {"201", "Add", "20103", {"20103", "20109", "20102", "20105A", "20100A"},
       {"20104", "20110", "20102", "20106A", "20100A"}},
      {"201", "Sub", "20105", {"20105", "20107"}, {"20104", "20106"}},
      {"201", "Add", "20100A", {"20100A"}, {"20200A"}},
      {"2", "Sub", "20300", {"20300"}, {"20200"}},
      {"A01", "Add", "A0105", {"A0105"}, {"A0106"}},
      {"A01", "Sub", "A0106", {"A0106", "A0110"}, {"A0105", "A0109"}},
      {"201", "Add", "20199", {"20199"}, {"20200"}},
      {"201&3", "Add", "201/305", {"201/305"}, {"201/306"}},
      {"201&3", "Add", "201/300A", {"201/300A"}, {"201/400A"}},
  };
  for (const auto& c : cases) {
    SetUp();
    lib().AsmCode = c.asmCode;
    std::vector<BlockRefPtr> refs;
    double y = 0;
    for (const auto& code : c.before) refs.push_back(AddOwnBalloon(code, {0, y += 30, 0}));
    ShiftFollowingCodes(lib(), c.mode, c.from);
    for (size_t i = 0; i < refs.size(); ++i)
      EXPECT_EQ(refs[i]->GetAttributes()[0]->TextString(), c.after[i]) << c.asmCode << " " << c.before[i];
    TearDown();
  }
}

// A counter takes the place of the real parts list writer, so the test shows when a new balloon
// asks for a redraw: once a reference to "ZnBomBlock" plus the assembly code stands in the model
// space.
TEST_F(BalloonTest, ThePartsListIsRedrawnOnlyWhenTheDrawingHasOne) {
  int redrawn = 0;
  SetPartsListWriter([&](Lib02Module&) { ++redrawn; });
  AddOwnBalloon("20101", {0, 0, 0});
  EXPECT_EQ(redrawn, 0);
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomBlock201");
  AddOwnBalloon("20102", {0, 30, 0});
  EXPECT_EQ(redrawn, 0) << "a definition alone is no table";
  doc().ModelSpace()->InsertBlock({300, 0, 0}, "ZnBomBlock201", 1, 1, 1, 0);
  AddOwnBalloon("20103", {0, 60, 0});
  EXPECT_EQ(redrawn, 1);
  // Drawing has to work with no writer set, even with a table present. The real writer goes back
  // in afterwards, because the counting lambda refers to a local variable of this test.
  SetPartsListWriter(nullptr);
  AddOwnBalloon("20104", {0, 90, 0});
  InstallPartsListWriter();
}

TEST_F(BalloonTest, LineBreaksAndControlCharactersSurviveTheFile) {
  lib().BalloonKind = "Item";
  lib().BalloonCode = "20101";
  lib().BalloonName = "端盖\n第二行";
  lib().BalloonNum = "1";
  lib().BalloonMat = "45\t钢";
  lib().BalloonWt = " ";
  lib().BalloonMemo = "注\r\n意显示[备件数量]: ";
  lib().BalloonType = "";
  const std::string name = MakeBalloonBlock(lib(), {0, 0, 0}, {20, 20, 0}, "Right", "");
  const auto before = Attributes(*FindRef(name));
  auto back = SavedAndRead();
  for (const auto& e : back->ModelSpace()->Entities()) {
    if (e->Kind() != cad::EntityKind::BlockReference) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (ref->Name() == name) {
      EXPECT_EQ(Attributes(*ref), before);
    }
  }
  // ezdxf reads the file independently of our own reader. If the script gives no output, the list
  // is empty and the search below fails, so a missing Python does not pass unnoticed.
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

// Loads the built library into a registry of its own and not into Registry::Current(), where the
// fixture registers KvCADLib02.BOM itself and would satisfy the check.
TEST(KvCADLib02Library, RegistersTheBillOfMaterialsCommands) {
  kv::com::Registry registry;
  registry.LoadLibrary(KVCADLIB02_FILE);
  ASSERT_TRUE(registry.IsRegistered("KvCADLib02.BOM"));
  std::vector<std::string> members;
  for (const auto& c : registry.Classes())
    if (c.progId == "KvCADLib02.BOM")
      for (const auto& m : c.members) members.push_back(m.name);
  EXPECT_EQ(members, (std::vector<std::string>{"AddItem", "AddWG", "AddBJ", "DelItem", "EditItem",
                                               "EqualY", "EqualX", "WriteBom", "Sms", "WriteDB",
                                               "JoinBom"}));
  ASSERT_TRUE(registry.IsRegistered("KvCADLib02.AsmTool"));
}

}  // namespace
}  // namespace KvCADLib02::testing
