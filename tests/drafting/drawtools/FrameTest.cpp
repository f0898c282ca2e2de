// The command frame's rules: symbol block names, selection sets that never outlive their
// command, text widths, and the values worked out from texts.
#include <cmath>
#include <numbers>

#include "DrawToolFixture.h"
#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/Rules.h"
#include "platform/os/Clock.h"
#include "platform/vb/DateTime.h"

namespace KvCADLib02::testing {
namespace {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

// The fields h, m and s give the time of day for the new name, and existing lists the blocks
// already in the drawing.
struct NameCase {
  const char* what;
  std::vector<std::string> existing;
  const char* word;
  int h, m, s;
  const char* expected;
};

// A name is the time as six digits, the word, and a number padded to three digits, one above the
// highest in use: 007 and 003 lead to 008. An existing name counts when six digits come before the
// exact word and nothing but digits after it. The last case shows a further check: 005 would
// follow 004, but 010203ZNTOL005 differs from that name only in case, so the number moves on to
// 006.
const NameCase kNameCases[] = {
    {"no block of the word", {}, "ZnBenchMark", 9, 5, 7, "090507ZnBenchMark001"},
    {"one earlier block", {"120000ZnBenchMark001"}, "ZnBenchMark", 9, 5, 7, "090507ZnBenchMark002"},
    {"largest number whatever the stamp", {"101010ZnBenchMark007", "235959ZnBenchMark003"},
     "ZnBenchMark", 0, 0, 1, "000001ZnBenchMark008"},
    {"same at another time", {"101010ZnBenchMark007", "235959ZnBenchMark003"}, "ZnBenchMark", 23, 59,
     59, "235959ZnBenchMark008"},
    {"the word alone and short names skipped", {"ZnBenchMark", "ZnBenchMark99", "1ZnBenchMark050"},
     "ZnBenchMark", 1, 2, 3, "010203ZnBenchMark001"},
    {"tails that are no number skipped", {"101010ZnBenchMarkABC", "101010ZnBenchMark0x9", "abcdefZnBenchMark040"},
     "ZnBenchMark", 1, 2, 3, "010203ZnBenchMark001"},
    {"other words not counted", {"101010ZnTol005", "101010ZnScrewHole044"}, "ZnBenchMark", 1, 2, 3,
     "010203ZnBenchMark001"},
    {"the word is case-sensitive", {"101010znbenchmark005"}, "ZnBenchMark", 1, 2, 3,
     "010203ZnBenchMark001"},
    {"999 goes on to 1000", {"101010ZnTol999"}, "ZnTol", 1, 2, 3, "010203ZnTol1000"},
    {"1000 goes on to 1001", {"101010ZnTol999", "101011ZnTol1000"}, "ZnTol", 1, 2, 3, "010203ZnTol1001"},
    {"letters after the digits", {"010203ZnTol001x"}, "ZnTol", 1, 2, 3, "010203ZnTol001"},
    {"a foreign name that would be the next one", {"101010ZnTol004", "010203ZNTOL005"}, "ZnTol", 1, 2, 3,
     "010203ZnTol006"},
};

TEST(SymbolBlockNames, FollowTheRunningNumberOfTheWord) {
  for (const auto& c : kNameCases) {
    auto doc = cad::Document::Create();
    for (const auto& n : c.existing) doc->GetBlocks().Add({0, 0, 0}, n);
    // The date is arbitrary, since the expected names contain the time alone.
    const vb::Date now = vb::MakeDate({2024, 5, 6, c.h, c.m, c.s});
    EXPECT_EQ(SymbolBlockName(doc->GetBlocks(), c.word, now), c.expected) << c.what;
  }
}

TEST(SymbolBlockNames, TakeTheTimeFromTheClock) {
  kv::os::FixedClock clock(vb::MakeDate({2024, 5, 6, 14, 3, 9}));
  auto doc = cad::Document::Create();
  EXPECT_EQ(SymbolBlockName(doc->GetBlocks(), "ZnTol"), "140309ZnTol001");
}

// A SymbolBlock that goes out of scope without a successful Insert must take its definition and
// any half-made reference with it. The clock is fixed, so the second build getting number 001
// again also shows that the first left nothing to count.
TEST(SymbolBlocks, KeepNothingOfAFailedBuild) {
  auto doc = cad::Document::Create();
  kv::os::FixedClock clock(vb::MakeDate({2024, 5, 6, 8, 0, 0}));
  EXPECT_THROW(
      {
        SymbolBlock symbol(*doc, "ZnTol", {0, 0, 0});
        symbol.Definition().AddLine({0, 0, 0}, {1, 0, 0});
        // a layer the drawing lacks: the reference is refused after it was made
        symbol.Insert({5, 5, 0}, 1, "NO SUCH LAYER", 0);
      },
      vb::Error);
  EXPECT_FALSE(doc->GetBlocks().Find("080000ZnTol001"));
  EXPECT_EQ(doc->ModelSpace()->Count(), 0);
  {
    SymbolBlock symbol(*doc, "ZnTol", {0, 0, 0});
    symbol.Definition().AddLine({0, 0, 0}, {1, 0, 0});
    auto ref = symbol.Insert({5, 5, 0}, 2, "0", std::numbers::pi / 2);
    EXPECT_NEAR(ref->Rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(ref->XScaleFactor(), 2);
  }
  // After a successful Insert the definition outlives the SymbolBlock that built it.
  EXPECT_TRUE(doc->GetBlocks().Find("080000ZnTol001"));
}

// The count of 1 shows that the stale set was replaced rather than joined by another. The throw
// then checks that stack unwinding removes the new set too.
TEST(NamedSelections, ReplaceAStaleSetAndGoOnEveryPath) {
  auto doc = cad::Document::Create();
  doc->SelectionSets().Add("KvCLine");  // left behind by an earlier failure
  try {
    NamedSelection sel(*doc, "KvCLine");
    EXPECT_EQ(doc->SelectionSets().Count(), 1);
    throw vb::Error(5, "a failure inside the command");
  } catch (const vb::Error&) {
  }
  EXPECT_FALSE(doc->SelectionSets().Find("KvCLine"));
}

// The expected width comes from a text built here with the same height and scale factor. That text
// is the one entity left at the end, so a higher count would mean the measuring text remained. An
// empty string measures 0.
TEST(TextWidths, AreMeasuredByATemporaryTextThatGoes) {
  auto doc = cad::Document::Create();
  auto& ms = *doc->ModelSpace();
  const double w = MeasureTextWidth(ms, "H7", {3, 4, 0}, 2.5, 0.7);
  auto text = ms.AddText("H7", {3, 4, 0}, 2.5);
  text->SetScaleFactor(0.7);
  cad::Point3 lo, hi;
  text->GetBoundingBox(lo, hi);
  EXPECT_DOUBLE_EQ(w, hi.x - lo.x);
  EXPECT_GT(w, 0);
  EXPECT_EQ(ms.Count(), 1) << "the measuring text stayed";
  EXPECT_EQ(MeasureTextWidth(ms, "", {0, 0, 0}, 2.5, 0.7), 0);
}

// The quarter arc is 15.70796 long. DIMDEC sets the decimals up to a limit of three, so 6 still
// gives 15.708. Trailing zeros and a bare point are dropped, and a half rounds up: 12.5 becomes 13
// at DIMDEC 0.
TEST(ArcLengthTexts, FollowDimdec) {
  const double quarter = 10 * std::numbers::pi / 2;
  const struct {
    double length;
    int dimdec;
    const char* text;
  } cases[] = {{quarter, 2, "15.71"}, {quarter, 0, "16"},  {quarter, 6, "15.708"}, {quarter, 1, "15.7"},
               {quarter, 3, "15.708"}, {12, 2, "12"},      {12, 0, "12"},        {12.5, 0, "13"},
               {12.5, 4, "12.5"},     {0.0004, 3, "0"}};
  for (const auto& c : cases)
    EXPECT_EQ(ArcLengthText(c.length, c.dimdec), c.text) << c.length << " at DIMDEC " << c.dimdec;
}

// %%d is AutoCAD's text code for the degree sign. A sign followed by more text, as in 45°x2, stays
// as typed.
TEST(ChamferNotes, TurnOnlyATrailingDegreeSign) {
  const struct {
    const char* typed;
    const char* note;
  } cases[] = {{"5x45°", "5x45%%d"}, {"1x45°", "1x45%%d"}, {"C2", "C2"},
               {"2×45°", "2×45%%d"}, {"45°x2", "45°x2"},   {"°", "%%d"}};
  for (const auto& c : cases) EXPECT_EQ(ChamferNote(c.typed), c.note) << c.typed;
}

// Digits past DIMDEC are cut, so 25.4999 gives 25.49. Zeros left at the end go, but the point
// stays if the value had a fraction: 25.0004 at two places becomes "25.", while 25 stays "25".
TEST(MeasurementTexts, AreCutToDimdecNotRounded) {
  const struct {
    double m;
    int dimdec;
    const char* text;
  } cases[] = {{25.4999, 2, "25.49"}, {25.5003, 2, "25.5"}, {25.0004, 2, "25."},
               {25, 2, "25"},         {12.7, 0, "12."},     {30, 0, "30"},
               {0.125, 4, "0.125"},   {99.99, 1, "99.9"}};
  for (const auto& c : cases) EXPECT_EQ(CutMeasurement(c.m, c.dimdec), c.text) << c.m;
}

// Precision is the larger count of decimals in the two texts, at most 5, and also 5 when neither
// has any. Full height applies when the texts match apart from the lower one's minus sign, or when
// both are 0; +0.02 with -0.02 therefore gets the reduced 0.7. The lower limit changes sign, as
// AutoCAD stores a minus tolerance as a positive number: -0.041 becomes 0.041 and 0.013 becomes
// -0.013.
TEST(ToleranceDerivation, GivesPrecisionZerosHeightAndSign) {
  const struct {
    const char* upper;
    const char* lower;
    int precision;
    bool zeros;
    double height;
    const char* lowerText;
    double lowerValue;
  } cases[] = {
      {"0.021", "0", 3, true, 0.7, "0", 0},
      {"0", "0", 5, true, 1, "0", 0},
      {"1", "-1", 5, false, 1, "1", 1},
      {"0.123456", "0", 5, true, 0.7, "0", 0},
      {"-0.020", "-0.041", 3, false, 0.7, "0.041", 0.041},
      {"0.02", "-0.02", 2, false, 1, "0.02", 0.02},
      {"+0.02", "-0.02", 2, false, 0.7, "0.02", 0.02},
      {"0.013", "0.013", 3, false, 0.7, "-0.013", -0.013},
      {"0.010", "-0.010", 3, false, 1, "0.010", 0.010},
      {"0.0065", "-0.0065", 4, false, 1, "0.0065", 0.0065},
      {"0.1", "-0.05", 2, false, 0.7, "0.05", 0.05},
  };
  for (const auto& c : cases) {
    const auto s = DeriveTolerance(c.upper, c.lower, 0.7);
    EXPECT_EQ(s.precision, c.precision) << c.upper << " " << c.lower;
    EXPECT_EQ(s.suppressZeros, c.zeros) << c.upper << " " << c.lower;
    EXPECT_DOUBLE_EQ(s.heightScale, c.height) << c.upper << " " << c.lower;
    EXPECT_EQ(s.upper, c.upper);
    EXPECT_EQ(s.lower, c.lowerText) << c.upper << " " << c.lower;
    EXPECT_DOUBLE_EQ(s.lowerValue, c.lowerValue) << c.upper << " " << c.lower;
  }
  // An empty limit, a limit that is no number and a height scale of 0 each raise an error instead
  // of giving a result.
  EXPECT_THROW(DeriveTolerance("", "0", 0.7), vb::Error);
  EXPECT_THROW(DeriveTolerance("0.02", "abc", 0.7), vb::Error);
  EXPECT_THROW(DeriveTolerance("0.02", "0", 0), vb::Error);
}

}  // namespace
}  // namespace KvCADLib02::testing
