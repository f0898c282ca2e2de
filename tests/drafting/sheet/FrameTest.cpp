// Frames: the width fitting the company name and the hole tables share, the scale list, and
// Frame.InsertFrame's replacement of a drawing's frame (the sizes, zone options and scales as
// a whole run through the host in HostRunTest.cpp).
#include <cmath>
#include <filesystem>
#include <fstream>

#include "drafting/sheet/DrawingScaleList.h"
#include "drafting/sheet/FitTextWidth.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/FrmFrame.h"
#include "platform/cad/Document.h"
#include "platform/os/Shipped.h"
#include "tests/drafting/sheet/SheetFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;

// An empty box has no meaningful corners, so its width is taken as 0. The case with the empty
// string counts on this.
double WidthOf(const cad::TextBase& t) {
  const auto b = t.Extents();
  return b.Empty() ? 0 : b.max.x - b.min.x;
}

TEST(FitTextWidth, NarrowsInStepsUntilBelowTheLimitButNotBelowTheFloor) {
  auto doc = cad::Document::Create();
  auto hz = doc->TextStyles().Add("HZ");
  // With glyphs one height wide the expected widths can be worked by hand: eight glyphs of height
  // 10 at factor 0.7 are 8 x 10 x 0.7 = 56 wide, and at 0.65 they are 52.
  hz->BigFontFile = "HZTXT.shx";  // CJK glyphs one height wide
  const std::string eight = "某某机械有限公司";
  struct Case {
    std::string text;
    double limit;
    double factor;  // after fitting, from 0.7
  } cases[] = {
      {eight, 57, 0.7},         // 56 wide: fits already
      {eight, 56, 0.65},        // exactly the limit is not below it
      {eight, 54, 0.65},        // 52
      {eight + eight + "某某", 54, 0.25},  // 18 glyphs: 45 at 0.25, 54 at 0.3
      {std::string(600, 'W'), 54, 0.05},  // never fits: stays at the floor after 13 steps
      {"", 1, 0.7},             // draws nothing
  };
  for (const auto& c : cases) {
    auto t = doc->ModelSpace()->AddText(c.text, {0, 0, 0}, 10);
    t->SetStyleName("HZ");
    t->SetScaleFactor(0.7);
    FitTextWidth(*t, c.limit);
    EXPECT_NEAR(t->ScaleFactor(), c.factor, 1e-9) << c.text.substr(0, 30) << " limit " << c.limit;
    // A text stopped at the floor may still be wider than its limit, as the 600 letters are, so
    // the width is checked just for the cases that end above it.
    if (c.factor > kMinWidthFactor) {
      EXPECT_LT(WidthOf(*t), c.limit) << c.text.substr(0, 30);
    }
  }
}

// The halves show the rounding: 54 x 0.25 = 13.5 goes up to 14, 54 x 0.75 = 40.5 goes down to 40,
// and 54 x 1.25 = 67.5 goes up to 68. The last three cases lie at and beyond the 16-bit range: 54
// x 606.8 = 32767.2 still gives 32767, and 54 x 700 gives 37800.
TEST(FitTextWidth, ScaledLimitRoundsHalfToEvenWithoutOverflow) {
  const struct {
    double scale, limit;
  } cases[] = {{1, 54}, {0.25, 14}, {0.4, 22}, {0.75, 40}, {1.25, 68}, {3.5, 189},
               {606.8, 32767}, {700, 37800}, {1e6, 54e6}};
  for (const auto& c : cases) EXPECT_EQ(ScaledWidthLimit(54, c.scale), c.limit) << c.scale;
}

// The lookup has no tolerance: 0.4 is found and 0.39999999 is not. A scale outside the list gives
// -1, which is why the scale box of the dialog stays empty for 3.5.
TEST(DrawingScaleList, FindsOnlyExactValues) {
  EXPECT_EQ(DrawingScaleIndex(0.2), 5);
  EXPECT_EQ(DrawingScaleIndex(0.4), 11);
  EXPECT_EQ(DrawingScaleIndex(50), 14);
  for (double none : {0.3, 3.5, 0.0, 0.39999999})
    EXPECT_EQ(DrawingScaleIndex(none), -1) << none;
}

class InsertFrame : public SheetTest {
 protected:
  // An older frame of `name` at the origin (a definition of one line) and a company text.
  void OldFrame(const std::string& name, double dx = 0) {
    // The definition is added once and shared by later calls with the same name. Its single line
    // makes it easy to tell from an installed frame, because Count() is 1.
    auto def = doc->GetBlocks().Find(name);
    if (!def) {
      def = doc->GetBlocks().Add({0, 0, 0}, name);
      def->AddLine({0, 0, 0}, {100, 0, 0});
    }
    doc->ModelSpace()->InsertBlock({dx, 0, 0}, name, 1, 1, 1, 0);
  }
  void CompanyText(const std::string& text) { doc->ModelSpace()->AddText(text, {385, 42.5, 0}, 10); }
  // Keeps the order of References(), which the tests compare as well: a new frame is expected
  // after the ones that stayed.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& r : References()) out.push_back(r->Name());
    return out;
  }
  std::vector<std::string> TextStrings() const {
    std::vector<std::string> out;
    for (const auto& t : Texts()) out.push_back(t->TextString());
    return out;
  }
  // Runs the command with a size chosen and OK clicked. The lines in `more` follow the click,
  // which is the place for the answer to a message box.
  int Insert(const std::string& size, const std::string& more = {}) {
    return Run("Frame.InsertFrame", "dialog FrmFrame\nchoose CboSize " + size + "\nclick CmdOK\n" + more);
  }
  // Whether a definition carries the zone digits along its border.
  bool HasZoneMarks(const std::string& name) const {
    // A text that reads exactly "1" stands for the whole set of zone digits.
    for (const auto& e : *doc->GetBlocks().Item(name))
      if (auto t = std::dynamic_pointer_cast<cad::Text>(e); t && t->TextString() == "1") return true;
    return false;
  }
  // Restores the installed frames after a test broke one.
  void TearDown() override {
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", Root());
    SheetTest::TearDown();
  }
};

TEST_P(InsertFrame, ReplacesTheFirstFrameAndItsCompanyTextWrittenInOtherCase) {
  Setting("单位名称", "Kv Machinery Co.");
  OldFrame("A3");
  OldFrame("A2", 1000);  // a second frame: not looked at
  CompanyText("KV MACHINERY co.");
  CompanyText("Kv Machinery Co.");  // only the first equal text goes
  ASSERT_EQ(Insert("A1"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A2", "A1"}));
  // The two equal strings are not the same pair as before: the capital one went, the second old
  // one stayed, and the new frame brought its own.
  EXPECT_EQ(TextStrings(), (std::vector<std::string>{"Kv Machinery Co.", "Kv Machinery Co."}));
  EXPECT_FALSE(doc->GetBlocks().Find("A3")) << "the old definition goes with its last reference";
  EXPECT_TRUE(HasZoneMarks("A1"));
  const auto frame = References("A1").at(0);
  EXPECT_EQ(frame->Layer(), "OBJ");
  EXPECT_EQ(frame->InsertionPoint(), (cad::Point3{0, 0, 0}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_P(InsertFrame, KeepsADefinitionAnotherFrameStillUsesAndReusesIt) {
  OldFrame("A3");
  OldFrame("A3", 1000);
  // The reference at x = 0 is replaced while the one at 1000 still holds the definition. The new
  // reference therefore gets that definition of one line and the installed A3 is not read into the
  // drawing.
  ASSERT_EQ(Insert("A3"), 0);
  const auto refs = References("A3");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]->InsertionPoint().x, 1000);
  EXPECT_EQ(refs[1]->Definition(), refs[0]->Definition()) << "as the host reuses a definition";
  EXPECT_EQ(refs[1]->Definition()->Count(), 1) << "the older definition, not the file's";
}

TEST_P(InsertFrame, FrameNamesFollowTheThreeShapes) {
  // "A1" counts even when it is not a frame drawing; names of other shapes never count.
  for (const char* other : {"A1x2.5", "A1X3", "a3", "A12", "B3"}) OldFrame(other);
  // Placed after the others on purpose: if one of those names counted as a frame, it would come
  // first and be removed instead of A1.
  OldFrame("A1");
  ASSERT_EQ(Insert("A4"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1x2.5", "A1X3", "a3", "A12", "B3", "A4"}));
  for (const char* name : {"A1", "A3x4", "A1x2W"}) EXPECT_TRUE(IsFrameName(name)) << name;
  // The match is exact in letter case and length, so a capital X, a small w and a doubled W are
  // refused.
  for (const char* name : {"A1x2.5", "A1X3", "AAx3", "A1x3w", "A1x2WW", "A"}) EXPECT_FALSE(IsFrameName(name)) << name;
}

TEST_P(InsertFrame, LengthenedSheetIsNamedByItsFileAndReplacedByTheNextRun) {
  // The size in the dialog and the block name differ: choosing A1x2.5 inserts A1x2W. IsFrameName
  // accepts that shape, so the next run finds the frame and replaces it with its company text,
  // leaving one of each.
  ASSERT_EQ(Insert("A1x2.5"), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"A1x2W"});
  ASSERT_EQ(Insert("A2x2.5"), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"A2x2W"});
  EXPECT_EQ(TextStrings(), std::vector<std::string>{"某某机械有限公司"});
  EXPECT_FALSE(doc->GetBlocks().Find("A1x2W"));
}

TEST_P(InsertFrame, ZoneOptionChoosesTheFolder) {
  // A small n and an empty setting must mean the same as N. Each round replaces the A3 of the
  // round before.
  for (const char* flag : {"N", "n", ""}) {
    Setting("分区标记", flag);
    ASSERT_EQ(Insert("A3"), 0);
    EXPECT_FALSE(HasZoneMarks("A3")) << "zone option \"" << flag << "\"";
  }
  Setting("分区标记", "Y");
  ASSERT_EQ(Insert("A3"), 0);
  EXPECT_TRUE(HasZoneMarks("A3")) << "the old definition went, so the new file is read";
}

// The company text is looked for only together with a frame to replace. Here the equal text stays
// and a second one is added.
TEST_P(InsertFrame, WithoutAFrameNothingIsRemoved) {
  CompanyText("某某机械有限公司");
  ASSERT_EQ(Insert("A3"), 0);
  EXPECT_EQ(TextStrings(), (std::vector<std::string>{"某某机械有限公司", "某某机械有限公司"}));
}

TEST_P(InsertFrame, ScaleBoxShowsTheDrawingScaleOrNothing) {
  const struct {
    // The ratio is turned round for scales below 1: 0.4 is shown as 1 / 0.4 = 2.5, so "2.5:1",
    // while 50 is shown as "1:50".
    double dimscale;
    const char* shown;
  } cases[] = {{1, "1:1"}, {0.4, "2.5:1"}, {0.2, "5:1"}, {50, "1:50"}, {3.5, ""}};
  for (const auto& c : cases) {
    doc->SetVariable("DIMSCALE", kv::vb::Variant(c.dimscale));
    // Starts as "?" so that a step that never ran cannot pass for the empty text expected at 3.5.
    std::string shown = "?", size = "?";
    bool enabled = true;
    ASSERT_EQ(RunSteps("Frame.InsertFrame", {[&](kv::forms::Form& f) {
                         auto& dlg = static_cast<FrmFrame&>(f);
                         shown = dlg.CboBL.Text();
                         enabled = dlg.CboBL.Enabled();
                         size = dlg.CboSize.Text();
                         f.CloseBox();
                       }}),
              0);
    EXPECT_EQ(shown, c.shown) << c.dimscale;
    EXPECT_FALSE(enabled);
    EXPECT_EQ(size, "A3");
  }
  EXPECT_TRUE(References().empty()) << "closing the dialog inserts nothing";
}

// What a frame needs is read first: a failure is said and the drawing stays as it was.
TEST_P(InsertFrame, MissingOrUnreadableFrameOrCompanyChangesNothing) {
  const fs::path folder = Root() / "KvCAD" / "图框" / "无分区";
  const struct {
    const char* what;
    // Breaks one thing after the good insertion below has run. The two file cases also set the
    // zone option to N, because the file they damage lies in the folder without zones.
    std::function<void()> arrange;
    const char* size;
    const char* inMessage;
  } cases[] = {
      {"frame file missing", [&] {
         Setting("分区标记", "N");
         fs::remove(folder / "A3.dxf");
       }, "A3",
       "A3.dxf"},
      {"frame file not a drawing", [&] {
         Setting("分区标记", "N");
         // The stream is a temporary, closed at the end of the statement, so the broken file is
         // complete on disk before the command reads it.
         std::ofstream(folder / "A4.dxf") << "not a drawing\n";
       },
       "A4", "line"},
      {"company name missing", [&] { RemoveSetting("单位名称"); }, "A2", "单位名称"},
      {"company name too long", [&] { Setting("单位名称", std::string(50, 'K')); }, "A2", "单位名称"},
      {"drawing scale zero", [&] { doc->SetVariable("DIMSCALE", kv::vb::Variant(0.0)); }, "A2", "DIMSCALE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Setting("分区标记", "Y");
    Setting("单位名称", "某某机械有限公司");
    doc->SetVariable("DIMSCALE", kv::vb::Variant(1.0));
    // A good frame goes in first, so that there is a reference, a company text and a definition
    // which a run that gave up halfway could have lost.
    ASSERT_EQ(Insert("A1"), 0);
    const auto names = Names();
    const auto texts = TextStrings();
    const auto blocks = BlockNames();
    // Leaves the transcript empty, so that the single message counted below belongs to the failing
    // run.
    ClearTranscript();
    c.arrange();
    // The result is still 0: the command reports the failure in a message box, which the script
    // answers, and not through its exit code.
    EXPECT_EQ(Insert(c.size, "answer ok\n"), 0);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("出错信息|", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(c.inMessage), std::string::npos) << messages[0];
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(TextStrings(), texts);
    EXPECT_EQ(BlockNames(), blocks);
    // The next round begins with a good insertion, so the damaged files are put back here.
    // TearDown does the same for a round that an ASSERT cut short.
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", Root());
  }
}

KV_SHEET_LOCAL_ONLY(InsertFrame);

}  // namespace
}  // namespace KvCADLib02::testing
