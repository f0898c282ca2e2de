// Threaded-hole notes, weld symbols of every kind on both sides, and weld beads.
#include <cmath>
#include <functional>

#include "DrawToolFixture.h"
#include "drafting/drawtools/HoleDialogs.h"
#include "drafting/drawtools/WeldDialogs.h"
#include "platform/dxf/Dxf.h"
#include "platform/vb/Conversions.h"
#include "tests/tools/Process.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;
using cad::Point3;

// Gives the x,y pair that a script's "point" line takes. The z is dropped, so a caller that needs
// one appends "," and the z itself.
std::string P(const Point3& p) { return vb::CStr(p.x) + "," + vb::CStr(p.y); }

// A number as the tables write it: rounded to 1/100, no "-0".
std::string N(double v) {
  // std::round sends halves away from zero, so 0.125 becomes 0.13.
  const double r = std::round(v * 100) / 100;
  // A small negative such as -0.001 rounds to -0.0, which compares equal to 0 and is replaced by a
  // positive zero. Without this the expected strings could differ from the drawn ones by a sign
  // alone.
  return vb::CStr(r == 0 ? 0.0 : r);
}

// The width is the x extent of the bounding box, so it is the text's length only while the text
// lies unrotated.
double TextWidth(const cad::Text& t) {
  Point3 lo, hi;
  t.GetBoundingBox(lo, hi);
  return hi.x - lo.x;
}

using Notes = DrawToolTest;

// ---- threaded-hole notes

TEST_F(Notes, LeaderShelfAndTextsAtAnyScale) {
  // `side` is the direction the shelf must take from p2: 1 for right, -1 for left. It follows p3.x
  // against p2.x and not the leader's slope, and equal x values, as in the "straight up" row, go
  // to the right.
  const struct {
    const char* what;
    double ds;
    Point3 p1, p2, p3;
    const char* up;
    const char* down;
    double side;
  } cases[] = {
      {"to the right", 1, {0, 0, 0}, {10, 10, 0}, {20, 10, 0}, "M10-6H", "深 20", 1},
      {"to the left", 1, {0, 0, 0}, {-10, 10, 0}, {-20, 10, 0}, "M10-6H", "深 20", -1},
      {"a right shelf on a leader to the left", 1, {0, 0, 0}, {-10, 10, 0}, {0, 10, 0}, "M10-6H", "深 20", 1},
      {"straight up, the direction point above", 1, {0, 0, 0}, {0, 20, 0}, {0, 30, 0}, "3×M8", "孔深 16", 1},
      {"DIMSCALE 2, the lower text wider", 2, {5, 5, 1}, {25, 25, 1}, {40, 25, 1}, "M6", "螺纹深 12 孔深 15", 1},
      {"DIMSCALE 10", 10, {0, 0, 0}, {100, 100, 0}, {200, 100, 0}, "M20", "深 40", 1},
  };
  for (const auto& c : cases) {
    // The loop walks a copy of the entity list, so Delete cannot disturb the iteration. Clearing
    // here lets the counts below refer to this case alone.
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    doc().SetVariable("DIMSCALE", vb::Variant(c.ds));
    // p1 and p2 are sent with a z because the vertices are later checked for it. p3 goes without
    // one, since it only picks the side.
    const auto r = Run("SHoleText", std::string("dialog FrmSHoleText\nset TxtUp ") + c.up + "\nset TxtDown " + c.down +
                                        "\nclick CmdAct\npoint " + P(c.p1) + "," + vb::CStr(c.p1.z) + "\npoint " +
                                        P(c.p2) + "," + vb::CStr(c.p2.z) + "\npoint " + P(c.p3) + "\n");
    EXPECT_TRUE(Boxes(r).empty()) << c.what << r.transcript;
    const auto pl = All<cad::Polyline2d>();
    const auto texts = All<cad::Text>();
    ASSERT_EQ(pl.size(), 1u) << c.what;
    ASSERT_EQ(texts.size(), 2u) << c.what;
    // Widths as the current style measures them at width factor 1.
    const double w = std::max(TextWidth(*ms().AddText(c.up, c.p2, 5 * c.ds)), TextWidth(*ms().AddText(c.down, c.p2, 5 * c.ds)));
    const double len = std::hypot(c.p2.x - c.p1.x, c.p2.y - c.p1.y);
    // End of the arrowhead: 5 × DIMSCALE along the leader from p1. For the DIMSCALE 2 row that is
    // 10 units on a leader 28.28 long, so 5 + 10 × 20 / 28.28 gives about 12.07 for both x and y.
    const Point3 v1{c.p1.x + 5 * c.ds * (c.p2.x - c.p1.x) / len, c.p1.y + 5 * c.ds * (c.p2.y - c.p1.y) / len, c.p1.z};
    // The shelf is the wider text plus a margin of 2 × DIMSCALE at either end, hence 4 × DIMSCALE
    // + w.
    const Point3 want[] = {c.p1, v1, c.p2, {c.p2.x + c.side * (4 * c.ds + w), c.p2.y, c.p2.z}};
    ASSERT_EQ(pl[0]->NumberOfVertices(), 4) << c.what;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(pl[0]->Coordinate(i).x, want[i].x, 1e-9) << c.what << " vertex " << i;
      EXPECT_NEAR(pl[0]->Coordinate(i).y, want[i].y, 1e-9) << c.what << " vertex " << i;
      EXPECT_EQ(pl[0]->Coordinate(i).z, want[i].z) << c.what << " vertex " << i;
    }
    double sw, ew;
    // Segment 0 is the arrowhead: it starts with no width at p1 and widens to 1.5 × DIMSCALE at
    // the second vertex.
    pl[0]->GetWidth(0, sw, ew);
    EXPECT_EQ(sw, 0);
    EXPECT_EQ(ew, 1.5 * c.ds) << c.what;
    EXPECT_EQ(pl[0]->Layer(), "OTH");
    // The middle of the shelf: one margin of 2 × DIMSCALE plus half of w. Both texts are centred
    // on it, so the narrower one does not start at the margin.
    const double tx = c.p2.x + c.side * (2 * c.ds + w / 2);
    // The lower text's point sits below the shelf by the gap and the text's own height, 5 ×
    // DIMSCALE. Only the height scales: at DIMSCALE 10 with the shelf at y = 100 the points are at
    // 102 and 48.
    const double ys[] = {c.p2.y + 2, c.p2.y - 2 - 5 * c.ds};
    for (size_t i = 0; i < 2; ++i) {
      const auto& t = *texts[i];
      EXPECT_EQ(t.TextString(), i == 0 ? c.up : c.down) << c.what;
      EXPECT_NEAR(t.TextAlignmentPoint().x, tx, 1e-9) << c.what;
      EXPECT_NEAR(t.TextAlignmentPoint().y, ys[i], 1e-9) << c.what << ": the gap stays 2 units";
      EXPECT_EQ(t.HorizontalAlignment(), cad::acHorizontalAlignmentCenter);
      EXPECT_EQ(t.Height(), 5 * c.ds);
      EXPECT_EQ(t.ScaleFactor(), 0.7);
      EXPECT_EQ(t.StyleName(), "HZ");
      EXPECT_EQ(t.Layer(), "OTH");
    }
  }
}

TEST_F(Notes, EmptyTextsAreOneBlankAndEndsDrawNothing) {
  // Neither text box is set, so the command runs on the dialog's empty defaults.
  auto r = Run("SHoleText", "dialog FrmSHoleText\nclick CmdAct\npoint 0,0\npoint 10,10\npoint 20,10\n");
  EXPECT_TRUE(Boxes(r).empty());
  auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->TextString(), " ");
  EXPECT_EQ(texts[1]->TextString(), " ");
  // The facts have to be taken while the note is still in the drawing, before the loop below
  // clears it for the count checks.
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "modelspace.POLYLINE=1"));
  for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
  // In the first row the second point differs from the start only in z (5,5 and 5,5,3) and still
  // counts as the same point, so the test for coincidence goes by x and y.
  const struct {
    const char* what;
    const char* script;
    std::vector<std::string> boxes;
  } cases[] = {
      {"the end point on the start point",
       "dialog FrmSHoleText\nset TxtUp M8\nclick CmdAct\npoint 5,5\npoint 5,5,3\npoint 9,5\nanswer ok\n",
       {"[反馈信息] 终止点不能与起始点重合！"}},
      {"Esc at the direction point", "dialog FrmSHoleText\nclick CmdAct\npoint 0,0\npoint 10,10\nesc\n", {}},
      {"Esc at the start", "dialog FrmSHoleText\nclick CmdAct\nesc\n", {}},
      {"Cancel", "dialog FrmSHoleText\nset TxtUp M8\nclick CmdCancel\n", {}},
  };
  for (const auto& c : cases) {
    r = Run("SHoleText", c.script);
    EXPECT_EQ(Boxes(r), c.boxes) << c.what;
    EXPECT_EQ(ms().Count(), 0) << c.what;
    // Unlike FrmWeld, this dialog is unloaded after Esc and Cancel too, so "M8" typed in one run
    // does not reach the next.
    EXPECT_FALSE(drawtools::FrmSHoleText::Instance().IsLoaded()) << c.what;
  }
}

// ---- weld symbols

class Welds : public DrawToolTest {
 protected:
  // What the command drew after the leader, in symbol units from P2: "L x1,y1 x2,y2 LAYER",
  // "C x,y r", "A x,y r" (arcs from 90° to 180°) and "T x" (the text's alignment point).
  std::vector<std::string> Strokes(const Point3& p2, double unit) const {
    // The list keeps the order of model space, so comparing it with the expected one checks the
    // order of drawing as well as the geometry.
    std::vector<std::string> out;
    // Makes a point relative to P2 and divides by the unit. With P2 at 100,50 and a unit of 0.35,
    // the point 103.85,54.9 becomes "11,14". N's rounding absorbs the floating-point noise of the
    // division.
    const auto u = [&](const Point3& p) { return N((p.x - p2.x) / unit) + "," + N((p.y - p2.y) / unit); };
    bool leader = true;
    for (const auto& e : doc_->ModelSpace()->Entities()) {
      // Only the first Polyline2d is taken as the leader and left out. Its vertices are checked in
      // LeaderReferenceLineAndTextAtAnyScale.
      if (leader && std::dynamic_pointer_cast<cad::Polyline2d>(e)) {
        leader = false;
        continue;
      }
      if (auto l = std::dynamic_pointer_cast<cad::Line>(e)) {
        out.push_back("L " + u(l->StartPoint()) + " " + u(l->EndPoint()) + " " + l->Layer());
      } else if (auto c = std::dynamic_pointer_cast<cad::Circle>(e)) {
        out.push_back("C " + u(c->Center()) + " " + N(c->Radius() / unit) + " " + c->Layer());
      } else if (auto a = std::dynamic_pointer_cast<cad::Arc>(e)) {
        // The angles are built from the constant 3.14159, not from full pi. The difference is
        // about 2.7e-6, far above the tolerance of 1e-9, so an arc drawn with exact pi fails here.
        EXPECT_NEAR(a->StartAngle(), 3.14159 / 2, 1e-9);
        EXPECT_NEAR(a->EndAngle(), 3.14159, 1e-9);
        out.push_back("A " + u(a->Center()) + " " + N(a->Radius() / unit) + " " + a->Layer());
      } else if (auto t = std::dynamic_pointer_cast<cad::Text>(e)) {
        // Only x is listed, because the text's height above the line does not depend on the kind
        // of weld; the scale test checks y.
        out.push_back("T " + N((t->TextAlignmentPoint().x - p2.x) / unit) + " " + t->Layer());
      }
    }
    return out;
  }
};

// The half width in units that the layout gives a size text, from the text as drawn.
double HalfWidth(const cad::Text& t, double ds, bool fillet) {
  // Dividing by 0.7, twice the symbol unit of 0.35, gives half the width in units. A text 3.5 wide
  // at DIMSCALE 1 gives 5, and a fillet weld's gets 2 more, so 7. CInt makes it a whole number, so
  // expected positions must be built from this result and not from the raw width.
  return vb::CInt(TextWidth(t) / ds / 0.7 + (fillet ? 2 : 0));
}

TEST_F(Welds, EveryKindOnBothSidesWithAndWithoutItsText) {
  using K = std::function<std::vector<std::string>(double)>;
  // Builds a stroke of the symbol itself, on layer OBJ. The end points keep the direction of
  // drawing, so a line with its ends swapped does not match.
  auto ln = [](double x1, double y1, double x2, double y2) {
    return "L " + N(x1) + "," + N(y1) + " " + N(x2) + "," + N(y2) + " OBJ";
  };
  // The lengthened reference line, drawn from P2 on the annotation layer OTH. A negative x makes
  // it run to the left.
  auto ext = [](double x) { return "L 0,0 " + N(x) + ",0 OTH"; };
  auto circle = [](double x, double r) { return "C " + N(x) + ",0 " + N(r) + " OBJ"; };
  auto text = [](double x) { return "T " + N(x) + " OTH"; };
  // `want` is a function of k, the half width of the size text, because that width is known only
  // once the text has been drawn. Rows mixing ln() with a literal spell out
  // std::vector<std::string>, as the element type could not be deduced from both.
  const struct {
    const char* what;
    const char* options;  // after the kind
    const char* size;     // "TxtHeight 5", or ""
    int side;
    bool fillet;
    K want;
  } cases[] = {
      {"OptIxh", "", "", 1, false, [&](double) { return std::vector{ln(11, 0, 11, 14), ln(18, 0, 18, 14)}; }},
      {"OptIxh", "", "", -1, false, [&](double) { return std::vector{ln(-11, 0, -11, 14), ln(-18, 0, -18, 14)}; }},
      {"OptVxh", "", "", 1, false, [&](double) { return std::vector{ln(10, 10, 15, 0), ln(15, 0, 20, 10)}; }},
      {"OptVxh", "", "", -1, false, [&](double) { return std::vector{ln(-10, 10, -15, 0), ln(-15, 0, -20, 10)}; }},
      {"OptDvh", "", "", 1, false, [&](double) { return std::vector{ln(10, 10, 10, 0), ln(10, 0, 20, 10)}; }},
      {"OptDvh", "", "", -1, false, [&](double) { return std::vector{ln(-20, 10, -20, 0), ln(-20, 0, -10, 10)}; }},
      {"OptLbh", "", "", 1, false, [&](double) { return std::vector<std::string>{ln(13, 10, 13, 0), "A 26,0 10 OBJ"}; }},
      {"OptLbh", "", "", -1, false, [&](double) { return std::vector<std::string>{ln(-26, 10, -26, 0), "A -13,0 10 OBJ"}; }},
      {"OptJh", "", "", 1, true, [&](double) { return std::vector{ln(12, 10, 12, 0), ln(12, 10, 22, 0)}; }},
      {"OptJh", "", "TxtHeight 5", 1, true,
       [&](double k) { return std::vector{text(k), ext(2 * k + 12), ln(2 * k, 10, 2 * k, 0), ln(2 * k, 10, 2 * k + 10, 0)}; }},
      {"OptJh", "option OptSbh\n", "", 1, true,
       [&](double) {
         // The three strokes of OptSbh take the first 12 units beside P2, open to the right, and
         // the triangle then starts at 16 instead of 12.
         return std::vector{ln(0, 10, 0, 0), ln(12, 10, 0, 10), ln(12, 0, 0, 0), ln(16, 10, 16, 0), ln(16, 10, 26, 0)};
       }},
      {"OptJh", "option OptSbh\n", "TxtHeight 5", 1, true,
       [&](double k) {
         // The size text starts where the OptSbh strokes end. With k = 5 its centre is at 17 and
         // it covers 12 to 22, the triangle follows from 22 to 32, and the reference line ends at
         // 34, 2 units past it.
         return std::vector{ln(0, 10, 0, 0), ln(12, 10, 0, 10), ln(12, 0, 0, 0), text(k + 12), ext(2 * k + 24),
                            ln(2 * k + 12, 10, 2 * k + 12, 0), ln(2 * k + 12, 10, 2 * k + 22, 0)};
       }},
      {"OptJh", "option OptYh\n", "", 1, true,
       [&](double) { return std::vector{circle(0, 5), ln(9, 10, 9, 0), ln(9, 10, 19, 0)}; }},
      {"OptJh", "option OptYh\n", "TxtHeight 5", 1, true,
       [&](double k) {
         // The circle is centred on P2, so only its radius of 5 pushes the rest along. With k = 5
         // the text covers 5 to 15, the triangle 15 to 25, and the line ends at 27.
         return std::vector{circle(0, 5), text(k + 5), ext(2 * k + 17), ln(2 * k + 5, 10, 2 * k + 5, 0),
                            ln(2 * k + 5, 10, 2 * k + 15, 0)};
       }},
      {"OptJh", "", "", -1, true, [&](double) { return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0)}; }},
      {"OptJh", "", "TxtHeight 5", -1, true,
       [&](double k) { return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0), text(-(k + 10)), ext(-(2 * k + 22))}; }},
      {"OptJh", "option OptSbh\n", "", -1, true,
       [&](double) {
         // On the left the triangle comes first, next to P2, and the strokes stand beyond it. The
         // triangle is moved but not mirrored: its upright leg stays on its left, at -10, and the
         // slope still falls to the right.
         return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0), ln(-22, 10, -22, 0), ln(-22, 10, -12, 10),
                            ln(-22, 0, -12, 0)};
       }},
      {"OptJh", "option OptSbh\n", "TxtHeight 5", -1, true,
       [&](double k) {
         // Outer edge of the OptSbh strokes: 10 for the triangle, 2k for the text and 10 for the
         // strokes. With k = 5 they reach from -30 to -20, the text from -20 to -10, and the
         // reference line to -32.
         const double o = 2 * k + 20;
         return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0),  text(-(k + 10)),     ln(-o, 10, -o, 0),
                            ln(-o, 10, -o + 10, 10), ln(-o, 0, -o + 10, 0), ext(-(2 * k + 22))};
       }},
      {"OptJh", "option OptYh\n", "", -1, true,
       [&](double) { return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0), circle(-17, 5)}; }},
      {"OptJh", "option OptYh\n", "TxtHeight 5", -1, true,
       [&](double k) {
         // The circle touches the far edge of the text. With k = 5 the text ends at -20 and the
         // circle, centred at -25 with radius 5, covers -30 to -20.
         return std::vector{ln(-10, 10, -10, 0), ln(-10, 10, 0, 0), text(-(k + 10)), circle(-(2 * k + 15), 5),
                            ext(-(2 * k + 22))};
       }},
      {"OptDh", "", "", 1, false, [&](double) { return std::vector{circle(15, 6.5)}; }},
      {"OptDh", "", "TxtDia 8", 1, false, [&](double k) { return std::vector{text(k), circle(2 * k + 8, 6.5)}; }},
      {"OptDh", "", "", -1, false, [&](double) { return std::vector{circle(-15, 6.5)}; }},
      {"OptDh", "", "TxtDia 8", -1, false,
       [&](double k) { return std::vector{text(-(k + 15)), circle(-(2 * k + 23), 6.5), ext(-(2 * k + 31.5))}; }},
      {"OptSh", "", "", 1, false, [&](double) { return std::vector{ln(8, 7, 8, 0), ln(20, 7, 20, 0), ln(20, 7, 8, 7)}; }},
      {"OptSh", "", "TxtDia 8", 1, false,
       [&](double k) {
         // The box is 12 wide and 7 high and stands 2 units after the text: with k = 5 the text
         // covers 0 to 10 and the box 12 to 24.
         return std::vector{text(k), ln(2 * k + 2, 7, 2 * k + 2, 0), ln(2 * k + 14, 7, 2 * k + 14, 0),
                            ln(2 * k + 14, 7, 2 * k + 2, 7)};
       }},
      {"OptSh", "", "", -1, false,
       [&](double) { return std::vector{ln(-20, 7, -20, 0), ln(-8, 7, -8, 0), ln(-8, 7, -20, 7)}; }},
      {"OptSh", "", "TxtDia 8", -1, false,
       [&](double k) {
         // Left edge of the box. With k = 5 it is -40, so the box covers -40 to -28, the text -26
         // to -16 after a gap of 2, and the line runs 2 past the box to -42.
         const double x0 = -(2 * k + 30);
         return std::vector{text(-(k + 16)), ln(x0, 7, x0, 0), ln(x0 + 12, 7, x0 + 12, 0), ln(x0 + 12, 7, x0, 7),
                            ext(-(2 * k + 32))};
       }},
  };
  const Point3 p2{100, 50, 0};
  for (const auto& c : cases) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    const std::string what = std::string(c.what) + " " + c.options + c.size + (c.side > 0 ? " right" : " left");
    // An empty size sends no "set" line at all, so the box keeps its default. The third point lies
    // 10 to the right or left of P2 and so picks the side.
    const std::string script = std::string("dialog FrmWeld\noption ") + c.what + "\n" + c.options +
                               (*c.size ? std::string("set ") + c.size + "\n" : "") + "click CmdAct\npoint 90,40\npoint " +
                               P(p2) + "\npoint " + (c.side > 0 ? "110,60" : "90,60") + "\n";
    const auto r = Run("Weld", script);
    EXPECT_TRUE(Boxes(r).empty()) << what << r.transcript;
    double k = 0;
    const auto texts = All<cad::Text>();
    // DIMSCALE is 1 here. Without a text k stays 0, which does no harm because those rows ignore
    // it.
    if (!texts.empty()) k = HalfWidth(*texts[0], 1, c.fillet);
    // 0.35 is the length of one symbol unit at DIMSCALE 1.
    EXPECT_EQ(Strokes(p2, 0.35), c.want(k)) << what << " (k = " << k << ")";
    // The following case relies on this: it sets only its own options, so a dialog still loaded
    // would pass on the options and sizes of the case before.
    EXPECT_FALSE(drawtools::FrmWeld::Instance().IsLoaded()) << what << ": a completed run unloads it";
  }
}

// Every size is paper millimetres times DIMSCALE: arrowhead 5 × 1.5, reference line 10.15,
// text 3.5 high 2 above the line, triangle leg 3.5.
TEST_F(Welds, LeaderReferenceLineAndTextAtAnyScale) {
  for (const double s : {1.0, 2.0, 10.0}) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    doc().SetVariable("DIMSCALE", vb::Variant(s));
    // The third point has the same x as P2, which must give the right side. Its fixed y of 40 is
    // above P2 at scale 1 and below it at 2 and 10, so the result must not depend on y.
    const auto r = Run("Weld", "dialog FrmWeld\nset TxtHeight 6\nclick CmdAct\npoint 0,0,4\npoint 0," + vb::CStr(30 * s) +
                                   ",4\npoint 0,40\n");
    EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
    const auto pl = All<cad::Polyline2d>();
    ASSERT_EQ(pl.size(), 1u);
    // The leader is vertical, so the arrowhead ends straight above the start at 5 × s. The line of
    // 10.15 is 29 symbol units of 0.35.
    const Point3 want[] = {{0, 0, 4}, {0, 5 * s, 4}, {0, 30 * s, 4}, {10.15 * s, 30 * s, 4}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(pl[0]->Coordinate(i).x, want[i].x, 1e-9) << s << " vertex " << i;
      EXPECT_NEAR(pl[0]->Coordinate(i).y, want[i].y, 1e-9) << s << " vertex " << i;
    }
    double sw, ew;
    pl[0]->GetWidth(0, sw, ew);
    EXPECT_EQ(ew, 1.5 * s);
    EXPECT_EQ(pl[0]->Layer(), "OTH");
    const auto texts = All<cad::Text>();
    ASSERT_EQ(texts.size(), 1u);
    const auto& t = *texts[0];
    const double k = HalfWidth(t, s, true);
    EXPECT_EQ(t.TextString(), "6");
    EXPECT_EQ(t.Height(), 3.5 * s);
    EXPECT_EQ(t.Alignment(), cad::acAlignmentMiddleCenter);
    EXPECT_EQ(t.HorizontalAlignment(), cad::acHorizontalAlignmentCenter);
    // The centre lies one half width from P2, so the text's space begins right at P2. The half
    // width is in units, hence the factor 0.35 × s.
    EXPECT_NEAR(t.TextAlignmentPoint().x, k * 0.35 * s, 1e-9);
    // P2 is at 30 × s and the gap is 2 × s. Here the gap scales with DIMSCALE, while in the
    // threaded-hole notes it stays at 2.
    EXPECT_NEAR(t.TextAlignmentPoint().y, 32 * s, 1e-9);
    EXPECT_EQ(t.TextAlignmentPoint().z, 4);
    EXPECT_EQ(t.StyleName(), "HZ");
    EXPECT_EQ(t.ScaleFactor(), 0.7);
    const auto lines = All<cad::Line>();
    // In drawing order these are the lengthened reference line, the upright leg and the slope,
    // which makes lines[1] the leg: 10 units of 0.35.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1]->StartPoint().y - lines[1]->EndPoint().y, 3.5 * s, 1e-9) << "the triangle's leg";
  }
  // The drawing was cleared at the start of each pass, so these facts describe only the symbol at
  // scale 10.
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "text=6"));
}

TEST_F(Welds, DialogStateSurvivesCancelButNotACompletedRun) {
  auto& dlg = drawtools::FrmWeld::Instance();
  std::vector<std::string> seen;
  // Takes a snapshot of the dialog whenever Cancel gets the focus, so a script can record the
  // state at a chosen moment with "focus CmdCancel": the chosen kind, the extra option, the
  // enabled controls and both sizes.
  dlg.CmdCancel.GotFocus = [&] {
    seen.push_back(std::string(dlg.OptJh.Value() ? "Jh" : dlg.OptDh.Value() ? "Dh" : "other") +
                   (dlg.OptSbh.Value() ? "+Sbh" : "") + (dlg.OptYh.Value() ? "+Yh" : "") +
                   (dlg.FrameFZ.Enabled() ? " FZ" : "") + (dlg.TxtHeight.Enabled() ? " H" : "") +
                   (dlg.TxtDia.Enabled() ? " D" : "") + " [" + dlg.TxtHeight.Text() + "|" + dlg.TxtDia.Text() + "]");
  };
  // Switching to OptDh clears OptSbh and disables the frame and the height box, but the typed 4
  // stays. Going back to OptJh enables them again without restoring OptSbh. The final click moves
  // the focus to Cancel and so adds the fifth snapshot.
  Run("Weld", "dialog FrmWeld\nfocus CmdCancel\noption OptSbh\nset TxtHeight 4\nfocus CmdCancel\noption OptDh\n"
              "focus CmdCancel\nset TxtDia 6\noption OptJh\nfocus CmdCancel\noption OptYh\nclick CmdCancel\n");
  EXPECT_TRUE(dlg.IsLoaded()) << "Cancel only hides it";
  // The dialog was hidden with the focus on Cancel. The focus has to go to TxtHeight first, or
  // returning to Cancel would be no change and record nothing.
  Run("Weld", "dialog FrmWeld\nfocus TxtHeight\nfocus CmdCancel\nclick CmdAct\npoint 0,0\nesc\n");
  EXPECT_TRUE(dlg.IsLoaded()) << "an early end leaves it loaded";
  EXPECT_EQ(ms().Count(), 0);
  // The second point equals the first, so the run ends with a box and no drawing.
  Run("Weld", "dialog FrmWeld\nclick CmdAct\npoint 0,0\npoint 0,0\npoint 5,0\nanswer ok\n");
  EXPECT_EQ(ms().Count(), 0);
  // This run completes and unloads the dialog, which is why the last snapshot shows the defaults
  // again.
  Run("Weld", "dialog FrmWeld\nclick CmdAct\npoint 0,0\npoint 10,10\npoint 20,10\n");
  EXPECT_FALSE(dlg.IsLoaded());
  Run("Weld", "dialog FrmWeld\nfocus CmdCancel\nclick CmdCancel\n");
  // The dialog instance outlives this test, while the handler holds a reference to the local
  // `seen`. Left in place, it would write to a dead vector in a later test.
  dlg.CmdCancel.GotFocus = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"Jh FZ H [|]", "Jh+Sbh FZ H [4|]", "Dh D [4|]", "Jh FZ H [4|6]",
                                            "Jh+Yh FZ H [4|6]", "Jh+Yh FZ H [4|6]", "Jh FZ H [|]"}));
  const auto order = dlg.TabOrder();
  // Stops the test before the loop below could read past the end of a shorter list.
  ASSERT_GE(order.size(), 13u);
  const char* want[] = {"OptJh", "OptDh",  "OptDvh",    "OptLbh", "OptIxh", "OptVxh",   "OptSh",
                        "OptSbh", "OptYh", "TxtHeight", "TxtDia", "CmdAct", "CmdCancel"};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(order[i]->Name(), want[i]) << i;
  // The last run ended with Cancel, which only hides the dialog, so it is unloaded here to give
  // later tests a fresh one.
  dlg.Unload();
}

// ---- weld beads

class Beads : public DrawToolTest {
 protected:
  // Checks the hatch through a written DXF file: the drawing is saved in the test's directory, and
  // a Python script reads it back and prints one fact line per output line.
  std::vector<std::string> HatchFacts() {
    const auto path = (root_ / "beads.dxf").string();
    kv::dxf::WriteFile(*doc_, path);
    return kvtest::OutputLines("/usr/bin/python3 " KVCAD_SOURCE_DIR "/tests/drafting/drawtools/hatch_facts.py " + path);
  }
};

TEST_F(Beads, FourCornersAndANegativeSize) {
  // A scale other than 1 shows that the bead ignores DIMSCALE: size 5 still gives legs of exactly
  // 5 in the table below.
  doc().SetVariable("DIMSCALE", vb::Variant(4.0));
  // The loop goes from the picked corner to the end of the upright leg, to the end of the level
  // leg and back. For OptLB with 5 at 10,20 these are 10,25 and 15,20. A negative size turns both
  // legs round, so -5 gives 10,15 and 5,20, the shape OptRT has.
  const struct {
    const char* option;
    const char* size;
    const char* vertices;  // as ezdxf reads the loop
  } cases[] = {
      {"OptLB", "5", "10.0,20.0;10.0,25.0;15.0,20.0;10.0,20.0"},
      {"OptRB", "5", "10.0,20.0;10.0,25.0;5.0,20.0;10.0,20.0"},
      {"OptLT", "5", "10.0,20.0;10.0,15.0;15.0,20.0;10.0,20.0"},
      {"OptRT", "2.5", "10.0,20.0;10.0,17.5;7.5,20.0;10.0,20.0"},
      {"OptLB", "-5", "10.0,20.0;10.0,15.0;5.0,20.0;10.0,20.0"},
  };
  for (const auto& c : cases) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    const auto r = Run("DrawWeld", std::string("dialog FrmWeldDrawing\noption ") + c.option + "\nset TxtSize " + c.size +
                                       "\nclick CmdAct\npoint 10,20\n");
    EXPECT_TRUE(Boxes(r).empty()) << c.option << r.transcript;
    EXPECT_NE(r.transcript.find("prompt: 请输入插入点："), std::string::npos);
    ASSERT_EQ(ms().Count(), 1) << c.option << ": only the hatch stays";
    auto hatch = All<cad::Hatch>();
    ASSERT_EQ(hatch.size(), 1u);
    EXPECT_TRUE(hatch[0]->IsSolid());
    EXPECT_EQ(hatch[0]->Layer(), "OBJ");
    EXPECT_EQ(hatch[0]->PatternAngle(), 0);
    const auto facts = HatchFacts();
    ASSERT_EQ(facts.size(), 2u);
    // The comparison starts at the first '|', so whatever the script prints before it is not
    // checked.
    EXPECT_EQ(facts[0].substr(facts[0].find('|')),
              std::string("|pattern=SOLID|solid=1|associative=0|layer=OBJ|loops=1|sources=0|vertices=") + c.vertices)
        << c.option << " " << c.size;
    EXPECT_EQ(facts[1], "audit_errors=0");
  }
  EXPECT_FALSE(drawtools::FrmWeldDrawing::Instance().IsLoaded());
}

TEST_F(Beads, RefusalsAndEndsLeaveNothing) {
  auto& dlg = drawtools::FrmWeldDrawing::Instance();
  std::vector<std::string> seen;
  // Records the size, and whether left bottom is chosen, when Cancel gets the focus. That happens
  // at the opening "focus CmdCancel" and again when Cancel is clicked after the focus has moved
  // elsewhere.
  dlg.CmdCancel.GotFocus = [&] { seen.push_back(dlg.TxtSize.Text() + (dlg.OptLB.Value() ? " LB" : "")); };
  // After a refused size the dialog stays open, so the second script goes on in the same run. A
  // size of 0 passes the input check and is refused only after the point is picked, when the hatch
  // is made.
  const struct {
    const char* what;
    const char* script;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a cancelled pick", "dialog FrmWeldDrawing\nfocus CmdCancel\noption OptRT\nclick CmdAct\nesc\n", {}},
      {"an empty and a wrong size",
       "dialog FrmWeldDrawing\nfocus CmdCancel\nset TxtSize \nclick CmdAct\nanswer ok\nset TxtSize 5mm\nclick CmdAct\n"
       "answer ok\noption OptLT\nclick CmdCancel\n",
       {"[反馈信息] 符号大小不能为空！", "[反馈信息] 符号大小输入有误！"}},
      {"a size that makes no area", "dialog FrmWeldDrawing\nfocus CmdCancel\nset TxtSize 0\nclick CmdAct\npoint 1,1\nanswer ok\n",
       {"[出错信息] 填充边界没有面积"}},
  };
  for (const auto& c : cases) {
    const auto r = Run("DrawWeld", c.script);
    auto boxes = Boxes(r);
    // For an error box only the prefix is compared, so the message after it may differ from the
    // table. The refusals written by the command itself must match in full.
    if (boxes.size() == 1 && c.boxes.size() == 1 && c.boxes[0].rfind("[出错信息]", 0) == 0)
      EXPECT_EQ(boxes[0].rfind("[出错信息] ", 0), 0u) << c.what << boxes[0];
    else
      EXPECT_EQ(boxes, c.boxes) << c.what;
    // This also covers the size of 0, where the failure comes after the pick: no helper geometry
    // may remain.
    EXPECT_EQ(ms().Count(), 0) << c.what;
  }
  // `seen` is local and the dialog is not, so the handler must go before the test ends.
  dlg.CmdCancel.GotFocus = nullptr;
  // Each run opens with 5 and left bottom, also after a Cancel that left "5mm" and left top.
  EXPECT_EQ(seen, (std::vector<std::string>{"5 LB", "5 LB", "5mm", "5 LB"}));
}

}  // namespace
}  // namespace KvCADLib02::testing
