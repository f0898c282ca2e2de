#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/cad/geom/Geom.h"

using namespace kv::cad::geom;
namespace {

constexpr double kPi = std::numbers::pi;

struct Case {
  std::string name;
  Curve a, b;
  Extend ext;
  std::vector<Point3> want;  // in order along a
  double tol = 1e-9;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = Intersect(c.a, c.b, c.ext);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.want[i].x, c.tol) << "point " << i;
      EXPECT_NEAR(got[i].y, c.want[i].y, c.tol) << "point " << i;
    }
  }
}

const LineSeg kXAxis{{0, 0}, {10, 0}};

TEST(Intersect, LineWithLine) {
  Check({
      {"crossing", kXAxis, LineSeg{{5, -5}, {5, 5}}, Extend::None, {{5, 0}}},
      {"meeting at an end", kXAxis, LineSeg{{10, 0}, {12, 3}}, Extend::None, {{10, 0}}},
      {"short of this one", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, -5}, {5, 5}}, Extend::None, {}},
      {"short, this extended", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, -5}, {5, 5}}, Extend::ExtendThis, {{5, 0}}},
      {"short, other extended", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, -5}, {5, 5}}, Extend::ExtendOther, {}},
      {"short, both extended", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, -5}, {5, 5}}, Extend::ExtendBoth, {{5, 0}}},
      {"other short", kXAxis, LineSeg{{5, 1}, {5, 5}}, Extend::None, {}},
      {"other short, this extended", kXAxis, LineSeg{{5, 1}, {5, 5}}, Extend::ExtendThis, {}},
      {"other short, other extended", kXAxis, LineSeg{{5, 1}, {5, 5}}, Extend::ExtendOther, {{5, 0}}},
      {"both extended behind both", LineSeg{{1, 1}, {2, 2}}, LineSeg{{4, 0}, {5, -1}}, Extend::ExtendBoth, {{2, 2}}},
      {"parallel", kXAxis, LineSeg{{0, 1}, {10, 1}}, Extend::ExtendBoth, {}},
      {"parallel reversed", kXAxis, LineSeg{{10, 1}, {0, 1}}, Extend::None, {}},
      {"overlapping", kXAxis, LineSeg{{15, 0}, {5, 0}}, Extend::None, {{5, 0}, {10, 0}}},
      {"overlapping, reversed order", LineSeg{{10, 0}, {0, 0}}, LineSeg{{5, 0}, {15, 0}}, Extend::None,
       {{10, 0}, {5, 0}}},
      {"containing", kXAxis, LineSeg{{2, 0}, {3, 0}}, Extend::None, {{2, 0}, {3, 0}}},
      {"collinear end to end", LineSeg{{0, 0}, {5, 0}}, LineSeg{{5, 0}, {9, 0}}, Extend::None, {{5, 0}}},
      {"collinear apart", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, 0}, {9, 0}}, Extend::None, {}},
      {"collinear, this extended", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, 0}, {9, 0}}, Extend::ExtendThis,
       {{5, 0}, {9, 0}}},
      {"collinear, both extended", kXAxis, LineSeg{{5, 0}, {15, 0}}, Extend::ExtendBoth, {}},
      {"zero-length on the line", kXAxis, LineSeg{{3, 0}, {3, 0}}, Extend::None, {{3, 0}}},
      {"zero-length off the line", kXAxis, LineSeg{{3, 1}, {3, 1}}, Extend::ExtendBoth, {}},
  });
}

TEST(Intersect, LineWithCircleAndArc) {
  const CircleC c5{{0, 0}, 5};
  const ArcSeg upper{{0, 0}, 5, 0, kPi};
  const ArcSeg quarter{{0, 0}, 5, 0, kPi / 2};
  Check({
      {"through", LineSeg{{-10, 0}, {10, 0}}, c5, Extend::None, {{-5, 0}, {5, 0}}},
      {"through, ordered along this", LineSeg{{10, 0}, {-10, 0}}, c5, Extend::None, {{5, 0}, {-5, 0}}},
      {"circle first, ordered by angle", c5, LineSeg{{-10, 3}, {10, 3}}, Extend::None, {{4, 3}, {-4, 3}}},
      {"tangent", LineSeg{{-10, 5}, {10, 5}}, c5, Extend::None, {{0, 5}}},
      {"tangent from inside the segment", LineSeg{{-5, -10}, {-5, 10}}, c5, Extend::None, {{-5, 0}}},
      {"missing", LineSeg{{-10, 6}, {10, 6}}, c5, Extend::ExtendBoth, {}},
      {"segment ends inside", kXAxis, c5, Extend::None, {{5, 0}}},
      {"segment ends inside, extended", kXAxis, c5, Extend::ExtendThis, {{-5, 0}, {5, 0}}},
      {"arc keeps its half", LineSeg{{-10, 3}, {10, 3}}, upper, Extend::None, {{-4, 3}, {4, 3}}},
      {"arc's gap", LineSeg{{-10, -3}, {10, -3}}, upper, Extend::None, {}},
      {"arc's gap, arc extended", LineSeg{{-10, -3}, {10, -3}}, upper, Extend::ExtendOther, {{-4, -3}, {4, -3}}},
      {"arc's gap, line extended only", LineSeg{{-10, -3}, {10, -3}}, upper, Extend::ExtendThis, {}},
      {"quarter misses", quarter, LineSeg{{-3, -10}, {-3, 10}}, Extend::None, {}},
      {"quarter extended, ordered from its start", quarter, LineSeg{{-3, -10}, {-3, 10}}, Extend::ExtendThis,
       {{-3, 4}, {-3, -4}}},
      {"quarter's end point", quarter, LineSeg{{-3, 5}, {3, 5}}, Extend::None, {{0, 5}}},
      {"arc through angle zero", ArcSeg{{0, 0}, 5, 3 * kPi / 2, kPi / 2}, LineSeg{{3, -10}, {3, 10}},
       Extend::None, {{3, -4}, {3, 4}}},
  });
}

TEST(Intersect, CircleWithCircle) {
  const CircleC c5{{0, 0}, 5};
  Check({
      {"two points", c5, CircleC{{8, 0}, 5}, Extend::None, {{4, 3}, {4, -3}}},
      {"outside tangent", c5, CircleC{{10, 0}, 5}, Extend::None, {{5, 0}}},
      {"inside tangent", c5, CircleC{{2, 0}, 3}, Extend::None, {{5, 0}}},
      {"inside tangent, small first", CircleC{{2, 0}, 3}, c5, Extend::None, {{5, 0}}},
      {"apart", c5, CircleC{{11, 0}, 5}, Extend::ExtendBoth, {}},
      {"nested", c5, CircleC{{1, 0}, 2}, Extend::None, {}},
      {"concentric", c5, CircleC{{0, 0}, 3}, Extend::None, {}},
      {"same circle", c5, c5, Extend::None, {}},
      {"arc misses with its sweep", ArcSeg{{0, 0}, 5, kPi / 2, 3 * kPi / 2}, CircleC{{8, 0}, 5}, Extend::None, {}},
      {"arc extended", ArcSeg{{0, 0}, 5, kPi / 2, 3 * kPi / 2}, CircleC{{8, 0}, 5}, Extend::ExtendThis,
       {{4, -3}, {4, 3}}},
      {"arcs, one point each", ArcSeg{{0, 0}, 5, 0, kPi / 2}, ArcSeg{{8, 0}, 5, kPi / 2, kPi}, Extend::None,
       {{4, 3}}},
      {"overlapping arcs", ArcSeg{{0, 0}, 5, 0, kPi / 2}, ArcSeg{{0, 0}, 5, kPi / 4, kPi}, Extend::None,
       {{5 * std::sqrt(0.5), 5 * std::sqrt(0.5)}, {0, 5}}},
      {"arcs end to end", ArcSeg{{0, 0}, 5, 0, kPi / 2}, ArcSeg{{0, 0}, 5, kPi / 2, kPi}, Extend::None, {{0, 5}}},
      {"arc on its circle", ArcSeg{{0, 0}, 5, 0, kPi / 2}, c5, Extend::None, {{5, 0}, {0, 5}}},
      {"coincident arcs, both extended", ArcSeg{{0, 0}, 5, 0, 1}, ArcSeg{{0, 0}, 5, 2, 3}, Extend::ExtendBoth, {}},
  });
}

TEST(Intersect, Ellipses) {
  const EllipseArc e42{{0, 0}, {4, 0}, 0.5};
  const double x = std::sqrt(20.0 / 3), y = std::sqrt(7.0 / 3), q = std::sqrt(16.0 / 5);
  Check({
      {"line across", LineSeg{{-10, 0}, {10, 0}}, e42, Extend::None, {{-4, 0}, {4, 0}}},
      {"line tangent", LineSeg{{-10, 2}, {10, 2}}, e42, Extend::None, {{0, 2}}},
      {"line missing", LineSeg{{-10, 2.1}, {10, 2.1}}, e42, Extend::ExtendBoth, {}},
      {"ellipse first", e42, LineSeg{{-10, 0}, {10, 0}}, Extend::None, {{4, 0}, {-4, 0}}},
      {"half ellipse", LineSeg{{-10, -1}, {10, -1}}, EllipseArc{{0, 0}, {4, 0}, 0.5, 0, kPi}, Extend::None, {}},
      {"half ellipse extended", LineSeg{{-10, -1}, {10, -1}}, EllipseArc{{0, 0}, {4, 0}, 0.5, 0, kPi},
       Extend::ExtendOther, {{-std::sqrt(12.0), -1}, {std::sqrt(12.0), -1}}},
      {"circle crossing", e42, CircleC{{0, 0}, 3}, Extend::None, {{x, y}, {-x, y}, {-x, -y}, {x, -y}}, 1e-9},
      {"circle tangent inside", e42, CircleC{{0, 0}, 2}, Extend::None, {{0, 2}, {0, -2}}, 1e-6},
      {"circle tangent outside", CircleC{{0, 0}, 4}, e42, Extend::None, {{4, 0}, {-4, 0}}, 1e-6},
      {"crossed ellipses", e42, EllipseArc{{0, 0}, {0, 4}, 0.5}, Extend::None, {{q, q}, {-q, q}, {-q, -q}, {q, -q}},
       1e-9},
      // Parameters count from the major axis: 0..π of an upward axis is the left half.
      {"round ellipse acts as a circle", EllipseArc{{0, 0}, {0, 5}, 1.0, 0, kPi}, LineSeg{{-10, 3}, {10, 3}},
       Extend::None, {{-4, 3}}},
      {"same ellipse", e42, e42, Extend::None, {}},
  });
}

// Moving, turning or mirroring both curves moves their intersections with them. A mirror
// reverses the turning sense, so only the set of points is compared then.
TEST(Intersect, FollowsTransformsOfBothCurves) {
  struct Pair { std::string name; Curve a, b; Extend ext; std::size_t count; };
  const std::vector<Pair> pairs = {
      {"lines", LineSeg{{0, 0}, {2, 0}}, LineSeg{{5, -5}, {5, 5}}, Extend::ExtendThis, 1},
      {"line and arc", LineSeg{{-10, 3}, {10, 3}}, ArcSeg{{0, 0}, 5, 0, kPi}, Extend::None, 2},
      {"arcs", ArcSeg{{0, 0}, 5, 5.5, 2}, ArcSeg{{8, 0}, 5, 1, 4}, Extend::None, 2},
      {"line and ellipse arc", LineSeg{{-10, 0.5}, {10, 0.5}}, EllipseArc{{0, 0}, {4, 0}, 0.5, 0.2, 3},
       Extend::None, 2},
      {"ellipse arc and circle", EllipseArc{{0, 0}, {4, 0}, 0.5, 0.3, 4.2}, CircleC{{0, 0}, 3}, Extend::None, 3},
      {"ellipses", EllipseArc{{0, 0}, {4, 0}, 0.5}, EllipseArc{{1, 0}, {0, 4}, 0.3}, Extend::None, 4},
  };
  const Transform moves[] = {Transform::Rotation({3, -2}, 0.7).Then(Transform::Translation(10, 4)),
                             Transform::Scaling({1, 1}, 2.5), Transform::Mirroring({0, -1}, {1, 2}),
                             Transform::Mirroring({0, 2}, {1, 2})};
  for (const auto& p : pairs) {
    auto base = Intersect(p.a, p.b, p.ext);
    ASSERT_EQ(base.size(), p.count) << p.name;
    for (const auto& t : moves) {
      SCOPED_TRACE(p.name);
      auto got = Intersect(Apply(t, p.a), Apply(t, p.b), p.ext);
      ASSERT_EQ(got.size(), base.size());
      for (std::size_t i = 0; i < base.size(); ++i) {
        Point3 want = t.Apply(base[i]);
        if (!t.IsMirror()) {
          EXPECT_NEAR(got[i].x, want.x, 1e-8);
          EXPECT_NEAR(got[i].y, want.y, 1e-8);
          continue;
        }
        bool found = false;
        for (const auto& g : got) found = found || std::hypot(g.x - want.x, g.y - want.y) < 1e-8;
        EXPECT_TRUE(found) << "point " << i;
      }
    }
  }
}

}  // namespace
