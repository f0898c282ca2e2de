// Centre lines, section and view symbols, datum symbols, arc lengths, the diameter prefix,
// chamfer notes and fit annotations, worked as a draughtsman would.
#include <cmath>
#include <numbers>

#include "DrawToolFixture.h"
#include "drafting/drawtools/FrmAsmTol.h"
#include "platform/os/Clock.h"
#include "platform/vb/DateTime.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;
using cad::Point3;

// Compares the coordinates one by one, so a failure shows which is off. An angle built from
// 3.14159 is wrong by about 2.7e-6, which moves a point 20 units away by about 5e-5 and still fits
// the default tolerance.
void ExpectNear(const Point3& a, const Point3& b, const std::string& what, double tol = 1e-4) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

using Symbols = DrawToolTest;

// ---- centre lines

TEST_F(Symbols, CentreLinesCrossCirclesAndArcsAndFollowEllipseAxes) {
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  auto circle = ms().AddCircle({0, 0, 5}, 10);
  auto arc = ms().AddArc({100, 0, 0}, 4, 0, 1);
  auto ellipse = ms().AddEllipse({200, 0, 7}, {0, 20, 0}, 0.5);
  ellipse->SetEndParameter(std::numbers::pi);  // an elliptical arc: the whole axes all the same
  auto other = ms().AddLine({0, 50, 0}, {10, 50, 0});
  Run("CreateCenLine", "select " + Ref(*circle) + " " + Ref(*arc) + " " + Ref(*ellipse) + " " +
                           Ref(*other) + "\n");
  const auto lines = All<cad::Line>();
  // The line drawn above comes first, then two centre lines each for circle, arc and ellipse: 1 +
  // 3 × 2 = 7. That is why the loop reads lines[i + 1].
  ASSERT_EQ(lines.size(), 7u);
  // At DIMSCALE 2 each centre line runs 3 past the outline: 10 + 3 = 13 for the circle, 4 + 3 = 7
  // for the arc, 20 + 3 = 23 along the ellipse's long axis and 20 × 0.5 + 3 = 13 along the short
  // one. The circle's lines keep its height of 5, the ellipse's lie at 0.
  const struct {
    Point3 a, b;
  } expected[] = {{{-13, 0, 5}, {13, 0, 5}},       {{0, -13, 5}, {0, 13, 5}},
                  {{93, 0, 0}, {107, 0, 0}},       {{100, -7, 0}, {100, 7, 0}},
                  {{200, -23, 0}, {200, 23, 0}},   {{213, 0, 0}, {187, 0, 0}}};
  for (size_t i = 0; i < 6; ++i) {
    const auto& l = *lines[i + 1];
    ExpectNear(l.StartPoint(), expected[i].a, "line " + std::to_string(i));
    ExpectNear(l.EndPoint(), expected[i].b, "line " + std::to_string(i));
    EXPECT_EQ(l.Layer(), "CEN");
    // 256 is the ByLayer colour, so the lines show colour 1 from CEN.
    EXPECT_EQ(l.Color(), 256);
  }
  EXPECT_NEAR(lines[1]->Length(), 26, 1e-9) << "radius 10 at DIMSCALE 2";
  EXPECT_DOUBLE_EQ(doc().GetVariable("LTSCALE").AsDouble(), 2);
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "layer_used.CEN=6"));
  EXPECT_TRUE(Has(facts, "layer.CEN=1|CENTER|1|0|0"));
}

TEST_F(Symbols, CentreLinesOfNothingLeaveTheLinetypeScale) {
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  auto line = ms().AddLine({0, 0, 0}, {1, 0, 0});
  Run("CreateCenLine", "select " + Ref(*line) + "\n");
  // LTSCALE affects the whole drawing, so it may take the DIMSCALE value 2 only when centre lines
  // are really drawn. The layer is made either way.
  EXPECT_DOUBLE_EQ(doc().GetVariable("LTSCALE").AsDouble(), 1);
  EXPECT_TRUE(doc().Layers().Find("CEN"));
  EXPECT_EQ(ms().Count(), 1);
}

// ---- section symbols

std::vector<Point3> Points(const cad::Polyline2d& p) {
  std::vector<Point3> out;
  for (const auto& v : p.Vertices()) out.push_back(v.point);
  return out;
}

TEST_F(Symbols, SectionAlongAThreePointPath) {
  // Three points make the path, the right click ends it and the last point gives the side the
  // arrows face. Going down from (10,0) to (10,-10), the point (20,-10) is on the left; left of
  // the first segment, which runs right, is up.
  Run("DrawSection",
      "dialog FrmHatchSym\nclick CmdOK\npoint 0,0\npoint 10,0\npoint 10,-10\nrightclick\npoint 20,-10\n");
  const auto pl = All<cad::Polyline2d>();
  // two strokes per segment, an arrow at each end of the path
  ASSERT_EQ(pl.size(), 6u);
  // A stroke reaches 5 in from each end of a segment. This segment is 10 long, so the strokes from
  // P0 and P1 meet at (5,0).
  ExpectNear(Points(*pl[0])[1], {5, 0, 0}, "stroke at P0");
  ExpectNear(Points(*pl[1])[1], {5, 0, 0}, "stroke at P1");
  const auto start = Points(*pl[2]);
  ExpectNear(start[2], {0, 10, 0}, "the start arrow points up");
  ExpectNear(Points(*pl[3])[1], {10, -5, 0}, "stroke at P1 along the second segment");
  ExpectNear(Points(*pl[4])[1], {10, -5, 0}, "stroke at P2");
  ExpectNear(Points(*pl[5])[2], {20, -10, 0}, "the end arrow points right");
  double sw, ew;
  pl[0]->GetWidth(0, sw, ew);
  EXPECT_DOUBLE_EQ(sw, 0.5);
  // Segment 1 of the arrow is its head, narrowing from 1.5 to a point.
  pl[2]->GetWidth(1, sw, ew);
  EXPECT_DOUBLE_EQ(sw, 1.5);
  EXPECT_DOUBLE_EQ(ew, 0);
  const auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 2u);
  ExpectNear(texts[0]->InsertionPoint(), {2, 2, 0}, "first letter");
  // The second letter stands 2 to the right of P2, with its base 2 plus the letter height below
  // it: -10 - 5 - 2 = -17.
  ExpectNear(texts[1]->InsertionPoint(), {12, -17, 0}, "second letter");
  EXPECT_DOUBLE_EQ(texts[0]->Height(), 5);
  for (const auto& e : ms().Entities()) {
    EXPECT_EQ(e->Layer(), "CHN");
    EXPECT_EQ(e->Color(), 256);
  }
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "modelspace.POLYLINE=6"));
}

TEST_F(Symbols, SectionOfTwoPointsAndItsLettersAtAnyScale) {
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  Run("DrawSection",
      "dialog FrmHatchSym\nset CboSym B\nchoose CboTxtSize 3.5\nclick CmdOK\npoint 0,0\npoint 40,0\n"
      "enter\npoint 20,-30\n");
  const auto pl = All<cad::Polyline2d>();
  ASSERT_EQ(pl.size(), 4u);
  // The side point (20,-30) lies below the path, so the arrows turn down, and their length of 10
  // grows to 20 with DIMSCALE 2.
  ExpectNear(Points(*pl[2])[2], {0, -20, 0}, "both arrows point down");
  ExpectNear(Points(*pl[3])[2], {40, -20, 0}, "end arrow");
  const auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->TextString(), "B");
  EXPECT_DOUBLE_EQ(texts[0]->Height(), 3.5) << "letters keep their height";
  // The typed height is not scaled but the offsets are: a letter 0.7 × 3.5 = 2.45 wide plus a
  // margin of 2, times 2, puts the first letter 8.9 left of P0.
  ExpectNear(texts[0]->InsertionPoint(), {-(0.7 * 3.5 + 2) * 2, 4, 0}, "left of P0, above");
  ExpectNear(texts[1]->InsertionPoint(), {44, 4, 0}, "right of the end, above");
}

TEST_F(Symbols, SectionEndsWithoutDrawingOrReachesTheHost) {
  // Esc reaches the host only at the first point; once the path has begun, ending early is quiet.
  // A path of one point draws nothing. A height of 0 or x brings a message and leaves the dialog
  // open, so the script has to close it.
  const struct {
    const char* script;
    bool raised;
  } cases[] = {
      {"dialog FrmHatchSym\nclick CmdOK\npoint 0,0\nrightclick\n", false},
      {"dialog FrmHatchSym\nclick CmdOK\npoint 0,0\npoint 10,0\nesc\nesc\n", false},
      {"dialog FrmHatchSym\nclick CmdCancel\n", false},
      {"dialog FrmHatchSym\nclick CmdOK\nesc\n", true},
      {"dialog FrmHatchSym\nset CboTxtSize 0\nclick CmdOK\nanswer ok\nset CboTxtSize x\nclick CmdOK\n"
       "answer ok\nclose\n", false},
  };
  for (const auto& c : cases) {
    const auto r = Run("DrawSection", c.script);
    EXPECT_EQ(r.raised, c.raised) << c.script;
    EXPECT_EQ(ms().Count(), 0) << c.script;
  }
  EXPECT_EQ(Boxes(Run("DrawSection", "dialog FrmHatchSym\nset CboTxtSize -5\nclick CmdOK\nanswer ok\nclose\n")),
            (std::vector<std::string>{"[反馈信息] 字高输入有误！"}));
}

TEST_F(Symbols, ViewArrowPointsAtThePickedLine) {
  auto vertical = ms().AddLine({0, 0, 0}, {0, 50, 0});
  auto sloped = ms().AddLine({100, 0, 0}, {150, 50, 0});
  // The point (20,10) lies right of the vertical line, so the tip sits there and the tail runs 10
  // further right; the arrow points back at the line.
  Run("DrawXS", "dialog FrmOrientSym\nclick CmdOK\npick " + Ref(*vertical) + "\npoint 20,10\n");
  Run("DrawXS", "dialog FrmOrientSym\nchoose CboSym C\nclick CmdOK\npick " + Ref(*sloped) + "\npoint 110,40\n");
  const auto pl = All<cad::Polyline2d>();
  ASSERT_EQ(pl.size(), 2u);
  auto p = Points(*pl[0]);
  ExpectNear(p[0], {20, 10, 0}, "tip at Q");
  ExpectNear(p[2], {30, 10, 0}, "tail to the right");
  double sw, ew;
  // Vertex 0 is the tip here, so the width grows from 0 to 1.5 along the first segment.
  pl[0]->GetWidth(0, sw, ew);
  EXPECT_DOUBLE_EQ(sw, 0);
  EXPECT_DOUBLE_EQ(ew, 1.5);
  // above the 45° line: turned by 45° + 90°, the tail up and to the left
  p = Points(*pl[1]);
  ExpectNear(p[2], {110 - 10 / std::sqrt(2.0), 40 + 10 / std::sqrt(2.0), 0}, "tail away from the line", 1e-3);
  const auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 2u);
  ExpectNear(texts[0]->InsertionPoint(), {20, 3, 0}, "letter under Q");
  EXPECT_EQ(texts[1]->TextString(), "C");
  EXPECT_DOUBLE_EQ(texts[1]->ScaleFactor(), 0.7);
  EXPECT_EQ(texts[1]->Layer(), "OTH");
  // A highlight put on the picked line while the command works must be gone when it ends.
  EXPECT_FALSE(vertical->Highlighted());

  auto circle = ms().AddCircle({300, 0, 0}, 5);
  const auto r = Run("DrawXS", "dialog FrmOrientSym\nclick CmdOK\npick " + Ref(*circle) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象不为直线，请重新选择！"}));
  EXPECT_EQ(All<cad::Polyline2d>().size(), 2u);
}

// ---- datum symbols

TEST_F(Symbols, DatumTypeAStandsBesideAHorizontalLine) {
  // With the clock held at 09:05:07 the block name is known beforehand: the time as 090507, then
  // ZnBenchMark and a running number. It also keeps both runs in the same second, which the number
  // 002 depends on.
  kv::os::FixedClock clock(vb::MakeDate({2024, 5, 6, 9, 5, 7}));
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  doc().SetVariable("PICKBOX", vb::Variant(int16_t{8}));
  auto line = ms().AddLine({0, 0, 0}, {100, 0, 0});
  // The pick is 0.5 above the line, so the symbol stands above it. The distance counts from the
  // line and not from the pick: y is 6, not 6.5.
  Run("BenchMark", "dialog FrmBenchMark\nclick CmdOK\npick 40,0.5\n");
  auto def = doc().GetBlocks().Find("090507ZnBenchMark001");
  ASSERT_TRUE(def);
  const auto refs = All<cad::BlockReference>();
  ASSERT_EQ(refs.size(), 1u);
  ExpectNear(refs[0]->InsertionPoint(), {40, 6, 0}, "6 above the line");
  EXPECT_DOUBLE_EQ(refs[0]->XScaleFactor(), 2);
  EXPECT_NEAR(refs[0]->Rotation(), 0, 1e-12);
  EXPECT_EQ(refs[0]->Layer(), "OTH");
  ASSERT_EQ(def->Count(), 4);
  auto bar = std::dynamic_pointer_cast<cad::Polyline2d>(def->Item(0));
  ASSERT_TRUE(bar);
  // The definition is drawn unscaled around the insertion point (40,6) and not around the origin.
  // The bar starts 3.5 left of it, at 36.5, and the reference's scale of 2 makes that 7 in the
  // drawing.
  ExpectNear(bar->Vertices()[0].point, {36.5, 6, 0}, "bar");
  double sw, ew;
  bar->GetWidth(0, sw, ew);
  EXPECT_DOUBLE_EQ(sw, 1);
  auto circle = std::dynamic_pointer_cast<cad::Circle>(def->Item(2));
  ASSERT_TRUE(circle);
  ExpectNear(circle->Center(), {40, 13.5, 0}, "circle 7.5 above the bar in block units");
  auto letter = std::dynamic_pointer_cast<cad::Text>(def->Item(3));
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->Alignment(), cad::acAlignmentMiddleCenter);
  EXPECT_EQ(letter->StyleName(), "Standard");
  ExpectNear(letter->TextAlignmentPoint(), {40, 13.5, 0}, "letter at the centre");
  EXPECT_EQ(doc().GetVariable("PICKBOX").AsInteger(), 8);
  EXPECT_DOUBLE_EQ(doc().GetVariable("LTSCALE").AsDouble(), 2);

  // a second datum in the same second gets the next number
  Run("BenchMark", "dialog FrmBenchMark\nchoose CboSym B\nclick CmdOK\npick 60,-0.5\n");
  EXPECT_TRUE(doc().GetBlocks().Find("090507ZnBenchMark002"));
  const auto refs2 = All<cad::BlockReference>();
  ASSERT_EQ(refs2.size(), 2u);
  ExpectNear(refs2[1]->InsertionPoint(), {60, -6, 0}, "below the line");
  // The pick below the line turns the symbol upside down. The tolerance of 1e-9 is narrow enough
  // to tell 3.14159 from the exact pi.
  EXPECT_NEAR(refs2[1]->Rotation(), 3.14159, 1e-9);
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "block.090507ZnBenchMark002=4"));
  EXPECT_TRUE(Has(facts, "text=B"));
  (void)line;
}

TEST_F(Symbols, DatumTypeBStandsOnAVerticalLine) {
  auto line = ms().AddLine({50, 0, 0}, {50, 100, 0});
  Run("BenchMark", "dialog FrmBenchMark\noption OptB\nclick CmdOK\npick 49.5,30\n");
  const auto refs = All<cad::BlockReference>();
  ASSERT_EQ(refs.size(), 1u);
  // The pick at 49.5 is brought onto the line at x 50. It lay to the left, so the symbol, which
  // stands upwards in its definition, is turned by 90° to stand out to the left.
  ExpectNear(refs[0]->InsertionPoint(), {50, 30, 0}, "the wedge's point on the line");
  EXPECT_NEAR(refs[0]->Rotation(), 90 * 3.14159 / 180, 1e-12);
  auto def = refs[0]->Definition();
  auto circle = std::dynamic_pointer_cast<cad::Circle>(def->Item(2));
  ASSERT_TRUE(circle);
  ExpectNear(circle->Center(), {50, 40.5, 0}, "10.5 up in block units");
  auto letter = std::dynamic_pointer_cast<cad::Text>(def->Item(3));
  // Inside the block the letter is turned the other way by the same angle, so the two turns add up
  // to a full circle and it reads level.
  EXPECT_NEAR(letter->Rotation(), 2 * std::numbers::pi - 90 * 3.14159 / 180, 1e-9);
  (void)line;
}

TEST_F(Symbols, DatumRefusesWhatIsNoLineAndPutsThePickBoxBack) {
  // The 8 is checked after a refused pick and again after Esc, since a command that ends early
  // must put the setting back too.
  doc().SetVariable("PICKBOX", vb::Variant(int16_t{8}));
  auto arc = ms().AddArc({0, 0, 0}, 10, 0, 3);
  auto r = Run("BenchMark", "dialog FrmBenchMark\nclick CmdOK\npick " + Ref(*arc) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象只能为直线"}));
  EXPECT_EQ(doc().GetVariable("PICKBOX").AsInteger(), 8);
  Run("BenchMark", "dialog FrmBenchMark\nclick CmdOK\nesc\n");
  EXPECT_EQ(doc().GetVariable("PICKBOX").AsInteger(), 8);
  Run("BenchMark", "dialog FrmBenchMark\nclose\n");
  EXPECT_TRUE(BlockNames().empty());
  EXPECT_EQ(ms().Count(), 1);
}

// ---- arc length and the diameter prefix

TEST_F(Symbols, ArcLengthFollowsDimdec) {
  // Arc length is radius times angle: 10 × π/2 = 15.70796, shown as 15.71 with two decimals and 16
  // with none. DIMDEC 6 gives 15.708 and not 15.707963, so the text does not follow it that far,
  // and 12 × 1 prints without trailing zeros.
  const struct {
    double radius, angle;
    int dimdec;
    const char* text;
  } cases[] = {{10, std::numbers::pi / 2, 2, "15.71"}, {10, std::numbers::pi / 2, 0, "16"},
               {10, std::numbers::pi / 2, 6, "15.708"}, {12, 1, 2, "12"}};
  for (const auto& c : cases) {
    doc().SetVariable("DIMDEC", vb::Variant(static_cast<int16_t>(c.dimdec)));
    auto arc = ms().AddArc({0, 0, 0}, c.radius, 0, c.angle);
    Run("ArcLen", "pick " + Ref(*arc) + "\npoint 12,12\n");
    // Dimensions pile up from case to case. The newest is last, and the four cases leave the 4
    // counted after the loop.
    auto dims = All<cad::Dimension>();
    ASSERT_FALSE(dims.empty());
    EXPECT_EQ(dims.back()->TextOverride(), c.text);
    EXPECT_EQ(dims.back()->StyleName(), "Standard$2");
    EXPECT_EQ(dims.back()->Kind(), cad::EntityKind::Angular3PointDimension);
    EXPECT_FALSE(arc->Highlighted());
  }
  auto circle = ms().AddCircle({0, 0, 0}, 30);
  const auto r = Run("ArcLen", "pick " + Ref(*circle) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象只能为圆弧，请重新选择！"}));
  EXPECT_EQ(All<cad::Dimension>().size(), 4u);
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
}

TEST_F(Symbols, ArcLengthWithoutTheAngularStyleKeepsTheCurrentOne) {
  // Standard$2 is the angular child of the Standard style. Without it the command has to go on
  // with the parent rather than fail.
  doc().DimStyles().Delete("Standard$2");
  auto arc = ms().AddArc({0, 0, 0}, 10, 0, 1);
  Run("ArcLen", "pick " + Ref(*arc) + "\npoint 12,12\n");
  auto dims = All<cad::Dimension>();
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0]->StyleName(), "Standard");
  EXPECT_EQ(dims[0]->TextOverride(), "10");
  EXPECT_FALSE(arc->Highlighted());
}

TEST_F(Symbols, DiameterPrefixOnlyOnDimensions) {
  auto d1 = ms().AddDimRotated({0, 0, 0}, {20, 0, 0}, {10, 10, 0}, 0);
  auto d2 = ms().AddDimAligned({0, 0, 0}, {0, 20, 0}, {-10, 10, 0});
  d2->SetTextPrefix("M");
  auto text = ms().AddText("25", {50, 0, 0}, 3.5);
  auto line = ms().AddLine({0, 50, 0}, {1, 50, 0});
  const std::string all = "select " + Ref(*d1) + " " + Ref(*d2) + " " + Ref(*text) + " " + Ref(*line) + "\n";
  // The command runs twice because a prefix that was added to rather than set would now read
  // %%C%%C. %%C is the AutoCAD code for the diameter sign.
  Run("AddFa", all);
  Run("AddFa", all);
  EXPECT_EQ(d1->TextPrefix(), "%%C");
  EXPECT_EQ(d2->TextPrefix(), "%%C") << "replaced, not extended";
  EXPECT_EQ(text->TextString(), "25");
  EXPECT_TRUE(doc().Layers().Find("DIM"));
  EXPECT_EQ(d1->Layer(), "0");
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  // DelFa clears whatever prefix it finds, even an R that AddFa did not put there.
  d1->SetTextPrefix("R");
  Run("DelFa", all);
  EXPECT_EQ(d1->TextPrefix(), "");
  EXPECT_EQ(d2->TextPrefix(), "");
}

// ---- chamfer notes

TEST_F(Symbols, ChamferNoteToEitherSide) {
  // The leader leaves the start point at 45° towards the end point's side and stops at its height:
  // for (100,10) the knee is (10,10), for (-100,-10) it is (-10,-10). The end's x therefore gives
  // only the side. The third case starts at height 5 and must come out flat at 0.
  const struct {
    const char* dialog;
    double scale;
    Point3 s, e;
    const char* note;
    Point3 knee;
    double noteX;  // of the note's insertion point, w the measured width
    bool right;
  } cases[] = {
      {"choose CboChamfer 5x45°\n", 1, {0, 0, 0}, {100, 10, 0}, "5x45%%d", {10, 10, 0}, 12, true},
      {"", 1, {0, 0, 0}, {-100, -10, 0}, "1x45%%d", {-10, -10, 0}, -10, false},
      {"set CboChamfer C2\n", 2, {0, 0, 5}, {100, 10, 5}, "C2", {10, 10, 0}, 14, true},
  };
  for (const auto& c : cases) {
    doc().SetVariable("DIMSCALE", vb::Variant(c.scale));
    auto r = Run("AddDj", std::string("dialog FrmChamfer\n") + c.dialog + "click CmdAct\npoint " +
                              std::to_string(c.s.x) + "," + std::to_string(c.s.y) + "," +
                              std::to_string(c.s.z) + "\npoint " + std::to_string(c.e.x) + "," +
                              std::to_string(c.e.y) + "," + std::to_string(c.e.z) + "\n");
    const auto lines = All<cad::Line>();
    const auto texts = All<cad::Text>();
    ASSERT_EQ(lines.size(), 2u) << c.note;
    ASSERT_EQ(texts.size(), 1u) << c.note;
    EXPECT_EQ(texts[0]->TextString(), c.note);
    EXPECT_DOUBLE_EQ(texts[0]->Height(), 3.5 * c.scale);
    EXPECT_DOUBLE_EQ(texts[0]->ScaleFactor(), 0.7);
    // The width depends on the font, so it is measured on the drawn text rather than written into
    // the table.
    Point3 lo, hi;
    texts[0]->GetBoundingBox(lo, hi);
    const double w = hi.x - lo.x;
    ExpectNear(lines[0]->StartPoint(), {c.s.x, c.s.y, 0}, std::string("leader ") + c.note);
    ExpectNear(lines[0]->EndPoint(), c.knee, std::string("knee ") + c.note);
    ExpectNear(lines[1]->StartPoint(), c.knee, "shoulder");
    const double far = c.right ? c.knee.x + w + 2 * c.scale : c.knee.x - w - 2 * c.scale;
    ExpectNear(lines[1]->EndPoint(), {far, c.knee.y, 0}, "shoulder end");
    // To the right the note starts 2 × scale past the knee, at 12 or 14 here. To the left it
    // starts one width before the knee and so ends there.
    const double noteX = c.right ? c.noteX : c.knee.x - w;
    ExpectNear(texts[0]->InsertionPoint(), {noteX, c.knee.y + 2 * c.scale, 0}, "note");
    for (const auto& e : ms().Entities()) EXPECT_EQ(e->Layer(), "OTH");
    EXPECT_TRUE(Boxes(r).empty());
    // The next case expects exactly two lines and one text, so the drawing has to be emptied
    // first.
    const auto left = ms().Entities();
    for (const auto& e : left) e->Delete();
  }
}

TEST_F(Symbols, ChamferNoteRefusesAnEmptyNoteAndLevelPoints) {
  auto r = Run("AddDj", "dialog FrmChamfer\nset CboChamfer\nclick CmdAct\nanswer ok\nclose\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 标注文本不能为空！"}));
  // With level points the leader would have no height and the knee would fall on the start point;
  // with one point above the other there is no side for the shoulder. Both pairs are refused
  // before anything is drawn.
  r = Run("AddDj", "dialog FrmChamfer\nclick CmdAct\npoint 0,0\npoint 50,0\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 终止点不能与起始点在同一水平线或竖直线上！"}));
  r = Run("AddDj", "dialog FrmChamfer\nclick CmdAct\npoint 0,0\npoint 0,50\nanswer ok\n");
  EXPECT_EQ(Boxes(r).size(), 1u);
  r = Run("AddDj", "dialog FrmChamfer\nclick CmdAct\npoint 0,0\nesc\n");
  EXPECT_TRUE(Boxes(r).empty());
  EXPECT_EQ(ms().Count(), 0);
}

}  // namespace
}  // namespace KvCADLib02::testing
