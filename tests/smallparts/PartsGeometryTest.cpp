// The small parts as drawn, entity by entity, against the worked examples of their standards.
#include <cmath>
#include <functional>

#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/Rivet.h"
#include "tests/smallparts/PartsFixture.h"

namespace kv::testing {
namespace {

// Deliberately short of M_PI by about 2.7e-6, far below the 1e-4 tolerance of the comparison. The
// expected angles follow it: half of it is the 1.570795 in the key's side view.
constexpr double kPi = 3.14159;

Shape L(const char* layer, double x1, double y1, double x2, double y2) {
  return {"line", layer, {x1, y1, x2, y2}};
}
// Angles are in radians and the arc runs counter-clockwise from start to end, so swapping the two
// describes the other part of the circle.
Shape A(const char* layer, double cx, double cy, double r, double start, double end) {
  return {"arc", layer, {cx, cy, r, start, end}};
}
Shape C(const char* layer, double cx, double cy, double r) { return {"circle", layer, {cx, cy, r}}; }
// x, y pairs without bulges.
Shape P(const char* layer, std::vector<double> xy) {
  Shape s{"polyline", layer, {}};
  // Each vertex is stored as x, y and bulge, with 0 for a straight segment. A trailing x without
  // its y is dropped by the loop condition.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) s.v.insert(s.v.end(), {xy[i], xy[i + 1], 0});
  return s;
}
// The three values are compared in this order: pattern angle in radians, pattern scale, number of
// boundary loops.
Shape H(double angle, double scale, double loops) { return {"hatch ANSI31", "OTH", {angle, scale, loops}}; }

// The arc through three points, counter-clockwise through the middle one.
Shape ArcThrough(const char* layer, double x1, double y1, double x2, double y2, double x3, double y3) {
  // The centre is the circumcentre of the three points. They must not lie on one line, because d
  // is then 0 and the divisions below give no usable centre.
  const double d = 2 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
  const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
  const double cx = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / d;
  const double cy = (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / d;
  auto turn = [&](double x, double y) { return std::atan2(y - cy, x - cx); };
  // fmod keeps the sign of its first argument. Two atan2 results differ by at most 2 pi either
  // way, so adding 4 pi keeps the argument positive and the result in the range from 0 up to 2 pi.
  auto ccw = [](double from, double to) { return std::fmod(to - from + 4 * M_PI, 2 * M_PI); };
  const double a1 = turn(x1, y1), a2 = turn(x2, y2), a3 = turn(x3, y3);
  // If the middle point is met before the third one when turning counter-clockwise from the first,
  // the order stands; otherwise the ends are swapped. For (0, 5.25), (-3.9, 0), (0, -5.25) the
  // centre is about (1.584, 0), the turns are about 1.278 and 2.556, and the arc runs from 1.864
  // to -1.864.
  const bool forward = ccw(a1, a2) < ccw(a1, a3);
  return A(layer, cx, cy, std::hypot(x1 - cx, y1 - cy), forward ? a1 : a3, forward ? a3 : a1);
}

// A hexagon's side faces as the shared head view draws one half of them.
std::vector<Shape> HeadHalf(double x0, double s1, double s2, double e, double t, int orient) {
  // The straight edges stop at xa and the arcs bulge on to xt, with orient 1 or -1 choosing the
  // direction from x0. For the M6 nut, x0 -2.6, t 2.6 and s2 0.446582 give xa -0.446582 and xt 0
  // for orient 1, and xa -4.753418 and xt -5.2 for orient -1. mid is halfway between the edges at
  // s1 and e / 2, about 4.3301, where the outer arcs peak.
  const double xa = x0 + orient * (t - s2), xt = x0 + orient * t, mid = (e / 2 + s1) / 2;
  return {L("OBJ", x0, e / 2, xa, e / 2), L("OBJ", x0, -e / 2, xa, -e / 2), L("OBJ", x0, s1, xa, s1),
          L("OBJ", x0, -s1, xa, -s1), ArcThrough("OBJ", xa, e / 2, xt, mid, xa, s1),
          ArcThrough("OBJ", xa, s1, xt, 0, xa, -s1), ArcThrough("OBJ", xa, -s1, xt, -mid, xa, -e / 2)};
}

std::vector<Shape> Join(std::vector<std::vector<Shape>> parts) {
  std::vector<Shape> all;
  // The parts are appended in the order given, so the centre line and end faces of the nut stay
  // ahead of its two halves.
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One row of the table: prepare the database, set the scale, draw, then compare the named block
// with the expected shapes. The draw functions capture the test's locals by reference, so a row
// must not outlive the test body.
struct Worked {
  const char* name;
  const char* setup;     // a change of the test database first, or ""
  double dimScale;
  std::function<void()> draw;
  const char* block;
  std::vector<Shape> want;
};

TEST_F(PartsTest, WorkedChecksEntityByEntity) {
  // The part objects are created directly rather than through the registry, so the draw methods
  // can be called with plain arguments and without a scripted form.
  auto ring = std::make_shared<KvCADLib01::Ring>();
  auto pin = std::make_shared<KvCADLib01::Pin>();
  auto key = std::make_shared<KvCADLib01::Key>();
  auto nut = std::make_shared<KvCADLib01::Nut>();
  auto rivet = std::make_shared<KvCADLib01::Rivet>();

  // GB893.1 bore 20: the points of the worked check and their mirror images.
  const double Px = 2.9414, Py = -8.0814, P2x = 3.6767, P2y = -10.1017, Ex = 4.3875, Ey = -7.3966;
  // The divisors turn degrees into radians with the short pi: 94.2477 is 30 times 3.14159 and
  // 188.4954 is 60 times it. The centre lines of the right lug run at 30 degrees and square to
  // that. Mirroring the square one, at 120 degrees, gives 60, which is why the left lug uses v. u
  // is the lug radius 1.6 plus an overshoot of 1.
  const double w = 94.2477 / 180, v = 188.4954 / 180, u = 1.6 + 1;
  // GB894.1 shaft 20.
  const double Ay = -9.1844, By = -12.9534, Hx = 2.3, Hy = -11.1656, Gy = -12.6250, Ky = -10.7818;
  // The hexagon nut of s = 10 (M6, m 5.2, dj 4.917).
  const double e = 11.547007, s1 = 2.886746, s2 = 0.446582, h = (e / 2 + s1) / 2;
  // Height of the hexagon's top corner for a width of 10 across flats: 2.88675 up to the side
  // corner plus 5 times tan 30 degrees, again 2.88675, gives 5.7735, which is half of e.
  const double corner = 10 / std::sqrt(3.0) / 2 + 5 * std::tan(94.2477 / 180);
  // The spring washer M10: outline 15.4 by 2.6, split 1.3, slanting s·cos 70°.
  const double run = 2.6 * std::cos(70.0 / 180 * kPi);
  // The parallel pin's chamfer fall a·tan 20° for a 0.8.
  const double fall = 0.291176;

  // Many numbers can be rechecked by hand. A mirrored arc takes pi minus each angle and swaps
  // start and end to stay counter-clockwise. The taper pins gain 1 in 50 on the radius, so 3 grows
  // by 38.4 / 50 to 3.768. In GB117 the end arcs reach 5.225 - 6.025 = -0.8 and 29.92636 + 9.27364
  // = 39.2, which makes the length 40. The shoulder ring's centre line overshoots by 1.5 times the
  // scale: 3 at scale 2 and 15 at scale 10.
  const Worked cases[] = {
      {"GB893.1 d0 20", "", 1, [&] { ring->DrawGB8931(20); }, "GB893120",
       {A("OBJ", 0, 0, 10.75, -1.2217, 4.3633), L("OBJ", Px, Py, P2x, P2y), A("OBJ", Ex, Ey, 1.6, 0.2363, 3.5838),
        C("OBJ", Ex, Ey, 0.75),
        L("CEN", Ex - u * std::cos(w), Ey - u * std::sin(w), Ex + u * std::cos(w), Ey + u * std::sin(w)),
        L("CEN", Ex - u * std::sin(w), Ey + u * std::cos(w), Ex + u * std::sin(w), Ey - u * std::cos(w)),
        A("OBJ", 0, -0.6, 8.75, -0.8241, 3.9657), L("OBJ", -Px, Py, -P2x, P2y),
        A("OBJ", -Ex, Ey, 1.6, kPi - 3.5838, kPi - 0.2363), C("OBJ", -Ex, Ey, 0.75),
        L("CEN", -Ex - u * std::cos(v), Ey - u * std::sin(v), -Ex + u * std::cos(v), Ey + u * std::sin(v)),
        L("CEN", -Ex - u * std::sin(v), Ey + u * std::cos(v), -Ex + u * std::sin(v), Ey - u * std::cos(v)),
        L("CEN", -12.25, 0, 12.25, 0), L("CEN", 0, -12.25, 0, 12.25)}},
      {"GB894.1 d0 20", "", 1, [&] { ring->DrawGB8941(20); }, "GB894120",
       {A("OBJ", 0, 0, 9.25, -1.4516, 4.5932), L("OBJ", 1.1, Ay, 1.1, By), L("OBJ", -1.1, Ay, -1.1, By),
        C("OBJ", Hx, Hy, 1), L("CEN", Hx - 2.5, Hy, Hx + 2.5, Hy), L("CEN", Hx, Hy - 2.5, Hx, Hy + 2.5),
        A("OBJ", 0, 0, 13, -1.4861, -1.3300), L("OBJ", 3.1, Ky, 3.1, Gy), A("OBJ", 0, 0.5, 11.7, -1.3026, 4.4442),
        L("CEN", -13.7, 0, 13.7, 0), L("CEN", 0, -13.7, 0, 13.7), C("OBJ", -Hx, Hy, 1),
        L("CEN", -Hx - 2.5, Hy, -Hx + 2.5, Hy), L("CEN", -Hx, Hy - 2.5, -Hx, Hy + 2.5),
        A("OBJ", 0, 0, 13, kPi + 1.3300, kPi + 1.4861), L("OBJ", -3.1, Ky, -3.1, Gy)}},
      {"GB97.1 d 8", "", 1, [&] { ring->DrawGB971(8); }, "GB9718",
       {L("CEN", 0, -1.5, 0, 3.1), P("OBJ", {-4.2, 0, -4.2, 1.6, 4.2, 1.6, 4.2, 0, -4.2, 0}),
        P("OBJ", {-8, 0, -8, 1.6, -4.2, 1.6, -4.2, 0, -8, 0}), P("OBJ", {8, 0, 8, 1.6, 4.2, 1.6, 4.2, 0, 8, 0})}},
      {"GB93 d 10", "", 1, [&] { ring->DrawGB93(10); }, "GB9310",
       {L("CEN", 0, -1.5, 0, 4.1), P("OBJ", {-7.7, 0, 7.7, 0, 7.7, 2.6, -7.7, 2.6, -7.7, 0}),
        L("OBJ", 0, 0, -run, 2.6), L("OBJ", 1.3, 0, 1.3 - run, 2.6)}},
      {"GB886 M A 20 at 1:2", "", 2, [&] { ring->DrawGB886(20, "M", "A"); }, "GB886MA20",
       {L("CEN", -3, 0, 8, 0), P("OBJ", {0, 10, 0, 15, 5, 15, 5, 10, 0, 10}), H(0, 1, 1),
        P("OBJ", {0, -10, 0, -15, 5, -15, 5, -10, 0, -10}), H(MirroredPatternAngle(0) + kPi, 1, 1),
        L("OBJ", 0, 10, 0, -10), L("OBJ", 5, 10, 5, -10)}},
      {"GB886 M B 20 at 1:10", "", 10, [&] { ring->DrawGB886(20, "M", "B"); }, "GB886MB20",
       {L("CEN", -15, 0, 20, 0), P("OBJ", {0, 10, 0, 15, 5, 15, 5, 10, 0, 10}), H(kPi / 2, 5, 1),
        P("OBJ", {0, -10, 0, -15, 5, -15, 5, -10, 0, -10}), H(MirroredPatternAngle(kPi / 2) + kPi, 5, 1),
        L("OBJ", 0, 10, 0, -10), L("OBJ", 5, 10, 5, -10)}},
      {"GB117 d 6 L 40", "", 1, [&] { pin->DrawGB117(6, 40); }, "GB117640",
       {L("CEN", -2.3, 0, 40.7, 0), L("OBJ", 0, 3, 0, -3), L("OBJ", 0, 3, 38.4, 3.768), L("OBJ", 0, -3, 38.4, -3.768),
        L("OBJ", 38.4, 3.768, 38.4, -3.768), A("OBJ", 5.225, 0, 6.025, 2.620385, 3.662795),
        A("OBJ", 29.92636, 0, 9.27364, -0.418415, 0.418415)}},
      {"GB118 d 6 L 40", "", 1, [&] { pin->DrawGB118(6, 40); }, "GB118640",
       {L("CEN", -1.5, 0, 41.5, 0),
        P("OBJ", {0, 2.2, 0.8, 3, 39.2, 3.768, 40, 3.553641, 40, -3.553641, 39.2, -3.768, 0.8, -3, 0, -2.2, 0, 2.2}),
        L("OBJ", 0.8, 3, 0.8, -3), L("OBJ", 39.2, 3.768, 39.2, -3.768)}},
      {"GB119 d 6 L 40 a 0.8", "UPDATE \"GB117_118_119\" SET \"a\" = 0.8 WHERE \"kind\" = 'GB119' AND \"d\" = 6",
       1, [&] { pin->DrawGB119(6, 40); }, "GB8119_86640",
       {L("CEN", -2.3, 0, 40.7, 0), L("OBJ", 0, 3, 0, -3), L("OBJ", 0, 3, 38.4, 3), L("OBJ", 0, -3, 38.4, -3),
        L("OBJ", 38.4, 3, 38.4, -3), L("OBJ", 0, -3, -0.8, -3 + fall), L("OBJ", 0, 3, -0.8, 3 - fall),
        L("OBJ", -0.8, 3 - fall, -0.8, -3 + fall), L("OBJ", 38.4, -3, 39.2, -3 + fall),
        L("OBJ", 38.4, 3, 39.2, 3 - fall), L("OBJ", 39.2, 3 - fall, 39.2, -3 + fall)}},
      {"GB1096 8x7x40 front", "", 1, [&] { key->DrawGB1096(8, 7, 40, 0, "Z"); }, "G109687400Z",
       {L("CEN", -1.5, 3.5, 41.5, 3.5),
        P("OBJ", {0, 0.25, 0.25, 0, 39.75, 0, 40, 0.25, 40, 6.75, 39.75, 7, 0.25, 7, 0, 6.75, 0, 0.25}),
        L("OBJ", 0, 0.25, 40, 0.25), L("OBJ", 0, 6.75, 40, 6.75)}},
      {"GB1096 8x7x40 side", "", 1, [&] { key->DrawGB1096(8, 7, 40, 0, "F"); }, "G109687400F",
       {L("CEN", -1.5, 0, 41.5, 0), L("OBJ", 4, 4, 36, 4), L("OBJ", 4, -4, 36, -4), L("OBJ", 4, 3.75, 36, 3.75),
        L("OBJ", 4, -3.75, 36, -3.75), A("OBJ", 4, 0, 4, 1.570795, 4.712385), A("OBJ", 4, 0, 3.75, 1.570795, 4.712385),
        L("CEN", 4, 5.5, 4, -5.5), L("CEN", 36, 5.5, 36, -5.5), A("OBJ", 36, 0, 4, -1.570795, 1.570795),
        A("OBJ", 36, 0, 3.75, -1.570795, 1.570795)}},
      {"GB1096 8x7x40 section at 90", "", 1, [&] { key->DrawGB1096(8, 7, 40, 90, "C"); }, "G1096874090C",
       {H(90 * 3.1415926 / 180, 1, 1),
        {"polyline", "OBJ", {0, 0.25, 0.5, 0.25, 0, 0, 7.75, 0, 0.5, 8, 0.25, 0, 8, 6.75, 0.5, 7.75, 7, 0,
                             0.25, 7, 0.5, 0, 6.75, 0, 0, 0.25, 0}}}},
      {"GB6170 M6 front", "", 1, [&] { nut->DrawGB617072(6, "Z", "H"); }, "GB6170_866Z",
       Join({{L("CEN", -6.7, 0, 1.5, 0), L("OBJ", 0, h, 0, -h), L("OBJ", -5.2, h, -5.2, -h)},
             HeadHalf(-2.6, s1, s2, e, 2.6, 1), HeadHalf(-2.6, s1, s2, e, 2.6, -1)})},
      {"GB6170 M6 side", "", 1, [&] { nut->DrawGB617072(6, "C", "H"); }, "GB6170_866C",
       {P("OBJ", {-5, 10 / std::sqrt(3.0) / 2, 0, corner, 5, 10 / std::sqrt(3.0) / 2, 5, -10 / std::sqrt(3.0) / 2, 0,
                  -corner, -5, -10 / std::sqrt(3.0) / 2, -5, 10 / std::sqrt(3.0) / 2}),
        C("OBJ", 0, 0, 5), C("OBJ", 0, 0, 4.917 / 2), A("OTH", 0, 0, 3, -kPi / 2, kPi),
        L("CEN", -e / 2 - 1.5, 0, e / 2 + 1.5, 0), L("CEN", 0, -e / 2 - 1.5, 0, e / 2 + 1.5)}},
      {"GB867 d 6 L 20", "", 1, [&] { rivet->DrawGB867(6, 20); }, "GB867620",
       {L("CEN", -5.4, 0, 21.5, 0), L("OBJ", 0, 5.25, 0, -5.25), L("OBJ", 0, 3, 20, 3), L("OBJ", 0, -3, 20, -3),
        L("OBJ", 20, 3, 20, -3), ArcThrough("OBJ", 0, 5.25, -3.9, 0, 0, -5.25)}},
      {"GB869 d 6 L 20", "", 1, [&] { rivet->DrawGB869(6, 20); }, "GB869620",
       {L("CEN", -1.5, 0, 21.5, 0),
        P("OBJ", {0, 5.6, 0.5, 5.6, 3.1, 3, 20, 3, 20, -3, 3.1, -3, 0.5, -5.6, 0, -5.6, 0, 5.6}),
        L("OBJ", 0.5, 5.6, 0.5, -5.6), L("OBJ", 3.1, 3, 3.1, -3)}},
  };
  // The cases share one drawing and one database, because SetUp runs once for the whole table. A
  // row's setup therefore stays in force for the rows after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.setup) Exec(c.setup);
    // This must precede Attach, which reads the scale into the library module. Attach is repeated
    // per row also to queue a new insertion point.
    doc->SetVariable("DIMSCALE", c.dimScale);
    Attach();
    c.draw();
    const auto def = Def(c.block);
    // A fatal check, because the definition is dereferenced on the next line.
    ASSERT_TRUE(def) << c.block;
    // The tolerance matches the four decimals to which many of the circlip values are written.
    EXPECT_TRUE(SameShapes(c.want, ShapesOf(*def), 1e-4));
    // back() on an empty list is undefined, so the list is checked first. The newest reference is
    // the one to test, since earlier rows have left theirs in the drawing.
    ASSERT_FALSE(References().empty());
    EXPECT_EQ(References().back()->Name(), c.block);
  }
  // The worked rows of the circlips also lie on their curves: each lug arc meets its end line
  // and the inner edge.
  EXPECT_NEAR(std::hypot(Px - Ex, Py - Ey), 1.6, 1e-4);
  // (5.9430, -7.0221) is where the right lug's arc starts: seen from its centre it lies at
  // atan(0.3745 / 1.5555), about 0.2363, the start angle in the table.
  EXPECT_NEAR(std::hypot(5.9430 - Ex, -7.0221 - Ey), 1.6, 1e-4);
  // The inner edge is centred at (0, -0.6), not at the origin, hence the 0.6 added to y. The
  // distance sqrt(5.9430² + 6.4221²) comes to 8.75.
  EXPECT_NEAR(std::hypot(5.9430, -7.0221 + 0.6), 8.75, 1e-4);
}

// A shoulder ring keeps the drawing scale it was first drawn at: inserted again at 1:1 the
// definition is reused unchanged.
TEST_F(PartsTest, ShoulderRingReusedAtAnotherScaleIsUnchanged) {
  auto ring = std::make_shared<KvCADLib01::Ring>();
  // Scale 10 on the first draw makes the centre line's overshoot clearly different from what scale
  // 1 would give.
  doc->SetVariable("DIMSCALE", 10.0);
  Attach();
  ring->DrawGB886(20, "M", "A");
  const auto def = Def("GB886MA20");
  ASSERT_TRUE(def);
  // The shapes are recorded before the second draw, so that a change made to the same definition
  // would show up.
  const auto before = ShapesOf(*def);
  // With the table emptied, the second draw has no GB886 rows to rebuild the ring from, so it has
  // to succeed with the existing definition.
  Exec("DELETE FROM \"GB886\"");
  doc->SetVariable("DIMSCALE", 1.0);
  // Attaching again makes the module read the new scale and queues the point for the second
  // insertion.
  Attach();
  ring->DrawGB886(20, "M", "A");
  EXPECT_EQ(Definitions(), 1);
  // A tolerance of 0 asks for identical values, since a reused definition has no rounding to allow
  // for.
  EXPECT_TRUE(SameShapes(before, ShapesOf(*def), 0));
  // The first shape is the centre line and its first value the starting x: -1.5 times the original
  // scale 10. A ring redrawn at scale 1 would start at -1.5.
  EXPECT_EQ(ShapesOf(*def)[0].v[0], -15);
  // Both draws must insert a reference, even though they share one definition.
  EXPECT_EQ(References().size(), 2u);
}

}  // namespace
}  // namespace kv::testing
