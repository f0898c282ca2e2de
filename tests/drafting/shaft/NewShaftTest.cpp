// The stepped shaft, the line pick the edits share and the ordering of a contour pair.
#include "drafting/shaft/Shaft.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "tests/drafting/shaft/ShaftFixture.h"

namespace KvCADLib02::testing {
namespace {

using Shafts = ShaftTest;

// The twelve step lines of (40, 30), (60, 50), (30, 40) from the origin.
std::vector<Shape> ThreeSteps() {
  // Each step contributes four lines: left edge, upper contour, lower contour and right edge. A
  // step starts where the previous one ends and reaches half its diameter either side of the axis,
  // so (60, 50) spans X 40 to 100 at Y ±25. Neighbours both draw their edge at a shoulder, hence
  // one line to ±15 and another to ±25 at X 40.
  return {L(0, -15, 0, 15, "OBJ"),     L(0, 15, 40, 15, "OBJ"),      L(0, -15, 40, -15, "OBJ"),
          L(40, -15, 40, 15, "OBJ"),   L(40, -25, 40, 25, "OBJ"),    L(40, 25, 100, 25, "OBJ"),
          L(40, -25, 100, -25, "OBJ"), L(100, -25, 100, 25, "OBJ"),  L(100, -20, 100, 20, "OBJ"),
          L(100, 20, 130, 20, "OBJ"),  L(100, -20, 130, -20, "OBJ"), L(130, -20, 130, 20, "OBJ")};
}

TEST_F(Shafts, ThreeStepsDrawTheOutlineTheCentreLineAndTheEndView) {
  Run("Shaft.NewShaft",
      {Pt(0, 0), Str("40"), Real(30), Str("60"), Real(50), Str("30"), Real(40), Enter()});
  auto want = ThreeSteps();
  // The centre line overhangs the shaft by 1.5 at both ends, from 0 - 1.5 to 130 + 1.5.
  want.push_back(L(-1.5, 0, 131.5, 0, "CEN"));
  // The end view is centred at X 175: shaft end 130, plus the largest radius 25, plus a gap of 20.
  // Its centre lines reach 25 + 1.5 from that centre. The 40 step has no circle because the 50
  // step in front hides it.
  want.push_back({"circle", "OBJ", {175, 0, 15}, {}});
  want.push_back({"circle", "OBJ", {175, 0, 25}, {}});
  want.push_back(L(148.5, 0, 201.5, 0, "CEN"));
  want.push_back(L(175, -26.5, 175, 26.5, "CEN"));
  EXPECT_TRUE(SameShapes(want, Drawn()));
  EXPECT_EQ(Doc().GetVariable("LTSCALE").AsDouble(), 1.0);
  EXPECT_EQ(Doc().Layers().Item("CEN")->Linetype(), "CENTER");
  // Three steps ask for a length four times, since the last length prompt is the one Enter closes.
  const std::vector<std::string> prompts{
      "\r\n请输入轴段左侧中心插入点：", "\r指定当前轴段长度（按<回车>退出）：",
      "\r指定当前轴段直径：",           "\r指定当前轴段长度（按<回车>退出）：",
      "\r指定当前轴段直径：",           "\r指定当前轴段长度（按<回车>退出）：",
      "\r指定当前轴段直径：",           "\r指定当前轴段长度（按<回车>退出）："};
  EXPECT_EQ(Prompts(), prompts);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Shafts, EndingTheLengthPromptDecidesWhatIsDrawn) {
  struct Case {
    const char* name;
    std::vector<InputAnswer> answers;
    size_t entities;  // 12 step lines, the centre line, 2 circles, 2 end-view centre lines
  };
  // Enter, space or a non-numeric word at a length prompt finishes the shaft, so two steps give 8
  // contour lines plus the centre line, two circles and two end-view centre lines. Esc abandons
  // the finish: the four lines of the completed step stay, without centre line or end view.
  const std::vector<Case> cases{
      {"Enter at once draws nothing", {Pt(0, 0), Enter()}, 0},
      {"space at once draws nothing", {Pt(0, 0), InputAnswer::Ending(kv::cad::InputEnd::Space)}, 0},
      {"a word after two steps closes as Enter does",
       {Pt(0, 0), Str("40"), Real(30), Str("60"), Real(50), Str("abc")},
       8 + 1 + 2 + 2},
      {"Esc at the second diameter keeps the first step only",
       {Pt(0, 0), Str("40"), Real(30), Str("60"), Esc()},
       4},
      {"Esc at the second length keeps the first step only",
       {Pt(0, 0), Str("40"), Real(30), Esc()},
       4},
      {"Esc at the start point draws nothing", {Esc()}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already called SetUp once and will call TearDown once more after the
    // body, so the fixture must bear repeated calls. The extra pair gives every case an empty
    // drawing.
    SetUp();
    Run("Shaft.NewShaft", c.answers);
    EXPECT_EQ(Drawn().size(), c.entities);
    EXPECT_TRUE(Messages().empty());
    TearDown();
  }
}

TEST_F(Shafts, TheEndViewShowsTheDiametersSeenFromTheLeft) {
  struct Case {
    std::vector<double> diameters;
    std::vector<double> radii;
  };
  // A circle appears when no earlier step has a larger diameter. In 20, 40, 30, 60 the 30 is
  // hidden behind the 40, leaving radii 10, 20 and 30. An equal diameter is not hidden, so 50, 50
  // yields the same circle twice.
  const std::vector<Case> cases{{{30, 50, 40}, {15, 25}},
                                {{60, 50, 40}, {30}},
                                {{50, 50}, {25, 25}},
                                {{20, 40, 30, 60}, {10, 20, 30}}};
  for (const auto& c : cases) {
    SetUp();
    std::vector<InputAnswer> answers{Pt(0, 0)};
    for (double d : c.diameters) {
      answers.push_back(Str("10"));
      answers.push_back(Real(d));
    }
    answers.push_back(Enter());
    Run("Shaft.NewShaft", answers);
    std::vector<double> radii;
    for (const auto& s : Drawn())
      if (s.kind == "circle") radii.push_back(s.v[2]);
    EXPECT_EQ(radii, c.radii) << "diameters " << ::testing::PrintToString(c.diameters);
    TearDown();
  }
}

TEST_F(Shafts, DimScaleTwoDoublesTheOverhangsAndTheGapOnly) {
  Doc().SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  // With the scale at 2 the overhang becomes 3 (10 - 3 = 7, 50 + 3 = 53) and the gap 40, which
  // puts the end view at 50 + 15 + 40 = 105. Length 40 and radius 15 stay unscaled.
  Run("Shaft.NewShaft", {Pt(10, 5), Str("40"), Real(30), Enter()});
  const std::vector<Shape> want{L(10, -10, 10, 20, "OBJ"),  L(10, 20, 50, 20, "OBJ"),
                                L(10, -10, 50, -10, "OBJ"), L(50, -10, 50, 20, "OBJ"),
                                L(7, 5, 53, 5, "CEN"),      {"circle", "OBJ", {105, 5, 15}, {}},
                                L(87, 5, 123, 5, "CEN"),    L(105, -13, 105, 23, "CEN")};
  EXPECT_TRUE(SameShapes(want, Drawn()));
  EXPECT_EQ(Doc().GetVariable("LTSCALE").AsDouble(), 2.0);
}

TEST(PlainNumber, TakesPlainDecimalsWithSignAndExponentOnly) {
  // The whole text must be a number: a leading blank, a unit or a thousands comma refuses it. An
  // exponent without digits and a value too large for a double, such as 1e999, also give no
  // result.
  const std::vector<std::pair<const char*, std::optional<double>>> cases{
      {"40", 40},    {"+5", 5},        {"-5", -5},   {".5", 0.5}, {"5.", 5},
      {"1e1", 10},   {"2.5E-1", 0.25}, {"0", 0},     {"", {}},    {"abc", {}},
      {"1,000", {}}, {"5mm", {}},      {"&H10", {}}, {"1e", {}},  {"--5", {}},
      {"1e999", {}}, {" 5", {}},       {".", {}},    {"+", {}},   {"nan", {}}};
  for (const auto& [text, want] : cases) EXPECT_EQ(PlainNumber(text), want) << "\"" << text << "\"";
}

TEST_F(Shafts, ALinePickGivesItsDirectionAndOrderedEnds) {
  struct Case {
    Point3 a, b;
    const char* dir;  // "" refused as slanted
    Point3 start, end;
  };
  // Ends come back by rising X for "H" and rising Y for "V", whichever way the line was drawn. A
  // deviation of 0.000005 still counts as straight and 0.00002 does not. A line of zero length
  // satisfies both directions and is reported as "H".
  const std::vector<Case> cases{
      {{10, 5, 0}, {0, 5, 0}, "H", {0, 5, 0}, {10, 5, 0}},
      {{3, 8, 0}, {3, 2, 0}, "V", {3, 2, 0}, {3, 8, 0}},
      {{0, 0, 0}, {10, 0.000005, 0}, "H", {0, 0, 0}, {10, 0.000005, 0}},
      {{0, 0, 0}, {10, 0.00002, 0}, "", {}, {}},
      {{4, 4, 0}, {4, 4, 0}, "H", {4, 4, 0}, {4, 4, 0}},
      {{7, 1, 0}, {7.000005, 9, 0}, "V", {7, 1, 0}, {7.000005, 9, 0}},
  };
  for (const auto& c : cases) {
    auto line = AddLine(c.a, c.b, "A");
    // Only the slanted line raises a message box, so only its script holds an answer. The AtEnd
    // check below then shows that the box really came up and used it.
    kv::forms::Script script(*c.dir ? "" : "answer ok\n");
    kv::forms::ScriptDriver driver(script);
    kv::forms::DriverScope scope(driver, &transcript);
    std::shared_ptr<kv::cad::Line> picked;
    Point3 s{-1, -1, -1}, e{-1, -1, -1};
    std::string layer, dir = "x";
    bool failed = false;
    PickShaftLine(line, picked, s, e, layer, dir, failed);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(failed, !*c.dir);
    EXPECT_EQ(picked, line);
    EXPECT_EQ(layer, "A");
    EXPECT_TRUE(line->Highlighted());
    if (*c.dir) {
      EXPECT_EQ(s, c.start);
      EXPECT_EQ(e, c.end);
    }
    EXPECT_TRUE(script.AtEnd());
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 选择对象有误，请重新选择！"});
}

TEST_F(Shafts, APickOfAnotherKindIsRefusedAndLeavesTheOutputsAlone) {
  auto circle = Model().AddCircle({0, 0, 0}, 5);
  kv::forms::Script script("answer ok\n");
  kv::forms::ScriptDriver driver(script);
  kv::forms::DriverScope scope(driver, &transcript);
  std::shared_ptr<kv::cad::Line> picked;
  Point3 s{1, 2, 3}, e{4, 5, 6};
  std::string layer = "kept", dir = "H";
  bool failed = false;
  PickShaftLine(circle, picked, s, e, layer, dir, failed);
  EXPECT_TRUE(failed);
  // The direction is the one output a refusal resets, to an empty string. The start point and
  // layer keep the values set above.
  EXPECT_EQ(dir, "");
  EXPECT_EQ(picked, nullptr);
  EXPECT_EQ(s, (Point3{1, 2, 3}));
  EXPECT_EQ(layer, "kept");
  EXPECT_FALSE(circle->Highlighted());
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 选择对象只能为直线，请重新选择！"});
}

TEST(ContourPair, TheUpperOrRightLineComesFirstWithItsOwnLayer) {
  struct Case {
    const char* name;
    const char* dir;
    double first, second;  // Y of "H" lines, X of "V" lines, in pick order
    bool exchanged;
  };
  // The exchange happens only when the second line is strictly higher, or strictly further right,
  // so equal positions keep the pick order. The layer names mark which line is which after the
  // call.
  const std::vector<Case> cases{
      {"H upper first", "H", 15, -15, false}, {"H lower first", "H", -15, 15, true},
      {"H same height", "H", 3, 3, false},    {"V right first", "V", 20, -20, false},
      {"V left first", "V", -20, 20, true},   {"V same place", "V", 7, 7, false}};
  for (const auto& c : cases) {
    auto line = [&](double at, const char* layer) {
      ShaftLine l;
      l.dir = c.dir;
      l.layer = layer;
      l.S = *c.dir == 'H' ? Point3{0, at, 0} : Point3{at, 0, 0};
      l.E = *c.dir == 'H' ? Point3{40, at, 0} : Point3{at, 40, 0};
      return l;
    };
    ShaftLine l1 = line(c.first, "FIRST"), l2 = line(c.second, "SECOND");
    OrderContourPair(l1, l2);
    EXPECT_EQ(l1.layer, c.exchanged ? "SECOND" : "FIRST") << c.name;
    const double at1 = *c.dir == 'H' ? l1.S.y : l1.S.x;
    EXPECT_EQ(at1, c.exchanged ? c.second : c.first) << c.name;
    EXPECT_EQ(l2.layer, c.exchanged ? "FIRST" : "SECOND") << c.name;
  }
}

}  // namespace
}  // namespace KvCADLib02::testing
