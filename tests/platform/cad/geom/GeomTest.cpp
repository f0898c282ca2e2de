#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/cad/geom/Geom.h"
#include "platform/vb/Error.h"

using namespace kv::cad::geom;
namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const Point3& got, const Point3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

Point3 ArcStartPoint(const ArcSeg& a) { return PolarPoint(a.c, a.start, a.r); }
Point3 ArcEndPoint(const ArcSeg& a) { return PolarPoint(a.c, a.end, a.r); }

TEST(Angles, NormalizeIntoOneTurn) {
  struct Case { double in, want; };
  const Case cases[] = {{0, 0},          {-kPi / 2, 3 * kPi / 2}, {2 * kPi, 0},  {5 * kPi, kPi},
                        {-1e-17, 0},     {-2 * kPi, 0},           {7.0, 7.0 - 2 * kPi}};
  for (const auto& c : cases) {
    double r = NormalizeAngle(c.in);
    EXPECT_NEAR(r, c.want, 1e-12) << c.in;
    EXPECT_GE(r, 0) << c.in;
    EXPECT_LT(r, 2 * kPi) << c.in;
  }
}

TEST(Angles, FromXAxisAndPolarPoint) {
  EXPECT_DOUBLE_EQ(AngleFromXAxis({1, 1}, {1, 0}), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(AngleFromXAxis({0, 0}, {-1, 0}), kPi);
  Point3 p = PolarPoint({1, 2, 3}, kPi / 2, 2);
  ExpectNear(p, {1, 4});
  EXPECT_EQ(p.z, 3);
}

// ---- bulges ----

TEST(Bulge, ZeroGivesLineAndSemicircleCentresOnChord) {
  EXPECT_TRUE(std::holds_alternative<LineSeg>(SegmentFromBulge({0, 0}, {10, 0}, 0)));
  auto arc = std::get<ArcSeg>(SegmentFromBulge({0, 0}, {10, 0}, 1));
  ExpectNear(arc.c, {5, 0});
  EXPECT_DOUBLE_EQ(arc.r, 5);
  // Positive bulge runs counter-clockwise from p1 to p2, so it swings below a left-to-right chord.
  ExpectNear(ArcStartPoint(arc), {0, 0});
  ExpectNear(ArcEndPoint(arc), {10, 0});
  EXPECT_NEAR(arc.start, kPi, 1e-15);
}

TEST(Bulge, RoundTripsThroughArc) {
  const Point3 p1{1, 2}, p2{7, -3};
  for (double b : {0.1, -0.1, 0.5, -0.5, 1.0, -1.0, 2.5, -2.5}) {
    auto arc = std::get<ArcSeg>(SegmentFromBulge(p1, p2, b));
    EXPECT_NEAR(BulgeOfArc(arc, b < 0), b, 1e-12) << b;
    // The arc joins the two vertices whichever way it turns.
    const Point3 first = b > 0 ? p1 : p2, second = b > 0 ? p2 : p1;
    ExpectNear(ArcStartPoint(arc), first, 1e-12);
    ExpectNear(ArcEndPoint(arc), second, 1e-12);
  }
}

TEST(Bulge, SixtyDegreeArcHasItsTrueHeight) {
  // Included angle 60°: the radius equals the chord, the height is r(1 - cos 30°).
  const double b = std::tan(kPi / 12);
  const double height = 10 - 5 * std::sqrt(3.0);
  struct Case { Point3 p1, p2; double bulge, minY, maxY; };
  const Case cases[] = {{{0, 0}, {10, 0}, b, -height, 0},
                        {{0, 0}, {10, 0}, -b, 0, height},
                        {{10, 0}, {0, 0}, b, 0, height}};
  for (const auto& c : cases) {
    Box box = Bounds(SegmentFromBulge(c.p1, c.p2, c.bulge));
    EXPECT_NEAR(box.min.x, 0, 1e-12);
    EXPECT_NEAR(box.max.x, 10, 1e-12);
    EXPECT_NEAR(box.min.y, c.minY, 1e-12) << c.bulge;
    EXPECT_NEAR(box.max.y, c.maxY, 1e-12) << c.bulge;
  }
}

// ---- bounds ----

TEST(Bounds, ArcsUseQuadrantPointsInsideTheirSweep) {
  const double h = std::sqrt(0.5);
  struct Case { double start, end; Point3 lo, hi; };
  const Case cases[] = {
      {0, kPi / 2, {0, 0}, {1, 1}},
      {kPi / 4, 3 * kPi / 4, {-h, h}, {h, 1}},
      {3 * kPi / 2, kPi / 2, {0, -1}, {1, 1}},          // through angle 0
      {kPi / 2, 3 * kPi / 2, {-1, -1}, {0, 1}},
      {0.1, 0.1, {-1, -1}, {1, 1}},                     // equal angles: a whole turn
      {7 * kPi / 4, kPi / 4, {h, -h}, {1, h}},
  };
  for (const auto& c : cases) {
    Box b = Bounds(ArcSeg{{0, 0}, 1, c.start, c.end});
    ExpectNear(b.min, c.lo);
    ExpectNear(b.max, c.hi);
  }
}

TEST(Bounds, EllipsesAreExact) {
  const double s = std::sqrt(2.0);
  struct Case { EllipseArc e; Point3 lo, hi; };
  const Case cases[] = {
      {{{0, 0}, {2, 0}, 0.5}, {-2, -1}, {2, 1}},
      {{{1, 1}, {0, 3}, 0.5}, {-0.5, -2}, {2.5, 4}},
      {{{0, 0}, {s, s}, 0.5}, {-std::sqrt(2.5), -std::sqrt(2.5)}, {std::sqrt(2.5), std::sqrt(2.5)}},
      {{{0, 0}, {2, 0}, 0.5, 0, kPi}, {-2, 0}, {2, 1}},
      {{{0, 0}, {2, 0}, 0.5, 3 * kPi / 2, kPi / 2}, {0, -1}, {2, 1}},
  };
  for (const auto& c : cases) {
    Box b = Bounds(c.e);
    ExpectNear(b.min, c.lo);
    ExpectNear(b.max, c.hi);
  }
}

TEST(Bounds, BoxStartsEmptyAndMerges) {
  Box b;
  EXPECT_TRUE(b.Empty());
  b.Add(Box{});
  EXPECT_TRUE(b.Empty());
  b.Add(Bounds(LineSeg{{3, 1}, {-1, 2}}));
  b.Add(Bounds(CircleC{{10, 10}, 1}));
  ExpectNear(b.min, {-1, 1});
  ExpectNear(b.max, {11, 11});
}

// ---- offset ----

TEST(Offset, PositiveIsLeftOfTheLineAndOutsideTheArc) {
  struct Case { std::string name; Curve in; double d; std::optional<Curve> want; };
  const std::vector<Case> cases = {
      {"right-going line up", LineSeg{{0, 0}, {10, 0}}, 2, LineSeg{{0, 2}, {10, 2}}},
      {"right-going line down", LineSeg{{0, 0}, {10, 0}}, -2, LineSeg{{0, -2}, {10, -2}}},
      {"upward line to -x", LineSeg{{0, 0}, {0, 10}}, 1, LineSeg{{-1, 0}, {-1, 10}}},
      {"diagonal", LineSeg{{0, 0}, {3, 4}}, 5, LineSeg{{-4, 3}, {-1, 7}}},
      {"arc grows", ArcSeg{{1, 1}, 5, 0, 1}, 1, ArcSeg{{1, 1}, 6, 0, 1}},
      {"arc shrinks", ArcSeg{{1, 1}, 5, 0, 1}, -2, ArcSeg{{1, 1}, 3, 0, 1}},
      {"arc vanishes", ArcSeg{{1, 1}, 5, 0, 1}, -5, std::nullopt},
      {"circle", CircleC{{0, 0}, 5}, -2, CircleC{{0, 0}, 3}},
      {"zero distance", LineSeg{{0, 0}, {10, 0}}, 0, std::nullopt},
      {"zero-length line", LineSeg{{1, 1}, {1, 1}}, 1, std::nullopt},
      {"true ellipse", EllipseArc{{0, 0}, {2, 0}, 0.5}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = Offset(c.in, c.d);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    ASSERT_EQ(got->index(), c.want->index()) << c.name;
    if (auto* l = std::get_if<LineSeg>(&*got)) {
      ExpectNear(l->a, std::get<LineSeg>(*c.want).a);
      ExpectNear(l->b, std::get<LineSeg>(*c.want).b);
    } else if (auto* a = std::get_if<ArcSeg>(&*got)) {
      const auto& w = std::get<ArcSeg>(*c.want);
      EXPECT_EQ(a->r, w.r) << c.name;
      EXPECT_EQ(a->start, w.start);
      EXPECT_EQ(a->end, w.end);
    } else {
      EXPECT_EQ(std::get<CircleC>(*got).r, std::get<CircleC>(*c.want).r) << c.name;
    }
  }
}

// ---- transforms ----

TEST(Transform, MovesPoints) {
  struct Case { std::string name; Transform t; Point3 in, want; };
  const std::vector<Case> cases = {
      {"translate", Transform::Translation(2, -1), {1, 1}, {3, 0}},
      {"quarter turn", Transform::Rotation({0, 0}, kPi / 2), {1, 0}, {0, 1}},
      {"half turn about base", Transform::Rotation({1, 1}, kPi), {2, 2}, {0, 0}},
      {"15 degrees", Transform::Rotation({0, 0}, kPi / 12), {1, 0}, {std::cos(kPi / 12), std::sin(kPi / 12)}},
      {"scale about base", Transform::Scaling({1, 1}, 3), {2, 0}, {4, -2}},
      {"scale x only", Transform::Scaling({0, 0}, 2, 1), {1, 1}, {2, 1}},
      {"mirror x axis", Transform::Mirroring({0, 0}, {1, 0}), {3, 1}, {3, -1}},
      {"mirror y = 5", Transform::Mirroring({-2, 5}, {7, 5}), {3, 1}, {3, 9}},
      {"mirror y axis", Transform::Mirroring({0, 4}, {0, -1}), {3, 1}, {-3, 1}},
      {"mirror y = x", Transform::Mirroring({1, 1}, {2, 2}), {3, 1}, {1, 3}},
      {"translate then turn", Transform::Translation(1, 0).Then(Transform::Rotation({0, 0}, kPi / 2)),
       {1, 0}, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(c.t.Apply(c.in), c.want, 1e-12);
  }
  // Quarter turns carry no rounding residue.
  auto q = Transform::Rotation({0, 0}, kPi / 2).Apply({5, 0});
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 5);
  EXPECT_TRUE(Transform::Mirroring({0, 0}, {0, 1}).IsMirror());
  EXPECT_FALSE(Transform::Rotation({0, 0}, 1).IsMirror());
}

TEST(Transform, RefusesDegenerateInput) {
  struct Case { std::string name; std::function<void()> make; };
  const std::vector<Case> cases = {
      {"mirror line of one point", [] { Transform::Mirroring({1, 1}, {1, 1}); }},
      {"scale by zero", [] { Transform::Scaling({0, 0}, 0); }},
      {"scale by NaN", [] { Transform::Scaling({0, 0}, std::nan("")); }},
      {"flattening a circle", [] {
         Transform t;
         t.a = t.b = t.c = t.d = 1;
         Apply(t, CircleC{{0, 0}, 1});
       }},
  };
  for (const auto& c : cases) {
    try {
      c.make();
      ADD_FAILURE() << c.name;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5) << c.name;
    }
  }
}

TEST(Transform, MirroredArcStaysCounterClockwise) {
  struct Case { double s, e; };
  const Case arcs[] = {{0.3, 1.2}, {5.5, 0.5}, {kPi / 2, 3 * kPi / 2}, {0, kPi}};
  for (const auto& a : arcs) {
    auto m = std::get<ArcSeg>(Apply(Transform::Mirroring({0, 0}, {1, 0}), ArcSeg{{0, 0}, 2, a.s, a.e}));
    EXPECT_NEAR(m.start, NormalizeAngle(-a.e), 1e-15);
    EXPECT_NEAR(m.end, NormalizeAngle(-a.s), 1e-15);
    EXPECT_EQ(m.r, 2);
  }
}

TEST(Transform, MirrorAboutAnyLineSwapsArcEnds) {
  const Transform lines[] = {Transform::Mirroring({0, 3}, {1, 3}), Transform::Mirroring({-2, 0}, {-2, 1}),
                             Transform::Mirroring({0, 0}, {1, 1}), Transform::Mirroring({1, 2}, {4, -3})};
  const ArcSeg arcs[] = {{{1, 1}, 2, 0.3, 1.2}, {{-3, 4}, 1.5, 5.5, 0.5}, {{0, 0}, 1, 2, 2}};
  for (const auto& t : lines) {
    for (const auto& a : arcs) {
      auto m = std::get<ArcSeg>(Apply(t, a));
      ExpectNear(m.c, t.Apply(a.c), 1e-12);
      EXPECT_EQ(m.r, a.r);
      if (a.start == a.end) {
        EXPECT_EQ(m.start, m.end);  // a full turn stays one
        continue;
      }
      ExpectNear(ArcStartPoint(m), t.Apply(ArcEndPoint(a)), 1e-12);
      ExpectNear(ArcEndPoint(m), t.Apply(ArcStartPoint(a)), 1e-12);
      double sweep = NormalizeAngle(a.end - a.start);
      EXPECT_NEAR(NormalizeAngle(m.end - m.start), sweep, 1e-12);
      ExpectNear(PolarPoint(m.c, m.start + sweep / 2, m.r), t.Apply(PolarPoint(a.c, a.start + sweep / 2, a.r)),
                 1e-12);
    }
  }
}

TEST(Transform, MirroredBulgeIsNegated) {
  const Transform lines[] = {Transform::Mirroring({0, 0}, {1, 0}), Transform::Mirroring({0, 0}, {0, 1}),
                             Transform::Mirroring({0, -2.5}, {3, -2.5}), Transform::Mirroring({0, 0}, {2, 1})};
  const Point3 p1{1, 2}, p2{6, 3};
  for (const auto& t : lines) {
    for (double b : {0.3, -0.3, 1.0, -0.7, std::tan(kPi / 12)}) {
      auto want = std::get<ArcSeg>(Apply(t, SegmentFromBulge(p1, p2, b)));
      auto got = std::get<ArcSeg>(SegmentFromBulge(t.Apply(p1), t.Apply(p2), MirrorBulge(b)));
      ExpectNear(got.c, want.c, 1e-12);
      EXPECT_NEAR(got.r, want.r, 1e-12);
      ExpectNear(ArcStartPoint(got), ArcStartPoint(want), 1e-12);
      ExpectNear(ArcEndPoint(got), ArcEndPoint(want), 1e-12);
    }
  }
}

TEST(Transform, RotationAndScaleOfCurves) {
  auto r = std::get<ArcSeg>(Apply(Transform::Rotation({0, 0}, kPi / 2), ArcSeg{{1, 0}, 1, 0, kPi / 2}));
  ExpectNear(r.c, {0, 1});
  EXPECT_NEAR(r.start, kPi / 2, 1e-15);
  EXPECT_NEAR(r.end, kPi, 1e-15);
  auto s = std::get<CircleC>(Apply(Transform::Scaling({0, 0}, 2), CircleC{{1, 1}, 3}));
  ExpectNear(s.c, {2, 2});
  EXPECT_EQ(s.r, 6);
  auto e = std::get<EllipseArc>(Apply(Transform::Rotation({0, 0}, kPi / 2), EllipseArc{{0, 0}, {2, 0}, 0.5}));
  ExpectNear(e.major, {0, 2});
  EXPECT_EQ(e.ratio, 0.5);
}

TEST(Transform, NonUniformScalingMakesEllipses) {
  auto full = Apply(Transform::Scaling({0, 0}, 1, 3), CircleC{{1, 0}, 2});
  auto e = std::get<EllipseArc>(full);
  ExpectNear(e.c, {1, 0});
  EXPECT_NEAR(std::hypot(e.major.x, e.major.y), 6, 1e-12);
  EXPECT_NEAR(e.major.x, 0, 1e-12);
  EXPECT_NEAR(e.ratio, 1.0 / 3, 1e-12);
  Box b = Bounds(full);
  ExpectNear(b.min, {-1, -6});
  ExpectNear(b.max, {3, 6});

  // An arc's ends follow the transform, whether or not it also mirrors.
  const ArcSeg arc{{0, 0}, 1, 0.2, 2.0};
  for (const Transform& t : {Transform::Scaling({0, 0}, 2, 1), Transform::Scaling({0, 0}, -2, 1)}) {
    auto m = std::get<EllipseArc>(Apply(t, arc));
    Box mb = Bounds(m);
    Point3 s = t.Apply(ArcStartPoint(arc)), en = t.Apply(ArcEndPoint(arc));
    EXPECT_NEAR(DistanceTo(m, s), 0, 1e-9);
    EXPECT_NEAR(DistanceTo(m, en), 0, 1e-9);
    EXPECT_NEAR(DistanceTo(m, t.Apply(PolarPoint(arc.c, 1.1, 1))), 0, 1e-9);
    EXPECT_GT(DistanceTo(m, t.Apply(PolarPoint(arc.c, 4, 1))), 0.1);  // outside the sweep
    EXPECT_NEAR(mb.max.y, 1, 1e-12);
  }
}

// ---- circle through three points ----

TEST(CircleThrough, FindsCircumcentreOrRefusesCollinear) {
  struct Case { Point3 a, b, c; std::optional<CircleC> want; };
  const Case cases[] = {
      {{0, 0}, {2, 0}, {0, 2}, CircleC{{1, 1}, std::sqrt(2.0)}},
      {{5, 0}, {-5, 0}, {0, 5}, CircleC{{0, 0}, 5}},
      {{1e6 + 3, 1e6}, {1e6, 1e6 + 3}, {1e6 - 3, 1e6}, CircleC{{1e6, 1e6}, 3}},
      {{0, 0}, {1, 1}, {2, 2}, std::nullopt},
      {{0, 0}, {1, 1}, {1, 1}, std::nullopt},
      {{1, 1}, {1, 1}, {1, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = CircleThrough(c.a, c.b, c.c);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    ExpectNear(got->c, c.want->c, 1e-9);
    EXPECT_NEAR(got->r, c.want->r, 1e-9);
  }
}

// ---- picking ----

TEST(DistanceTo, CurvesMeasureToTheirNearestPoint) {
  struct Case { std::string name; Curve c; Point3 p; double want; };
  const std::vector<Case> cases = {
      {"beside a line", LineSeg{{0, 0}, {10, 0}}, {4, 3}, 3},
      {"beyond a line's end", LineSeg{{0, 0}, {10, 0}}, {13, 4}, 5},
      {"zero-length line", LineSeg{{1, 1}, {1, 1}}, {4, 5}, 5},
      {"circle outside", CircleC{{0, 0}, 5}, {0, 8}, 3},
      {"circle inside", CircleC{{0, 0}, 5}, {1, 0}, 4},
      {"arc in sweep", ArcSeg{{0, 0}, 5, 0, kPi}, {0, 7}, 2},
      {"arc out of sweep", ArcSeg{{0, 0}, 5, 0, kPi}, {5, -3}, 3},
      {"arc centre", ArcSeg{{0, 0}, 5, 0, 1}, {0, 0}, 5},
      {"ellipse minor side", EllipseArc{{0, 0}, {2, 0}, 0.5}, {0, 3}, 2},
      {"ellipse major end", EllipseArc{{0, 0}, {2, 0}, 0.5}, {5, 0}, 3},
      {"ellipse arc end", EllipseArc{{0, 0}, {2, 0}, 0.5, 0, kPi / 2}, {3, -1}, std::sqrt(2.0)},
  };
  for (const auto& c : cases) EXPECT_NEAR(DistanceTo(c.c, c.p), c.want, 1e-9) << c.name;
}

TEST(Windows, CrossingAndInside) {
  struct Case { std::string name; Curve c; Point3 lo, hi; bool crosses, inside; };
  const std::vector<Case> cases = {
      {"line through a zero-width window", LineSeg{{0, 0.5}, {10, -1.5}}, {5, 0}, {5, -1}, true, false},
      {"line through a zero-height window", LineSeg{{3, -3}, {3, 3}}, {0, 0}, {5, 0}, true, false},
      {"line passing a zero-width window", LineSeg{{0, 3}, {10, 3}}, {5, 0}, {5, -1}, false, false},
      {"line through a point window", LineSeg{{0, 0}, {4, 4}}, {2, 2}, {2, 2}, true, false},
      {"corners in any order", LineSeg{{1, 1}, {2, 2}}, {3, 0}, {0, 3}, true, true},
      {"line across", LineSeg{{-5, 1}, {5, 1}}, {0, 0}, {2, 2}, true, false},
      {"line wholly inside", LineSeg{{0.5, 0.5}, {1, 1}}, {0, 0}, {2, 2}, true, true},
      {"line on the edge", LineSeg{{0, 2}, {2, 2}}, {0, 0}, {2, 2}, true, true},
      {"line outside diagonal", LineSeg{{3, 0}, {0, 3.5}}, {0, 0}, {1, 1}, false, false},
      {"circle round the window", CircleC{{0, 0}, 10}, {-1, -1}, {1, 1}, false, false},
      {"circle across an edge", CircleC{{0, 0}, 1}, {0.5, -0.1}, {3, 0.1}, true, false},
      {"circle inside", CircleC{{0, 0}, 1}, {-1, -1}, {1, 1}, true, true},
      {"arc through a zero-width window", ArcSeg{{0, 0}, 5, 0, kPi}, {0, 4}, {0, 6}, true, false},
      {"arc whose gap faces the window", ArcSeg{{0, 0}, 5, 0, kPi}, {-1, -6}, {1, -4}, false, false},
      {"arc inside though its circle is not", ArcSeg{{0, 0}, 5, 0, kPi / 2}, {0, 0}, {5, 5}, true, true},
      {"ellipse across", EllipseArc{{0, 0}, {4, 0}, 0.5}, {3, -0.5}, {5, 0.5}, true, false},
      {"ellipse round the window", EllipseArc{{0, 0}, {4, 0}, 0.5}, {-1, -0.5}, {1, 0.5}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrossesWindow(c.c, c.lo, c.hi), c.crosses) << c.name;
    EXPECT_EQ(InsideWindow(c.c, c.lo, c.hi), c.inside) << c.name;
  }
}

}  // namespace
