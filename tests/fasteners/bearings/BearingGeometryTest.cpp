// The bearing sections as drawn, entity by entity: the worked examples of the self-aligning
// and the two cylindrical roller bearings, one row of every other kind, and each kind's hatch
// directions in both variants as an independent reader finds them in the saved drawing.
#include <cmath>
#include <functional>

#include "fasteners/bearings/BearingGeometry.h"
#include "tests/fasteners/bearings/BearingFixture.h"

namespace kv::testing {
namespace {

// Builds the expected entities of each bearing section from its ring dimensions, draws the section
// through its procedure and compares the two. Small helpers make the shapes, mirror them below the
// axis and construct the tilted roller. The first test prepares the database and the scale,
// attaches, draws, and looks the definition up by its block name. The second feeds one row
// straight to the calculation, with neither drawing nor database. The third draws every kind in
// both variants into one drawing, saves it once at the end and compares the hatch directions read
// back with those collected while drawing.
constexpr double kPi = 3.14159;
// A bulge is the tangent of a quarter of the arc's included angle, positive when the arc runs
// counter-clockwise to the next vertex. For 90 degrees it is tan 22.5 = 0.414.
const double kQ = std::tan(kPi / 8);     // a quarter circle
const double kG120 = std::tan(kPi / 6);  // a 120 degree groove
const double kG60 = std::tan(kPi / 12);  // a 60 degree arc

Shape L(const char* layer, double x1, double y1, double x2, double y2) { return {"line", layer, {x1, y1, x2, y2}}; }
Shape L(double x1, double y1, double x2, double y2) { return L("OBJ", x1, y1, x2, y2); }
// Angles are in radians, and the arc runs counter-clockwise from start to end.
Shape A(double cx, double cy, double r, double start, double end) { return {"arc", "OBJ", {cx, cy, r, start, end}}; }
Shape C(double cx, double cy, double r) { return {"circle", "OBJ", {cx, cy, r}}; }
// x, y, bulge triples.
Shape P(std::vector<double> xyb) { return {"polyline", "OBJ", std::move(xyb)}; }
Shape Ht(double angle, double scale) { return {"hatch ANSI31", "OTH", {angle, scale, 1}}; }

// KvCAD.DrawCenLineC: the cross of a circle of diameter e, 1.5 beyond it.
std::vector<Shape> Cross(double x, double y, double e) {
  // For e = 14 each arm is 8.5 long, so a cross at x = 7 runs from -1.5 to 15.5. The 1.5 does not
  // grow with DIMSCALE: the 1:2 case expects the same cross.
  const double u = e / 2 + 1.5;
  return {L("CEN", x - u, y, x + u, y), L("CEN", x, y - u, x, y + u)};
}

// A copy mirrored about the line y = c (the axis for c = 0): points reflected, polylines'
// bulges and arcs' sweeps reversed.
Shape MirrorY(Shape s, double c = 0) {
  if (s.kind == "line") {
    s.v[1] = 2 * c - s.v[1];
    s.v[3] = 2 * c - s.v[3];
  } else if (s.kind == "polyline") {
    for (size_t i = 0; i < s.v.size(); i += 3) {
      s.v[i + 1] = 2 * c - s.v[i + 1];
      // The vertices keep their order while the reflection reverses the turning sense, so the
      // bulge must change sign.
      s.v[i + 2] = -s.v[i + 2];
    }
  } else if (s.kind == "arc") {
    // The two ends swap as well as change sign, which keeps the arc counter-clockwise: -30 to 90
    // degrees becomes -90 to 30.
    s.v = {s.v[0], 2 * c - s.v[1], s.v[2], -s.v[4], -s.v[3]};
  } else if (s.kind == "circle") {
    s.v[1] = 2 * c - s.v[1];
  }
  // A hatch matches no branch and comes back unchanged; its angle after mirroring has to be
  // written out in the expected list.
  return s;
}

// About the y axis (the thrust bearing's).
Shape MirrorX(Shape s) {
  // Only for polylines: the loop steps through x, y, bulge triples without looking at the kind.
  for (size_t i = 0; i < s.v.size(); i += 3) {
    s.v[i] = -s.v[i];
    s.v[i + 2] = -s.v[i + 2];
  }
  return s;
}

std::vector<Shape> Join(std::vector<std::vector<Shape>> parts) {
  std::vector<Shape> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Pt {
  double x, y;
};
// Where two endless lines, each through two points, meet.
Pt Meet(Pt a1, Pt a2, Pt b1, Pt b2) {
  const double ux = a2.x - a1.x, uy = a2.y - a1.y, vx = b2.x - b1.x, vy = b2.y - b1.y;
  // s is the position of the meeting point along the first line, as a fraction of a1-a2. The
  // divisor is the cross product of the two directions and is zero for parallel lines, so the
  // lines must differ in direction.
  const double s = ((b1.x - a1.x) * vy - (b1.y - a1.y) * vx) / (ux * vy - uy * vx);
  return {a1.x + s * ux, a1.y + s * uy};
}
// A positive angle, in radians, turns counter-clockwise.
Pt Turn(Pt p, Pt about, double angle) {
  const double dx = p.x - about.x, dy = p.y - about.y;
  return {about.x + dx * std::cos(angle) - dy * std::sin(angle), about.y + dx * std::sin(angle) + dy * std::cos(angle)};
}
// The line a-b moved by `by` to its left.
std::pair<Pt, Pt> Shift(Pt a, Pt b, double by) {
  // A negative by moves the line to its right. The points must differ, since len divides. The line
  // from (0, 0) to (1, 0) with by = 2 goes up to y = 2.
  const double len = std::hypot(b.x - a.x, b.y - a.y), nx = -(b.y - a.y) / len * by, ny = (b.x - a.x) / len * by;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}};
}

// One section to draw and its complete expected content. All entries run in one test on one
// database, so a change made by setup also holds for the entries after it.
struct Worked {
  const char* name;
  const char* setup;  // a change of the test database first, or ""
  double dimScale;
  std::function<void(KvCADLib04::Bearing&)> draw;
  const char* block;
  std::vector<Shape> want;
  double tol;
};

TEST_F(BearingTest, SectionsEntityByEntity) {
  // 6204: d 20, D 47, B 14, r 1.
  const double H = 13.5, Rm = 16.75, k = H / 4 * std::cos(kPi / 3), s = H / 4 * std::sin(kPi / 3);
  // H is the ring height (47 - 20) / 2 and Rm the pitch radius (47 + 20) / 4; the ball radius is H
  // / 4 = 3.375. The groove starts and ends on the ball at 150 and 30 degrees, where y is Rm + k =
  // 18.4375, and passes over the top clockwise, hence the negative bulge.
  const Shape deepOuter = P({0, Rm + k, 0, 7 - s, Rm + k, -kG120, 7 + s, Rm + k, 0, 14, Rm + k, 0, 14, 22.5, kQ,
                             13, 23.5, 0, 1, 23.5, kQ, 0, 22.5, 0, 0, Rm + k, 0});
  // Mirrored about the pitch line, the outer radius 23.5 becomes the bore radius 10, so the inner
  // ring needs no profile of its own.
  const Shape innerUp = MirrorY(deepOuter, Rm);
  const std::vector<Shape> faces = {L(0, Rm - k, 0, Rm + k), L(0, -Rm + k, 0, -Rm - k), L(14, Rm - k, 14, Rm + k),
                                    L(14, -Rm + k, 14, -Rm - k)};
  // The two grooves already draw 120 degrees of the ball each; these arcs supply the remaining 60
  // degrees on either side.
  const Shape left = A(7, Rm, H / 4, 150.0 / 180 * kPi, 210.0 / 180 * kPi), right = A(7, Rm, H / 4, -kPi / 6, kPi / 6);
  const std::vector<Shape> balls = {left, MirrorY(left), right, MirrorY(right)};

  // 6204 N: the groove 1.11 from the face, 1.35 wide, down to 44.6, fillets 0.4.
  const Shape snapOuter = P({0, Rm + k, 0, 7 - s, Rm + k, -kG120, 7 + s, Rm + k, 0, 14, Rm + k, 0, 14, 22.5, kQ,
                             13, 23.5, 0, 2.46, 23.5, 0, 2.46, 22.7, -kQ, 2.06, 22.3, 0, 1.51, 22.3, -kQ, 1.11, 22.7,
                             0, 1.11, 23.5, 0, 0.5, 23.5, kQ, 0, 23, 0, 0, Rm + k, 0});
  // The same outline as innerUp, written out here. Its case also expects the hatch angle to be set
  // directly instead of mirrored from the outer ring.
  const Shape snapInner = P({0, Rm - k, 0, 7 - s, Rm - k, kG120, 7 + s, Rm - k, 0, 14, Rm - k, 0, 14, 11, -kQ, 13,
                             10, 0, 1, 10, -kQ, 0, 11, 0, 0, Rm - k, 0});

  // 51104: d 20, D 35, T 10, r 0.3; w 15, balls 3.75 wide at 13.75, faces at -5 + 1.875.
  const double w = 15, tRm = 13.75, face = -5 + w / 8;
  // The washer fills y from 0 down to -3.125, and the axis of the bearing is x = 0. Its rounded
  // corner has bulge -0.5, about 106 degrees, not the quarter circle kQ.
  const Shape washer = P({10, 0, 0, 17.2, 0, -0.5, 17.5, -0.3, 0, 17.5, face, 0, 10, face, 0, 10, 0, 0});
  // Mirroring about half the height of 10 takes y = 0 to -10 and the inner face from -3.125 to
  // -6.875.
  const Shape washerLow = MirrorY(washer, -5);

  // 7204: the outer ring covers the ball from 90 to 150 degrees.
  const double yc = 16.75, rho = H / 4, cs = std::cos(kPi / 3), sn = std::sin(kPi / 3), top = 10 + 0.75 * H;
  // The groove stops at the ball's highest point, top = 20.125, and runs straight to the face from
  // there. Only 60 degrees are covered, hence kG60.
  const Shape angOuter = P({0, yc + rho * cs, 0, 7 - rho * sn, yc + rho * cs, -kG60, 7, top, 0, 14, top, 0, 14, 22.5,
                            kQ, 13, 23.5, 0, 1, 23.5, kQ, 0, 22.5, 0, 0, yc + rho * cs, 0});
  const Shape angInner = P({0, yc - rho * cs, 0, 7 - rho * sn, yc - rho * cs, kG120, 7 + rho * sn, yc - rho * cs, 0, 14,
                            yc - rho * cs, 0, 14, 11, -kQ, 13, 10, 0, 1, 10, -kQ, 0, 11, 0, 0, yc - rho * cs, 0});
  const Shape angLeft = A(7, yc, rho, 150.0 / 180 * kPi, 210.0 / 180 * kPi);
  // With 60 degrees in the outer groove, 120 in the inner and 60 in angLeft, this arc has to cover
  // 120 degrees to close the ball.
  const Shape angRight = A(7, yc, rho, -kPi / 6, kPi / 2);

  // 3204: d 20, D 47, B 20.6, r 1; two balls of h/3 side by side.
  const double b2 = 20.6, r2 = H / 6, s2 = r2 * std::sin(kPi / 3), k2 = r2 * std::cos(kPi / 3);
  // The ball radius is 13.5 / 6 = 2.25 and the centres lie at 8.05 and 12.55, so the two balls
  // touch at the middle of the width, 10.3.
  const Shape twoRow = P({0, yc + k2, 0, 10.3 - r2 - s2, yc + k2, -kG120, 10.3 - r2 + s2, yc + k2, 0,
                          10.3 + r2 - s2, yc + k2, -kG120, 10.3 + r2 + s2, yc + k2, 0, b2, yc + k2, 0, b2, 22.5, kQ,
                          b2 - 1, 23.5, 0, 1, 23.5, kQ, 0, 22.5, 0, 0, yc + k2, 0});
  std::vector<Shape> twoRowBalls;
  for (const Pt c : {Pt{10.3 - r2, yc}, Pt{10.3 + r2, yc}, Pt{10.3 - r2, -yc}, Pt{10.3 + r2, -yc}}) {
    for (const auto& l : Cross(c.x, c.y, H / 3)) twoRowBalls.push_back(l);
    twoRowBalls.push_back(C(c.x, c.y, r2));
  }

  // 30204: d 20, D 47, T 15.25, B 14, C 12, r 1: the construction as the host makes it.
  const double t = 15.25, cup = 12, cone = 14, theta = 47.12385 / 180;
  // Half the roller's length along its tilted axis: |12 - 7.625| * sin 105 = 4.226.
  const double tw = std::abs(cup - t / 2) * std::sin(105 * kPi / 180);
  const Pt C0{t / 2, yc};
  // theta is 15 degrees, as 15 * 3.14159 = 47.12385. Turning both ends about C0 tilts the roller
  // axis so that it rises to the right.
  const Pt a1 = Turn({1, yc}, C0, theta), a2 = Turn({t, yc}, C0, theta);
  const Pt n1 = Turn({t / 2, 23.5}, C0, theta), n2 = Turn({t / 2, 10}, C0, theta);
  // a1-a2 runs to the right, so its left side S1 is the roller's outer side. n1-n2 runs downwards,
  // so its left side F1 is the right end of the roller and F2 the left end.
  const auto S1 = Shift(a1, a2, H / 4), S2 = Shift(a1, a2, -H / 4), F1 = Shift(n1, n2, tw), F2 = Shift(n1, n2, -tw);
  // P1 to P4 go round the roller from the outer right corner over outer left and inner left to
  // inner right.
  const Pt P1 = Meet(S1.first, S1.second, F1.first, F1.second), P2 = Meet(S1.first, S1.second, F2.first, F2.second);
  const Pt P3 = Meet(S2.first, S2.second, F2.first, F2.second), P4 = Meet(S2.first, S2.second, F1.first, F1.second);
  // The outer side of the roller, extended to the faces x = 0 and x = 12, is the raceway of the
  // outer ring.
  const Pt P5 = Meet({0, 0}, {0, 1}, S1.first, S1.second), P6 = Meet({cup, 0}, {cup, 1}, S1.first, S1.second);
  const Pt P7 = Meet({t - cone, 10 + H / 4}, {t, 10 + H / 4}, F2.first, F2.second);
  const Pt P8 = Meet({t, yc}, {0, yc}, F1.first, F1.second);
  const Shape cupP = P({P5.x, P5.y, 0, P6.x, P6.y, 0, cup, 22.5, kQ, cup - 1, 23.5, 0, 1, 23.5, kQ, 0, 22.5, 0, P5.x,
                        P5.y, 0});
  // The inner ring goes round the left end of the roller from P7 to P3, follows its inner side to
  // P4 and climbs its right end to P8 on the pitch line. The cone width of 14 leaves its left face
  // at x = 1.25.
  const Shape coneP = P({t - cone, 10 + H / 4, 0, P7.x, P7.y, 0, P3.x, P3.y, 0, P4.x, P4.y, 0, P8.x, P8.y, 0, t, yc,
                         0, t, 11, -kQ, t - 1, 10, 0, t - cone + 1, 10, -kQ, t - cone, 11, 0, t - cone, 10 + H / 4, 0});
  const Shape roller = P({P1.x, P1.y, 0, P2.x, P2.y, 0, P3.x, P3.y, 0, P4.x, P4.y, 0, P1.x, P1.y, 0});
  const Shape rollerAxis = L("CEN", a1.x, a1.y, a2.x, a2.y);
  const Shape closing = L(P8.x, P8.y, cup, 22.5);

  // 1205, the worked example: d 25, D 52, B 15, r 1.
  const double ye = 20.360016, sh = 17.301442;
  // The raceway is one shallow arc across the whole width. It bulges outwards and is drawn from
  // left to right, so its bulge is negative.
  const Shape selfOuter = P({0, ye, -0.1787761, 15, ye, 0, 15, 25, kQ, 14, 26, 0, 1, 26, kQ, 0, 25, 0, 0, ye, 0});
  // The shoulder lies at 19.25 - 2.25 * cos 30 = 17.3014. There each ball is cut over 5.25 - 1.125
  // to 5.25 + 1.125, a chord equal to its radius and so a 60 degree arc. The grooves dip
  // downwards, hence the positive bulge.
  const Shape selfInner = P({0, sh, 0, 4.125001, sh, kG60, 6.374999, sh, 0, 8.625001, sh, kG60, 10.874999, sh, 0, 15,
                             sh, 0, 15, 13.5, -kQ, 14, 12.5, 0, 1, 12.5, -kQ, 0, 13.5, 0, 0, sh, 0});
  std::vector<Shape> selfBalls;
  for (const Pt c : {Pt{5.25, 19.25}, Pt{9.75, 19.25}, Pt{5.25, -19.25}, Pt{9.75, -19.25}}) {
    for (const auto& l : Cross(c.x, c.y, 4.5)) selfBalls.push_back(l);
    selfBalls.push_back(C(c.x, c.y, 2.25));
  }

  // NA4904: d 20, D 37, B 17, r 0.3; h 8.5, needles at 14.25, h/3 thick, from 4.25 to 12.75.
  const double m = 14.25, e = 8.5 / 6;
  // e is half a needle's thickness, 1.4167. The outer ring is notched up to m + e over the
  // needle's length, while the inner ring stays plain at m - e.
  const Shape needleOuter = P({0, m, 0, 4.25, m, 0, 4.25, m + e, 0, 12.75, m + e, 0, 12.75, m, 0, 17, m, 0, 17, 18.2,
                               kQ, 16.7, 18.5, 0, 0.3, 18.5, kQ, 0, 18.2, 0, 0, m, 0});
  const Shape needleInner =
      P({0, m - e, 0, 17, m - e, 0, 17, 10.3, -kQ, 16.7, 10, 0, 0.3, 10, -kQ, 0, 10.3, 0, 0, m - e, 0});
  // The top edge of a needle is missing because the notch of the outer ring already draws it. The
  // bottom edge is listed separately, as the ring below can be left out.
  const std::vector<Shape> needles = {L(4.25, m - e, 4.25, m + e),    L(12.75, m - e, 12.75, m + e),
                                      L(4.25, -m + e, 4.25, -m - e),  L(12.75, -m + e, 12.75, -m - e),
                                      L(4.25, m - e, 12.75, m - e),   L(4.25, -m + e, 12.75, -m + e)};

  // The cylindrical roller bearings' worked example: d 50, D 90, B 23, r 1.5.
  const double lift = 40.401923, drop = 28.258332;
  // The ends of the raceway open at 15 degrees: lift is 40 + 1.5 * tan 15 = 40.4019.
  const Shape nnOuter = P({0, lift, 0, 1.5, 40, 0, 21.5, 40, 0, 23, lift, 0, 23, 43.5, kQ, 21.5, 45, 0, 1.5, 45, kQ, 0,
                           43.5, 0, 0, lift, 0});
  // Here the inner ring carries the flanges, up to 32.5 over the first and last 1.5 of the width.
  // The rollers run between the radii 30 and 40.
  const Shape nnInner = P({0, 32.5, 0, 1.5, 32.5, 0, 1.5, 30, 0, 21.5, 30, 0, 21.5, 32.5, 0, 23, 32.5, 0, 23, 26.5,
                           -kQ, 21.5, 25, 0, 1.5, 25, -kQ, 0, 26.5, 0, 0, 32.5, 0});
  const Shape nuOuter = P({0, 37.5, 0, 6.5, 37.5, 0, 6.5, 40, 0, 16.5, 40, 0, 16.5, 37.5, 0, 23, 37.5, 0, 23, 43.5, kQ,
                           21.5, 45, 0, 1.5, 45, kQ, 0, 43.5, 0, 0, 37.5, 0});
  // The flanges are on the outer ring here. The inner ring falls away at 15 degrees on both sides
  // of the roller: drop is 30 - 6.5 * tan 15 = 28.2583.
  const Shape nuInner = P({0, drop, 0, 6.5, 30, 0, 16.5, 30, 0, 23, drop, 0, 23, 26.5, -kQ, 21.5, 25, 0, 1.5, 25, -kQ,
                           0, 26.5, 0, 0, drop, 0});

  // kPi is about 2.7e-6 short of pi, more than the 1e-9 that most cases allow, so a more exact
  // constant would move the expected angles out of tolerance.
  const double half = kPi / 2;
  // A ring's profile and hatch, then their copies below the axis with the same angle.
  auto ring = [](const Shape& p, double angle) {
    return std::vector<Shape>{p, Ht(angle, 1), MirrorY(p), Ht(angle, 1)};
  };
  // Variant A hatches the outer ring, or the upper right washer, at angle 0, and B at half. Block
  // names join kind, series, variant and bore, plus the width for needles; the thrust bearing's
  // starts with Bear8000 although its method is DrawBear51000. The 1205, NN and NU cases have
  // looser tolerances because their expected values are typed to six decimals.
  const Worked cases[] = {
      {"6204 A", "", 1, [](auto& b) { b.DrawBear60000(20, "02", "A"); }, "Bear6000002A20",
       Join({Cross(7, Rm, 14), Cross(7, -Rm, 14), {deepOuter, Ht(0, 1), innerUp, Ht(MirroredPatternAngle(0), 1)},
             {MirrorY(innerUp), Ht(half, 1), MirrorY(deepOuter), Ht(0, 1)}, faces, balls}),
       1e-9},
      {"6204 N B at 1:2", "", 2, [](auto& b) { b.DrawBear60000N(20, "02", "B"); }, "Bear60000N02B20",
       Join({Cross(7, Rm, 14), Cross(7, -Rm, 14), {snapOuter, Ht(half, 2), MirrorY(snapOuter), Ht(half, 2)},
             {snapInner, Ht(0, 2), MirrorY(snapInner), Ht(0, 2)}, faces, balls}),
       1e-9},
      {"51104 A", "", 1, [](auto& b) { b.DrawBear51000(20, "11", "A"); }, "Bear800011A20",
       Join({Cross(tRm, -5, w / 4), Cross(-tRm, -5, w / 4),
             {washer, Ht(0, 1), washerLow, Ht(MirroredPatternAngle(0), 1), MirrorX(washerLow), Ht(half, 1),
              MirrorX(washer), Ht(0, 1),
              C(tRm, -5, w / 8), C(-tRm, -5, w / 8)}}),
       1e-9},
      {"7204 A", "", 1, [](auto& b) { b.DrawBear70000(20, "02", "A"); }, "Bear7000002A20",
       Join({Cross(7, yc, 14), Cross(7, -yc, 14), {angOuter, Ht(0, 1), MirrorY(angOuter), Ht(0, 1)},
             {angInner, Ht(half, 1), MirrorY(angInner), Ht(half, 1)},
             {L(0, yc + rho * cs, 0, yc - rho * cs), L(0, -yc - rho * cs, 0, -yc + rho * cs),
              L(14, yc - rho * cs, 14, top), L(14, -yc + rho * cs, 14, -top)},
             {angLeft, MirrorY(angLeft), angRight, MirrorY(angRight)}}),
       1e-9},
      {"3204 B", "", 1, [](auto& b) { b.DrawBear00000(20, "32", "B"); }, "Bear0000032B20",
       Join({twoRowBalls,
             {twoRow, Ht(half, 1), MirrorY(twoRow, yc), Ht(MirroredPatternAngle(half), 1),
              MirrorY(MirrorY(twoRow, yc)), Ht(0, 1),
              MirrorY(twoRow), Ht(half, 1)},
             {L(0, yc - k2, 0, 22.5), L(b2, yc - k2, b2, 22.5), L(0, -yc + k2, 0, -22.5), L(b2, -yc + k2, b2, -22.5)}}),
       1e-9},
      {"30204 A", "", 1, [](auto& b) { b.DrawBear30000(20, "02", "A"); }, "Bear3000002A20",
       Join({{rollerAxis}, ring(cupP, 0), ring(coneP, half),
             {roller, MirrorY(roller), MirrorY(rollerAxis), L(0, 10, 0, 22.5), L(0, -10, 0, -22.5), closing,
              MirrorY(closing)}}),
       1e-6},
      {"1205 A, the worked example", "", 1, [](auto& b) { b.DrawBear10000(25, "02", "A"); }, "Bear1000002A25",
       Join({selfBalls, ring(selfOuter, 0), ring(selfInner, half),
             {L(0, sh, 0, 25), L(15, sh, 15, 25), L(0, -sh, 0, -25), L(15, -sh, 15, -25)}}),
       2e-6},
      {"NA4904 B with inner ring", "", 1, [](auto& b) { b.DrawBearGZ(20, 17, "NA49", "B", true); },
       "BearGZNA49B2017",
       Join({{L("CEN", 4.25, m, 12.75, m), L("CEN", 4.25, -m, 12.75, -m)}, ring(needleOuter, half),
             ring(needleInner, 0), needles,
             {L(0, m - e, 0, m), L(17, m - e, 17, m), L(0, -m + e, 0, -m), L(17, -m + e, 17, -m)}}),
       1e-9},
      {"RNA4904 A without", "", 1, [](auto& b) { b.DrawBearGZ(20, 17, "RNA49", "A", false); }, "BearGZRNA49A2017",
       Join({{L("CEN", 4.25, m, 12.75, m), L("CEN", 4.25, -m, 12.75, -m)}, ring(needleOuter, 0), needles}),
       1e-9},
      {"NN 50x90x23, the worked example",
       "INSERT INTO \"轴承结构参数\" (\"序\", \"类型\", \"系列号\", \"d\", \"da\", \"b\", \"r\") "
       "VALUES (999, '双列圆柱滚子', '22', 50, 90, 23, 1.5)",
       1, [](auto& b) { b.DrawBearSLGZ(50, "22", "A"); }, "BearSLGZ22A50",
       Join({ring(nnOuter, 0), ring(nnInner, half),
             {L(0, 32.5, 0, 43.5), L(23, 32.5, 23, 43.5), L(0, -32.5, 0, -43.5), L(23, -32.5, 23, -43.5),
              L(1.5, 32.5, 1.5, 40), L(11.5, 30, 11.5, 40), L(21.5, 32.5, 21.5, 40), L(11.5, -30, 11.5, -40),
              L(1.5, -32.5, 1.5, -40), L(21.5, -32.5, 21.5, -40), L("CEN", 0, 35, 23, 35), L("CEN", 0, -35, 23, -35)}}),
       1e-6},
      {"NU2210 B, the worked example",
       "UPDATE \"轴承结构参数\" SET \"r\" = 1.5 WHERE \"类型\" = '圆柱滚子' AND \"系列号\" = '22' AND \"d\" = 50", 1,
       [](auto& b) { b.DrawBearYZGZ(50, "22", "B"); }, "BearYZGZ22B50",
       Join({ring(nuOuter, half), ring(nuInner, 0),
             {L(0, 37.5, 0, drop), L(23, 37.5, 23, drop), L(0, -37.5, 0, -drop), L(23, -37.5, 23, -drop),
              L(6.5, 30, 6.5, 37.5), L(16.5, 30, 16.5, 37.5), L(6.5, -30, 6.5, -37.5), L(16.5, -30, 16.5, -37.5),
              L("CEN", 5, 35, 18, 35), L("CEN", 5, -35, 18, -35)}}),
       1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.setup) Exec(c.setup);
    // This has to come before Attach, which reads DIMSCALE. At 2 the hatch scale becomes 2 while
    // the section keeps its size.
    doc->SetVariable("DIMSCALE", c.dimScale);
    Attach();
    c.draw(*bearing);
    const auto def = Def(c.block);
    // Stops the test here, since def is dereferenced next; the last message box tells why nothing
    // was drawn.
    ASSERT_TRUE(def) << (Messages().empty() ? "" : Messages().back());
    EXPECT_TRUE(SameShapes(c.want, ShapesOf(*def), c.tol));
    EXPECT_EQ(References().back()->Name(), c.block);
  }
  EXPECT_TRUE(Messages().empty());
}

// Where the Part gives its own numbers, the row gives them too.
TEST(BearingGeometry, TheWorkedExamplesDerivedValues) {
  // Only these four dimensions are set, as for the 1205 case above.
  KvCADLib04::BearingRow row;
  row.d = 25, row.da = 52, row.b = 15, row.r = 1;
  const auto g = KvCADLib04::SelfAligning(row);
  EXPECT_NEAR(g.t, 13.5, 1e-12);
  // This is the arctangent of 2.25 / 19.25, the ball's offset from the middle of the width over
  // the pitch radius.
  EXPECT_NEAR(g.alpha, 0.1163552, 1e-7);
  EXPECT_NEAR(g.R, 21.646365, 1e-6);
  EXPECT_NEAR(g.ye, 20.360016, 1e-6);
  EXPECT_NEAR(g.h, 17.301442, 1e-6);
  EXPECT_NEAR(g.outer[0].bulge, -0.1787761, 1e-7);
  // The raceway is an arc of radius R about a centre slightly off the axis.
  const double chord = 15, angle = 4 * std::atan(-g.outer[0].bulge);
  // A chord is 2 R sin(angle / 2), so the radius can be recovered from the bulge: the angle is
  // about 0.7076 and 7.5 / sin 0.3538 = 21.646. This catches a bulge and an R that do not belong
  // together.
  EXPECT_NEAR(chord / 2 / std::sin(angle / 2), g.R, 1e-6);
  EXPECT_NEAR(g.ye - g.R * std::cos(angle / 2), 0.054473, 1e-6);
}

// The pattern-line directions of every kind's hatches, in the order drawn, for both variants,
// as ezdxf reads them from the saved drawing: 45 degrees for the angle 0, 135 for pi/2; a copy
// whose angle is not set again shows the mirrored family.
TEST_F(BearingTest, HatchDirectionsOfBothVariantsInTheSavedDrawing) {
  struct Case {
    const char* block;  // variant "A"; "B" has the other direction everywhere
    std::function<void(KvCADLib04::Bearing&, const char*)> draw;
    std::vector<int> lines;
  };
  using KvCADLib04::Bearing;
  const Case cases[] = {
      {"Bear6000002A20", [](Bearing& b, const char* v) { b.DrawBear60000(20, "02", v); }, {45, 135, 135, 45}},
      {"Bear60000N02A20", [](Bearing& b, const char* v) { b.DrawBear60000N(20, "02", v); }, {45, 45, 135, 135}},
      {"Bear800011A20", [](Bearing& b, const char* v) { b.DrawBear51000(20, "11", v); }, {45, 135, 135, 45}},
      {"Bear7000002A20", [](Bearing& b, const char* v) { b.DrawBear70000(20, "02", v); }, {45, 45, 135, 135}},
      {"Bear1000002A20", [](Bearing& b, const char* v) { b.DrawBear10000(20, "02", v); }, {45, 45, 135, 135}},
      {"Bear0000032A20", [](Bearing& b, const char* v) { b.DrawBear00000(20, "32", v); }, {45, 135, 135, 45}},
      {"BearGZNA49A2017", [](Bearing& b, const char* v) { b.DrawBearGZ(20, 17, "NA49", v, true); }, {45, 45, 135, 135}},
      {"BearGZRNA49A2017", [](Bearing& b, const char* v) { b.DrawBearGZ(20, 17, "RNA49", v, false); }, {45, 45}},
      {"Bear3000002A20", [](Bearing& b, const char* v) { b.DrawBear30000(20, "02", v); }, {45, 45, 135, 135}},
      {"BearSLGZ30A50", [](Bearing& b, const char* v) { b.DrawBearSLGZ(50, "30", v); }, {45, 45, 135, 135}},
      {"BearYZGZ02A20", [](Bearing& b, const char* v) { b.DrawBearYZGZ(20, "02", v); }, {45, 45, 135, 135}},
  };
  std::map<std::string, std::vector<int>> want;
  for (const auto& c : cases) {
    for (const char* variant : {"A", "B"}) {
      Attach();
      c.draw(*bearing, variant);
      std::string name = c.block;
      // The last A is the variant; in BearGZNA49A2017 an earlier one belongs to the series.
      name[name.rfind('A')] = variant[0];
      ASSERT_TRUE(Def(name)) << name;
      auto& lines = want[name];
      // 180 - angle exchanges 45 and 135, so one list serves both variants.
      for (int angle : c.lines) lines.push_back(*variant == 'A' ? angle : 180 - angle);
    }
  }
  // The message is only read when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  std::map<std::string, std::vector<int>> read;
  for (const auto& fact : SavedFacts()) {
    if (fact.rfind("hatch=", 0) != 0) continue;
    // hatch=OWNER|PATTERN|ANGLE|LINE_ANGLE
    const auto bar1 = fact.find('|'), bar3 = fact.rfind('|');
    const std::string owner = fact.substr(6, bar1 - 6);
    EXPECT_EQ(fact.substr(bar1 + 1, 7), "ANSI31|") << fact;
    const double line = std::stod(fact.substr(bar3 + 1));
    // Line directions repeat every 180 degrees and may be read as negative: -45 and 135 both
    // become 135, and 225 becomes 45.
    const double folded = std::fmod(std::fmod(line, 180) + 180, 180);
    // An angle of kPi / 2 is about 0.00008 degrees short of 90, so the direction is only nearly
    // whole before it is rounded.
    EXPECT_NEAR(folded, std::round(folded), 1e-3) << fact;
    read[owner].push_back(static_cast<int>(std::lround(folded)));
  }
  // Comparing whole maps also catches a missing or extra hatch, a changed drawing order and
  // hatches in a block not expected here.
  EXPECT_EQ(read, want);
}

}  // namespace
}  // namespace kv::testing
