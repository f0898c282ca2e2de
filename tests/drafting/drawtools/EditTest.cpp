// Breaking circles and joining lines: checks first, then the new entities, then the old ones go.
#include <cmath>
#include <numbers>

#include "DrawToolFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
using cad::Point3;

using Edits = DrawToolTest;

// std::to_string writes six decimals, so 10.0005 becomes "10.000500" and the small offsets in the
// tolerance cases survive.
std::string PointLine(const Point3& p) {
  return "point " + std::to_string(p.x) + "," + std::to_string(p.y) + "\n";
}

// The circle's centre is (10,10), so the picks lie at 0 and 90 degrees. Counterclockwise, the
// first arc covers the 90 degrees between them and the second the remaining 270.
TEST_F(Edits, BreakACircleIntoTwoArcsOnItsLayer) {
  doc().Layers().Add("PART");
  auto circle = ms().AddCircle({10, 10, 0}, 10);
  circle->SetLayer("PART");
  circle->SetColor(3);
  Run("BreakCircle", "pick " + Ref(*circle) + "\npoint 20,10\npoint 10,20\n");
  EXPECT_TRUE(circle->IsErased());
  const auto arcs = All<cad::Arc>();
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0]->TotalAngle(), std::numbers::pi / 2, 1e-9) << "a quarter";
  EXPECT_NEAR(arcs[1]->TotalAngle(), 3 * std::numbers::pi / 2, 1e-9) << "three quarters";
  for (const auto& a : arcs) {
    EXPECT_EQ(a->Layer(), "PART");
    // 256 is AutoCAD's ByLayer colour; the circle's own colour 3 must not reach the arcs.
    EXPECT_EQ(a->Color(), 256) << "only the layer is carried over";
    EXPECT_DOUBLE_EQ(a->Radius(), 10);
  }
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "modelspace.ARC=2"));
  EXPECT_FALSE(Has(facts, "modelspace.CIRCLE=1"));
}

// The cases bracket the tolerance: 0.0005 off the radius passes on either side, 0.01 off is
// refused. The answer line follows both points, so the refusal box comes after the second point
// has been read.
TEST_F(Edits, BreakPointsMustLieOnTheCircle) {
  const struct {
    double r1;  // distance of the first point from the centre
    bool accepted;
  } cases[] = {{10.0005, true}, {9.9995, true}, {10.01, false}, {9.99, false}};
  for (const auto& c : cases) {
    auto circle = ms().AddCircle({0, 0, 0}, 10);
    const auto r = Run("BreakCircle", "pick " + Ref(*circle) + "\n" + PointLine({c.r1, 0, 0}) +
                                          "point 0,-10\n" + (c.accepted ? "" : "answer ok\n"));
    EXPECT_EQ(circle->IsErased(), c.accepted) << c.r1;
    // The highlight is asked for only if the circle survived.
    EXPECT_FALSE(!circle->IsErased() && circle->Highlighted());
    if (!c.accepted) {
      EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择点必须在圆上，请重新选择！"}));
    }
    // The list is held in its own variable, so deleting entities does not disturb the loop.
    const auto left = ms().Entities();
    for (const auto& e : left) e->Delete();
  }
}

// A wrong object is refused straight after the pick, before any point is asked for. The point
// (60,0) lies on the second circle, so giving it twice can fail only for coincidence. Escape at
// the second point must leave the circle in place and no longer highlighted.
TEST_F(Edits, BreakRefusesOtherObjectsAndOnePointTwice) {
  auto arc = ms().AddArc({0, 0, 0}, 10, 0, 1);
  auto r = Run("BreakCircle", "pick " + Ref(*arc) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象只能为圆，请重新选择！"}));
  auto circle = ms().AddCircle({50, 0, 0}, 10);
  r = Run("BreakCircle", "pick " + Ref(*circle) + "\npoint 60,0\npoint 60,0\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 两个打断点不能重合，请重新选择！"}));
  r = Run("BreakCircle", "pick " + Ref(*circle) + "\npoint 60,0\nesc\n");
  EXPECT_FALSE(circle->IsErased());
  EXPECT_FALSE(circle->Highlighted());
  EXPECT_EQ(ms().Count(), 2);
}

struct JoinCase {
  const char* what;
  std::vector<std::pair<Point3, Point3>> lines;
  Point3 from, to;
};

TEST_F(Edits, JoinParallelLinesIntoOne) {
  // The joined line runs from the end with the lowest x to the one with the highest, or from
  // lowest to highest y when vertical, whatever the direction of the originals. Offset lines give
  // a slanted result, here (0,0) to (20,3). The z values come from the last line: its 2 and 3
  // replace the 1 of the first.
  const JoinCase cases[] = {
      {"collinear", {{{0, 0, 0}, {10, 0, 0}}, {{15, 0, 0}, {30, 0, 0}}}, {0, 0, 0}, {30, 0, 0}},
      {"opposite directions", {{{10, 0, 0}, {0, 0, 0}}, {{15, 0, 0}, {30, 0, 0}}}, {0, 0, 0}, {30, 0, 0}},
      {"parallel but offset", {{{0, 0, 0}, {10, 0, 0}}, {{5, 3, 0}, {20, 3, 0}}}, {0, 0, 0}, {20, 3, 0}},
      {"one line, lower x first", {{{10, 5, 0}, {0, 0, 0}}}, {0, 0, 0}, {10, 5, 0}},
      {"vertical", {{{4, 0, 0}, {4, 10, 0}}, {{4, 30, 0}, {4, 12, 0}}}, {4, 0, 0}, {4, 30, 0}},
      {"z of the last line", {{{0, 0, 1}, {10, 0, 1}}, {{20, 0, 2}, {30, 0, 3}}}, {0, 0, 2}, {30, 0, 3}},
  };
  doc().Layers().Add("PART");
  for (const auto& c : cases) {
    std::string select = "select";
    std::vector<std::shared_ptr<cad::Line>> originals;
    for (const auto& [a, b] : c.lines) {
      originals.push_back(ms().AddLine(a, b));
      select += " " + Ref(*originals.back());
    }
    // Just the first line is moved to PART, so the result shows whose layer is taken over.
    originals.front()->SetLayer("PART");
    // A circle in the selection must be passed over, neither erased nor a reason to refuse.
    auto circle = ms().AddCircle({100, 100, 0}, 1);
    Run("JoinLine", select + " " + Ref(*circle) + "\n");
    for (const auto& l : originals) EXPECT_TRUE(l->IsErased()) << c.what;
    EXPECT_FALSE(circle->IsErased());
    const auto lines = All<cad::Line>();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0]->Layer(), "PART") << c.what;
    const Point3 s = lines[0]->StartPoint(), e = lines[0]->EndPoint();
    EXPECT_NEAR(s.x, c.from.x, 1e-9) << c.what;
    EXPECT_NEAR(s.y, c.from.y, 1e-9) << c.what;
    EXPECT_NEAR(s.z, c.from.z, 1e-9) << c.what;
    EXPECT_NEAR(e.x, c.to.x, 1e-9) << c.what;
    EXPECT_NEAR(e.y, c.to.y, 1e-9) << c.what;
    EXPECT_NEAR(e.z, c.to.z, 1e-9) << c.what;
    EXPECT_FALSE(doc().SelectionSets().Find("JoinLine"));
    const auto left = ms().Entities();
    for (const auto& x : left) x->Delete();
  }
}

// Lines a and b are nearly parallel, but their angles differ by about 6.2831 as plain numbers, so
// they are refused like a and c, which are about 45 degrees apart.
TEST_F(Edits, JoinRefusesLinesOfDifferentSlopeAndChangesNothing) {
  // 0.00005 and 6.28316 rad are both about 0, but the test does not wrap angles.
  auto a = ms().AddLine({0, 0, 0}, {1000 * std::cos(0.00005), 1000 * std::sin(0.00005), 0});
  auto b = ms().AddLine({0, 5, 0}, {1000 * std::cos(6.28316), 5 + 1000 * std::sin(6.28316), 0});
  auto c = ms().AddLine({0, 0, 0}, {10, 10, 0});
  for (const auto& pair : {std::make_pair(a, b), std::make_pair(a, c)}) {
    const auto r = Run("JoinLine", "select " + Ref(*pair.first) + " " + Ref(*pair.second) + "\nanswer ok\n");
    EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈谢谢] 因选中直线的斜率不同，无法合并！"}));
  }
  EXPECT_EQ(ms().Count(), 3);
  EXPECT_FALSE(a->IsErased());
  EXPECT_FALSE(doc().SelectionSets().Find("JoinLine"));
  // An empty selection must end quietly; the script holds no answer for a message box.
  Run("JoinLine", "enter\n");
  EXPECT_EQ(ms().Count(), 3);
}

}  // namespace
}  // namespace KvCADLib02::testing
