#include "fasteners/bearings/BearingGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KvCADLib04 {

namespace {
constexpr double kPi = kBearingPi;
}

double QuarterBulge() { return std::tan(kPi / 8); }
double GrooveBulge120() { return std::tan(kPi / 6); }
double GrooveBulge60() { return std::tan(kPi / 12); }
double Tan15() { return std::tan(47.12385 / 180); }

Profile Mirrored(const Profile& p, double y) {
  Profile out;
  out.reserve(p.size());
  for (const auto& v : p) out.push_back({v.x, 2 * y - v.y, -v.bulge});
  return out;
}

DeepGrooveGeometry DeepGroove(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  DeepGrooveGeometry g{};
  g.H = (da - d) / 2;
  g.Rm = d / 2 + g.H / 2;
  g.k = (g.H / 4) * std::cos(kPi / 3);
  g.s = (g.H / 4) * std::sin(kPi / 3);
  const double y = g.Rm + g.k, q = QuarterBulge();
  g.outer = {{0, y, 0},           {b / 2 - g.s, y, -GrooveBulge120()}, {b / 2 + g.s, y, 0},
             {b, y, 0},           {b, da / 2 - r, q},                  {b - r, da / 2, 0},
             {r, da / 2, q},      {0, da / 2 - r, 0},                  {0, y, 0}};
  return g;
}

SnapRingGeometry SnapRing(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  const double d3 = row.d3, c = row.c, b1 = row.b1, r0 = row.r0;
  SnapRingGeometry g{};
  g.H = (da - d) / 2;
  g.Rm = d / 2 + g.H / 2;
  g.k = (g.H / 4) * std::cos(kPi / 3);
  g.s = (g.H / 4) * std::sin(kPi / 3);
  const double up = g.Rm + g.k, down = g.Rm - g.k, q = QuarterBulge(), groove = GrooveBulge120();
  g.outer = {{0, up, 0},
             {b / 2 - g.s, up, -groove},
             {b / 2 + g.s, up, 0},
             {b, up, 0},
             {b, da / 2 - r, q},
             {b - r, da / 2, 0},
             {c + b1, da / 2, 0},
             {c + b1, d3 / 2 + r0, -q},
             {c + b1 - r0, d3 / 2, 0},
             {c + r0, d3 / 2, -q},
             {c, d3 / 2 + r0, 0},
             {c, da / 2, 0},
             {0.5, da / 2, q},
             {0, da / 2 - 0.5, 0},
             {0, up, 0}};
  g.inner = {{0, down, 0},     {b / 2 - g.s, down, groove}, {b / 2 + g.s, down, 0},
             {b, down, 0},     {b, d / 2 + r, -q},          {b - r, d / 2, 0},
             {r, d / 2, -q},   {0, d / 2 + r, 0},           {0, down, 0}};
  return g;
}

ThrustGeometry Thrust(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  ThrustGeometry g{};
  g.w = da - d;
  g.Rm = d / 2 + g.w / 4;
  g.face = -b / 2 + g.w / 8;
  g.washer = {{d / 2, 0, 0},       {da / 2 - r, 0, -0.5}, {da / 2, -r, 0},
              {da / 2, g.face, 0}, {d / 2, g.face, 0},    {d / 2, 0, 0}};
  return g;
}

AngularGeometry Angular(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  AngularGeometry g{};
  g.h = (da - d) / 2;
  g.yc = d / 2 + g.h / 2;
  g.rho = g.h / 4;
  g.cs = std::cos(kPi / 3);
  g.sn = std::sin(kPi / 3);
  const double up = g.yc + g.rho * g.cs, down = g.yc - g.rho * g.cs, top = d / 2 + (3.0 / 4) * g.h;
  const double q = QuarterBulge();
  g.outer = {{0, up, 0},     {b / 2 - g.rho * g.sn, up, -GrooveBulge60()}, {b / 2, top, 0},
             {b, top, 0},    {b, da / 2 - r, q},                           {b - r, da / 2, 0},
             {r, da / 2, q}, {0, da / 2 - r, 0},                           {0, up, 0}};
  g.inner = {{0, down, 0},   {b / 2 - g.rho * g.sn, down, GrooveBulge120()}, {b / 2 + g.rho * g.sn, down, 0},
             {b, down, 0},   {b, d / 2 + r, -q},                             {b - r, d / 2, 0},
             {r, d / 2, -q}, {0, d / 2 + r, 0},                              {0, down, 0}};
  return g;
}

DoubleRowAngularGeometry DoubleRowAngular(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  DoubleRowAngularGeometry g{};
  g.h = (da - d) / 2;
  g.yc = d / 2 + g.h / 2;
  g.rho = g.h / 6;
  g.s = g.rho * std::sin(kPi / 3);
  g.k = g.rho * std::cos(kPi / 3);
  const double y = g.yc + g.k, groove = -GrooveBulge120(), q = QuarterBulge();
  g.outer = {{0, y, 0},
             {b / 2 - g.rho - g.s, y, groove},
             {b / 2 - g.rho + g.s, y, 0},
             {b / 2 + g.rho - g.s, y, groove},
             {b / 2 + g.rho + g.s, y, 0},
             {b, y, 0},
             {b, da / 2 - r, q},
             {b - r, da / 2, 0},
             {r, da / 2, q},
             {0, da / 2 - r, 0},
             {0, y, 0}};
  return g;
}

TaperedGeometry Tapered(const BearingRow& row) {
  TaperedGeometry g{};
  g.h = (row.da - row.d) / 2;
  g.yc = row.d / 2 + g.h / 2;
  g.theta = 47.12385 / 180;
  g.C0 = {row.t / 2, g.yc};
  // The distance of (c, yc) from the turned end-face reference line: half the roller.
  const double m = std::tan(329.86695 / 180), q = g.yc - m * (row.t / 2);
  g.w = std::abs(m * row.c - g.yc + q) / std::sqrt(m * m + 1);
  return g;
}

namespace {

// Where the line through p along u meets the line through q along v.
std::optional<XY> Meet(XY p, XY u, XY q, XY v) {
  const double den = u.x * v.y - u.y * v.x;
  if (std::abs(den) < 1e-12) return std::nullopt;
  const double s = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / den;
  return XY{p.x + s * u.x, p.y + s * u.y};
}

}  // namespace

std::optional<std::vector<XY>> TaperedPoints(const BearingRow& row) {
  const auto g = Tapered(row);
  const double d = row.d, b = row.b, c = row.c, t = row.t, h = g.h, yc = g.yc;
  const XY along{std::cos(g.theta), std::sin(g.theta)};  // A, and the left of N
  const XY normal{std::sin(g.theta), -std::cos(g.theta)};  // N
  const XY away{-along.y, along.x};                       // the left of A
  const XY S1{g.C0.x + away.x * h / 4, g.C0.y + away.y * h / 4};
  const XY S2{g.C0.x - away.x * h / 4, g.C0.y - away.y * h / 4};
  const XY F1{g.C0.x + along.x * g.w, g.C0.y + along.y * g.w};
  const XY F2{g.C0.x - along.x * g.w, g.C0.y - along.y * g.w};
  const XY up{0, 1}, across{1, 0};
  const std::optional<XY> found[] = {Meet(S1, along, F1, normal),
                                     Meet(S1, along, F2, normal),
                                     Meet(S2, along, F2, normal),
                                     Meet(S2, along, F1, normal),
                                     Meet({0, 0}, up, S1, along),
                                     Meet({c, 0}, up, S1, along),
                                     Meet({t - b, d / 2 + h / 4}, across, F2, normal),
                                     Meet({t, yc}, across, F1, normal)};
  std::vector<XY> P;
  for (const auto& p : found) {
    if (!p) return std::nullopt;
    P.push_back(*p);
  }
  return P;
}

TaperedProfiles TaperedProfilesOf(const BearingRow& row, const std::vector<XY>& P) {
  const double d = row.d, da = row.da, b = row.b, c = row.c, t = row.t, r = row.r;
  const double h = (da - d) / 2, yc = d / 2 + h / 2, q = QuarterBulge();
  TaperedProfiles out;
  out.cup = {{P[4].x, P[4].y, 0}, {P[5].x, P[5].y, 0}, {c, da / 2 - r, q}, {c - r, da / 2, 0},
             {r, da / 2, q},      {0, da / 2 - r, 0},  {P[4].x, P[4].y, 0}};
  out.cone = {{t - b, d / 2 + h / 4, 0}, {P[6].x, P[6].y, 0},   {P[2].x, P[2].y, 0}, {P[3].x, P[3].y, 0},
              {P[7].x, P[7].y, 0},       {t, yc, 0},            {t, d / 2 + r, -q},  {t - r, d / 2, 0},
              {t - b + r, d / 2, -q},    {t - b, d / 2 + r, 0}, {t - b, d / 2 + h / 4, 0}};
  out.roller = {{P[0].x, P[0].y, 0}, {P[1].x, P[1].y, 0}, {P[2].x, P[2].y, 0}, {P[3].x, P[3].y, 0},
                {P[0].x, P[0].y, 0}};
  return out;
}

SelfAligningGeometry SelfAligning(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  SelfAligningGeometry g{};
  g.t = (da - d) / 2;
  g.Rp = da / 2 - g.t / 2;
  g.alpha = std::atan((g.t / 6) / g.Rp);
  g.R = (da / 2 - g.t / 3) / std::cos(g.alpha);
  g.ye = g.R * std::cos(b / (2 * g.R));
  g.h = g.Rp - (g.t / 6) * std::cos(kPi / 6);
  g.s = (g.t / 6) * std::sin(kPi / 6);
  const double x = b / (2 * g.R), q = QuarterBulge();
  const double A = x < 1 ? std::atan(x / std::sqrt(1 - x * x)) : kPi / 2;
  g.outer = {{0, g.ye, -std::tan(A / 2)}, {b, g.ye, 0}, {b, da / 2 - r, q}, {b - r, da / 2, 0},
             {r, da / 2, q},              {0, da / 2 - r, 0}, {0, g.ye, 0}};
  const double ball = g.t / 6, groove = GrooveBulge60();
  g.inner = {{0, g.h, 0},
             {b / 2 - ball - g.s, g.h, groove},
             {b / 2 - ball + g.s, g.h, 0},
             {b / 2 + ball - g.s, g.h, groove},
             {b / 2 + ball + g.s, g.h, 0},
             {b, g.h, 0},
             {b, d / 2 + r, -q},
             {b - r, d / 2, 0},
             {r, d / 2, -q},
             {0, d / 2 + r, 0},
             {0, g.h, 0}};
  return g;
}

NeedleGeometry Needle(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  NeedleGeometry g{};
  g.h = (da - d) / 2;
  g.m = d / 2 + g.h / 2;
  g.e = g.h / 6;
  const double m = g.m, e = g.e, q = QuarterBulge();
  g.outer = {{0, m, 0},          {b / 4, m, 0},     {b / 4, m + e, 0},  {3 * b / 4, m + e, 0},
             {3 * b / 4, m, 0},  {b, m, 0},         {b, da / 2 - r, q}, {b - r, da / 2, 0},
             {r, da / 2, q},     {0, da / 2 - r, 0}, {0, m, 0}};
  g.inner = {{0, m - e, 0},      {b, m - e, 0},     {b, d / 2 + r, -q}, {b - r, d / 2, 0},
             {r, d / 2, -q},     {0, d / 2 + r, 0}, {0, m - e, 0}};
  return g;
}

CylindricalGeometry DoubleRowCylindrical(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  CylindricalGeometry g{};
  const double h = g.h = (da - d) / 2, q = QuarterBulge();
  const double race = d / 2 + 3 * h / 4, face = race + Tan15() * (b - h) / 2;
  g.outer = {{0, face, 0},       {(b - h) / 2, race, 0}, {(b + h) / 2, race, 0},
             {b, face, 0},       {b, da / 2 - r, q},     {b - r, da / 2, 0},
             {r, da / 2, q},     {0, da / 2 - r, 0},     {0, face, 0}};
  const double rib = d / 2 + 3 * h / 8, floor = d / 2 + h / 4;
  g.inner = {{0, rib, 0},           {(b - h) / 2, rib, 0}, {(b - h) / 2, floor, 0}, {(b + h) / 2, floor, 0},
             {(b + h) / 2, rib, 0}, {b, rib, 0},           {b, d / 2 + r, -q},      {b - r, d / 2, 0},
             {r, d / 2, -q},        {0, d / 2 + r, 0},     {0, rib, 0}};
  return g;
}

CylindricalGeometry Cylindrical(const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  CylindricalGeometry g{};
  const double h = g.h = (da - d) / 2, q = QuarterBulge();
  const double rib = d / 2 + h / 2 + h / 8, floor = d / 2 + h / 2 + h / 4;
  g.outer = {{0, rib, 0},                 {b / 2 - h / 4, rib, 0}, {b / 2 - h / 4, floor, 0},
             {b / 2 + h / 4, floor, 0},   {b / 2 + h / 4, rib, 0}, {b, rib, 0},
             {b, da / 2 - r, q},          {b - r, da / 2, 0},      {r, da / 2, q},
             {0, da / 2 - r, 0},          {0, rib, 0}};
  const double race = d / 2 + h / 4, face = race - Tan15() * (b / 2 - h / 4);
  g.inner = {{0, face, 0},     {b / 2 - h / 4, race, 0}, {b / 2 + h / 4, race, 0},
             {b, face, 0},     {b, d / 2 + r, -q},       {b - r, d / 2, 0},
             {r, d / 2, -q},   {0, d / 2 + r, 0},        {0, face, 0}};
  return g;
}

namespace {

// The loop of a profile as points, each arc segment cut into `pieces` chords.
std::vector<XY> Outline(const Profile& p, int pieces) {
  std::vector<XY> pts{{p.front().x, p.front().y}};
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const XY a{p[i].x, p[i].y}, b{p[i + 1].x, p[i + 1].y};
    const double bulge = p[i].bulge;
    if (bulge != 0) {
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const double angle = 4 * std::atan(bulge);
      const double off = (length / 2) * (1 - bulge * bulge) / (2 * bulge);
      const XY c{(a.x + b.x) / 2 - (b.y - a.y) / length * off, (a.y + b.y) / 2 + (b.x - a.x) / length * off};
      const double radius = std::hypot(a.x - c.x, a.y - c.y), start = std::atan2(a.y - c.y, a.x - c.x);
      for (int k = 1; k < pieces; ++k)
        pts.push_back({c.x + radius * std::cos(start + angle * k / pieces),
                       c.y + radius * std::sin(start + angle * k / pieces)});
    }
    pts.push_back(b);
  }
  return pts;
}

double Cross(XY o, XY a, XY b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Between(XY a, XY b, XY c, double eps) {
  return std::min(a.x, b.x) - eps <= c.x && c.x <= std::max(a.x, b.x) + eps && std::min(a.y, b.y) - eps <= c.y &&
         c.y <= std::max(a.y, b.y) + eps;
}

// The two segments cross or touch.
bool Meets(XY p1, XY p2, XY p3, XY p4, double eps) {
  const double d1 = Cross(p3, p4, p1), d2 = Cross(p3, p4, p2), d3 = Cross(p1, p2, p3), d4 = Cross(p1, p2, p4);
  const bool apart12 = (d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps);
  const bool apart34 = (d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps);
  if (apart12 && apart34) return true;
  return (std::abs(d1) <= eps && Between(p3, p4, p1, eps)) || (std::abs(d2) <= eps && Between(p3, p4, p2, eps)) ||
         (std::abs(d3) <= eps && Between(p1, p2, p3, eps)) || (std::abs(d4) <= eps && Between(p1, p2, p4, eps));
}

}  // namespace

std::optional<std::string> LoopFlaw(const Profile& p, double x0, double y0, double x1, double y1) {
  if (p.size() < 4) return "profile too short";
  for (const auto& v : p)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.bulge)) return "profile not a number";
  const double size = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
  const double eps = 1e-9 * size, areaEps = eps * size;
  if (std::hypot(p.front().x - p.back().x, p.front().y - p.back().y) > eps) return "profile not closed";
  // The vertices stay inside; an arc that bulges out (the thrust washer's rounded corner
  // rises a little above its face) can only cross another edge, which the loop shows.
  for (const auto& v : p)
    if (!(v.x >= x0 - eps && v.x <= x1 + eps && v.y >= y0 - eps && v.y <= y1 + eps))
      return "profile leaves the section";
  const auto pts = Outline(p, 8);
  const size_t n = pts.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const XY a = pts[i], b = pts[i + 1];
    if (std::hypot(b.x - a.x, b.y - a.y) <= eps) return "profile has an empty edge";
    const XY e = pts[(i + 1) % n + 1];
    if (std::abs(Cross(a, b, e)) <= areaEps && (b.x - a.x) * (e.x - b.x) + (b.y - a.y) * (e.y - b.y) < 0)
      return "profile folds back on itself";
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (Meets(a, b, pts[j], pts[j + 1], areaEps)) return "profile crosses itself";
    }
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> Loops(std::initializer_list<const Profile*> profiles, double x0, double y0, double x1,
                                 double y1) {
  for (const Profile* p : profiles)
    if (auto flaw = LoopFlaw(*p, x0, y0, x1, y1)) return flaw;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SectionFlaw(Section section, const BearingRow& row) {
  const double d = row.d, da = row.da, b = row.b, r = row.r;
  for (double v : {d, da, b, r, row.d3, row.c, row.b1, row.r0, row.t})
    if (!std::isfinite(v)) return "a size is no number";
  if (!(0 < d && d < da && b > 0 && r > 0)) return "0 < d < da, b > 0, r > 0";
  const double h = (da - d) / 2, w = da - d;
  const double top = da / 2, bore = d / 2;
  switch (section) {
    case Section::DeepGroove: {
      if (!(b > 0.433 * h && r < 3 * h / 8 && 2 * r < b)) return "b > 0.433h, r < 3h/8, 2r < b";
      const auto g = DeepGroove(row);
      const auto inner = Mirrored(g.outer, g.Rm);
      return Loops({&g.outer, &inner}, 0, bore, b, top);
    }
    case Section::SnapRing: {
      if (!(b > 0.433 * h && r < 3 * h / 8 && 2 * r < b)) return "b > 0.433h, r < 3h/8, 2r < b";
      const double d3 = row.d3, c = row.c, b1 = row.b1, r0 = row.r0;
      if (!(0.5 < c && c + b1 < b - r && 0 < 2 * r0 && 2 * r0 <= b1 && d / 2 + 5 * h / 8 < d3 / 2 &&
            d3 / 2 + r0 < da / 2))
        return "snap-ring groove";
      const auto g = SnapRing(row);
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
    case Section::Thrust: {
      if (!(r < b / 2 - w / 8)) return "r < b/2 - w/8";
      const auto g = Thrust(row);
      return Loops({&g.washer}, bore, -b / 2, top, 0);
    }
    case Section::AngularContact: {
      if (!(b > 0.433 * h && r < h / 4 && 2 * r < b)) return "b > 0.433h, r < h/4, 2r < b";
      const auto g = Angular(row);
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
    case Section::DoubleRowAngular: {
      if (!(b > 0.622 * h && r < 5 * h / 12)) return "b > 0.622h, r < 5h/12";
      const auto g = DoubleRowAngular(row);
      const auto inner = Mirrored(g.outer, g.yc);
      return Loops({&g.outer, &inner}, 0, bore, b, top);
    }
    case Section::Tapered: {
      const double c = row.c, t = row.t;
      if (!(t / 2 < c && c < t && b <= t)) return "t/2 < c < t, b <= t";
      if (!((c - t / 2) * Tan15() + h / (4 * std::cos(47.12385 / 180)) < h / 2 - r))
        return "cup raceway below the cup's corner";
      const auto P = TaperedPoints(row);
      if (!P) return "construction lines do not meet";
      if (!((*P)[6].x > t - b)) return "P7 on the cone";
      const auto p = TaperedProfilesOf(row, *P);
      return Loops({&p.cup, &p.cone, &p.roller}, 0, bore, t, top);
    }
    case Section::SelfAligning: {
      const auto g = SelfAligning(row);
      if (!(b < 2 * g.R && g.h < g.ye && g.ye < da / 2 - r && b > g.t / 2)) return "b < 2R, h < ye < da/2 - r, b > t/2";
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
    case Section::Needle: {
      if (!(r < h / 3)) return "r < h/3";
      const auto g = Needle(row);
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
    case Section::DoubleRowCylindrical: {
      if (!(b > h && Tan15() * (b - h) / 2 < h / 4 - r)) return "b > h, tan15 (b - h)/2 < h/4 - r";
      const auto g = DoubleRowCylindrical(row);
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
    case Section::Cylindrical: {
      if (!(b > h / 2 && Tan15() * (b / 2 - h / 4) < h / 4 - r)) return "b > h/2, tan15 (b/2 - h/4) < h/4 - r";
      const auto g = Cylindrical(row);
      return Loops({&g.outer, &g.inner}, 0, bore, b, top);
    }
  }
  return "no such section";
}

}  // namespace KvCADLib04
