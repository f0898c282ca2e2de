#include "platform/cad/geom/Geom.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/cad/geom/GeomDetail.h"
#include "platform/vb/Error.h"

namespace kv::cad::geom {

using namespace detail;

namespace detail {

double ArcSweep(const ArcSeg& a) {
  double w = NormalizeAngle(a.end - a.start);
  return w == 0 ? kTwoPi : w;
}

bool IsFullEllipse(const EllipseArc& e) {
  double w = e.end - e.start;
  if (std::fabs(w) >= kTwoPi - 1e-12) return true;
  return NormalizeAngle(w) == 0;
}

double EllipseSweep(const EllipseArc& e) {
  return IsFullEllipse(e) ? kTwoPi : NormalizeAngle(e.end - e.start);
}

bool AngleInSweep(double angle, double start, double sweep, double tol) {
  if (sweep >= kTwoPi) return true;
  double d = NormalizeAngle(angle - start);
  return d <= sweep + tol || d >= kTwoPi - tol;
}

Point3 ArcPoint(const Point3& c, double r, double angle) {
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle), c.z};
}

Point3 EllipseMinor(const EllipseArc& e) { return {-e.major.y * e.ratio, e.major.x * e.ratio, 0}; }

Point3 EllipsePoint(const EllipseArc& e, double t) {
  Point3 n = EllipseMinor(e);
  double ct = std::cos(t), st = std::sin(t);
  return {e.c.x + e.major.x * ct + n.x * st, e.c.y + e.major.y * ct + n.y * st, e.c.z};
}

double EllipseParam(const EllipseArc& e, const Point3& p) {
  Point3 n = EllipseMinor(e);
  double dx = p.x - e.c.x, dy = p.y - e.c.y;
  double u = (dx * e.major.x + dy * e.major.y) / (e.major.x * e.major.x + e.major.y * e.major.y);
  double v = (dx * n.x + dy * n.y) / (n.x * n.x + n.y * n.y);
  return NormalizeAngle(std::atan2(v, u));
}

double Magnitude(const Curve& c) {
  auto m = [](const Point3& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); };
  return std::visit(
      [&](const auto& k) -> double {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, LineSeg>) return std::max(m(k.a), m(k.b));
        else if constexpr (std::is_same_v<T, ArcSeg>) return m(k.c) + std::fabs(k.r);
        else if constexpr (std::is_same_v<T, CircleC>) return m(k.c) + std::fabs(k.r);
        else return m(k.c) + m(k.major);
      },
      c);
}

}  // namespace detail

double Distance(const Point3& a, const Point3& b) {
  double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double AngleFromXAxis(const Point3& a, const Point3& b) {
  return NormalizeAngle(std::atan2(b.y - a.y, b.x - a.x));
}

Point3 PolarPoint(const Point3& p, double angle, double distance) {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle), p.z};
}

double NormalizeAngle(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0) r += kTwoPi;
  // A tiny negative remainder rounds up to exactly 2π, which is outside the range.
  if (r >= kTwoPi) r = 0;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Bulges

Curve SegmentFromBulge(const Point3& p1, const Point3& p2, double bulge) {
  double dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (bulge == 0 || !std::isfinite(bulge) || (dx == 0 && dy == 0)) return LineSeg{p1, p2};
  double len = std::hypot(dx, dy);
  // The centre sits on the chord's perpendicular bisector; (-dy, dx) has the chord's length.
  double k = (1 - bulge * bulge) / (4 * bulge);
  Point3 c{(p1.x + p2.x) / 2 - dy * k, (p1.y + p2.y) / 2 + dx * k, p1.z};
  double r = len * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  double a1 = AngleFromXAxis(c, p1), a2 = AngleFromXAxis(c, p2);
  if (bulge > 0) return ArcSeg{c, r, a1, a2};
  return ArcSeg{c, r, a2, a1};
}

double BulgeOfArc(const ArcSeg& arc, bool reversed) {
  double b = std::tan(ArcSweep(arc) / 4);
  return reversed ? -b : b;
}

double MirrorBulge(double bulge) { return -bulge; }

// ---------------------------------------------------------------------------------------------
// Bounds

void Box::Add(const Point3& p) {
  min.x = std::min(min.x, p.x);
  min.y = std::min(min.y, p.y);
  min.z = std::min(min.z, p.z);
  max.x = std::max(max.x, p.x);
  max.y = std::max(max.y, p.y);
  max.z = std::max(max.z, p.z);
}

void Box::Add(const Box& b) {
  if (b.Empty()) return;
  Add(b.min);
  Add(b.max);
}

namespace {

Box ArcBounds(const ArcSeg& a) {
  Box box;
  double sweep = ArcSweep(a);
  if (sweep < kTwoPi) {
    box.Add(ArcPoint(a.c, a.r, a.start));
    box.Add(ArcPoint(a.c, a.r, a.start + sweep));
  }
  // Quadrant points are added exactly, so an extreme is the centre ± r to the last bit.
  const Point3 quad[4] = {{a.c.x + a.r, a.c.y, a.c.z},
                          {a.c.x, a.c.y + a.r, a.c.z},
                          {a.c.x - a.r, a.c.y, a.c.z},
                          {a.c.x, a.c.y - a.r, a.c.z}};
  for (int k = 0; k < 4; ++k)
    if (AngleInSweep(k * kHalfPi, a.start, sweep, 1e-12)) box.Add(quad[k]);
  return box;
}

Box EllipseBounds(const EllipseArc& e) {
  Box box;
  Point3 n = EllipseMinor(e);
  double hx = std::hypot(e.major.x, n.x), hy = std::hypot(e.major.y, n.y);
  double sweep = EllipseSweep(e);
  if (sweep >= kTwoPi) {
    box.Add(Point3{e.c.x - hx, e.c.y - hy, e.c.z});
    box.Add(Point3{e.c.x + hx, e.c.y + hy, e.c.z});
    return box;
  }
  box.Add(EllipsePoint(e, e.start));
  box.Add(EllipsePoint(e, e.start + sweep));
  double tx = std::atan2(n.x, e.major.x), ty = std::atan2(n.y, e.major.y);
  // x(t) is greatest at tx and least at tx + π; likewise y.
  const double cand[4] = {tx, tx + kPi, ty, ty + kPi};
  for (int k = 0; k < 4; ++k) {
    if (!AngleInSweep(cand[k], e.start, sweep, 1e-12)) continue;
    Point3 p = EllipsePoint(e, cand[k]);
    if (k == 0) p.x = e.c.x + hx;
    if (k == 1) p.x = e.c.x - hx;
    if (k == 2) p.y = e.c.y + hy;
    if (k == 3) p.y = e.c.y - hy;
    box.Add(p);
  }
  return box;
}

}  // namespace

Box Bounds(const Curve& c) {
  return std::visit(
      [](const auto& k) -> Box {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, LineSeg>) {
          Box b;
          b.Add(k.a);
          b.Add(k.b);
          return b;
        } else if constexpr (std::is_same_v<T, ArcSeg>) {
          return ArcBounds(k);
        } else if constexpr (std::is_same_v<T, CircleC>) {
          Box b;
          b.Add(Point3{k.c.x - k.r, k.c.y - k.r, k.c.z});
          b.Add(Point3{k.c.x + k.r, k.c.y + k.r, k.c.z});
          return b;
        } else {
          return EllipseBounds(k);
        }
      },
      c);
}

// ---------------------------------------------------------------------------------------------
// Offset

std::optional<Curve> Offset(const Curve& c, double distance) {
  if (distance == 0 || !std::isfinite(distance)) return std::nullopt;
  return std::visit(
      [distance](const auto& k) -> std::optional<Curve> {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, LineSeg>) {
          double dx = k.b.x - k.a.x, dy = k.b.y - k.a.y;
          double len = std::hypot(dx, dy);
          if (len == 0) return std::nullopt;
          double nx = -dy / len * distance, ny = dx / len * distance;
          return LineSeg{{k.a.x + nx, k.a.y + ny, k.a.z}, {k.b.x + nx, k.b.y + ny, k.b.z}};
        } else if constexpr (std::is_same_v<T, ArcSeg> || std::is_same_v<T, CircleC>) {
          if (!(k.r + distance > 0)) return std::nullopt;
          T o = k;
          o.r = k.r + distance;
          return o;
        } else {
          // The offset of a true ellipse is no ellipse; only circular ones offset exactly.
          if (k.ratio != 1) return std::nullopt;
          double len = std::hypot(k.major.x, k.major.y);
          if (len == 0 || !(len + distance > 0)) return std::nullopt;
          EllipseArc o = k;
          double f = (len + distance) / len;
          o.major = {k.major.x * f, k.major.y * f, k.major.z};
          return o;
        }
      },
      c);
}

// ---------------------------------------------------------------------------------------------
// Transforms

namespace {

// Quarter turns come out exact instead of leaving 6e-17 in the matrix.
double Snap(double v) {
  if (std::fabs(v) < 1e-15) return 0;
  if (std::fabs(v - 1) < 1e-15) return 1;
  if (std::fabs(v + 1) < 1e-15) return -1;
  return v;
}

Transform AboutBase(const Point3& base, double a, double b, double c, double d) {
  Transform t;
  t.a = a;
  t.b = b;
  t.c = c;
  t.d = d;
  t.tx = base.x - (a * base.x + b * base.y);
  t.ty = base.y - (c * base.x + d * base.y);
  return t;
}

}  // namespace

Transform Transform::Translation(double dx, double dy) {
  Transform t;
  t.tx = dx;
  t.ty = dy;
  return t;
}

Transform Transform::Rotation(const Point3& base, double angle) {
  if (!std::isfinite(angle)) kv::vb::Raise(kv::vb::kErrInvalidCall, "the rotation angle is not a number");
  double cs = Snap(std::cos(angle)), sn = Snap(std::sin(angle));
  return AboutBase(base, cs, -sn, sn, cs);
}

Transform Transform::Scaling(const Point3& base, double factor) { return Scaling(base, factor, factor); }

Transform Transform::Scaling(const Point3& base, double sx, double sy) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0)
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the scale factor must be a non-zero number");
  return AboutBase(base, sx, 0, 0, sy);
}

Transform Transform::Mirroring(const Point3& p1, const Point3& p2) {
  double dx = p2.x - p1.x, dy = p2.y - p1.y;
  double len = std::hypot(dx, dy);
  if (len == 0 || !std::isfinite(len))
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the two points of the mirror line coincide");
  double ux = dx / len, uy = dy / len;
  return AboutBase(p1, ux * ux - uy * uy, 2 * ux * uy, 2 * ux * uy, uy * uy - ux * ux);
}

Transform Transform::Then(const Transform& n) const {
  Transform r;
  r.a = n.a * a + n.b * c;
  r.b = n.a * b + n.b * d;
  r.c = n.c * a + n.d * c;
  r.d = n.c * b + n.d * d;
  r.tx = n.a * tx + n.b * ty + n.tx;
  r.ty = n.c * tx + n.d * ty + n.ty;
  return r;
}

Point3 Transform::Apply(const Point3& p) const {
  return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z};
}

Point3 Transform::ApplyVector(const Point3& v) const { return {a * v.x + b * v.y, c * v.x + d * v.y, v.z}; }

namespace {

// Uniform scale k and the angle of the transformed X axis, when t keeps shapes.
bool IsSimilarity(const Transform& t, double& k, double& phi) {
  double det = t.Determinant();
  if (det == 0 || !std::isfinite(det)) return false;
  k = std::sqrt(std::fabs(det));
  if (std::fabs(k - 1) < 1e-15) k = 1;  // a turn or a mirror keeps radii to the last bit
  double tol = 1e-12 * k;
  bool ok = det > 0 ? std::fabs(t.a - t.d) <= tol && std::fabs(t.b + t.c) <= tol
                    : std::fabs(t.a + t.d) <= tol && std::fabs(t.b - t.c) <= tol;
  if (ok) phi = std::atan2(t.c, t.a);
  return ok;
}

// The image of c + u·cos t + v·sin t for t in [t0, t0 + sweep], as an ellipse with its own axes.
EllipseArc ToEllipse(const Point3& c, const Point3& u, const Point3& v, double t0, double sweep) {
  double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
  double s = 0.5 * std::atan2(2 * uv, uu - vv);
  Point3 m{u.x * std::cos(s) + v.x * std::sin(s), u.y * std::cos(s) + v.y * std::sin(s), 0};
  Point3 n{-u.x * std::sin(s) + v.x * std::cos(s), -u.y * std::sin(s) + v.y * std::cos(s), 0};
  if (std::hypot(n.x, n.y) > std::hypot(m.x, m.y)) {
    s += kHalfPi;
    Point3 old = m;
    m = n;
    n = {-old.x, -old.y, 0};
  }
  double ml = std::hypot(m.x, m.y), nl = std::hypot(n.x, n.y);
  if (!(nl > 1e-14 * ml)) kv::vb::Raise(kv::vb::kErrInvalidCall, "the transform flattens the curve");
  EllipseArc e;
  e.c = c;
  e.major = m;
  e.ratio = std::min(1.0, nl / ml);
  bool ccw = m.x * n.y - m.y * n.x >= 0;
  if (sweep >= kTwoPi) {
    e.start = 0;
    e.end = kTwoPi;
  } else if (ccw) {
    e.start = NormalizeAngle(t0 - s);
    e.end = NormalizeAngle(t0 + sweep - s);
  } else {
    // The new minor axis points the other way: the parameter runs backwards.
    e.start = NormalizeAngle(s - t0 - sweep);
    e.end = NormalizeAngle(s - t0);
  }
  return e;
}

}  // namespace

Curve Apply(const Transform& t, const Curve& c) {
  double k = 1, phi = 0;
  bool sim = IsSimilarity(t, k, phi);
  bool mirror = t.IsMirror();
  return std::visit(
      [&](const auto& g) -> Curve {
        using T = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<T, LineSeg>) {
          return LineSeg{t.Apply(g.a), t.Apply(g.b)};
        } else if constexpr (std::is_same_v<T, CircleC>) {
          if (sim) return CircleC{t.Apply(g.c), g.r * k};
          return ToEllipse(t.Apply(g.c), t.ApplyVector({g.r, 0, 0}), t.ApplyVector({0, g.r, 0}), 0, kTwoPi);
        } else if constexpr (std::is_same_v<T, ArcSeg>) {
          double sweep = ArcSweep(g);
          if (sim) {
            ArcSeg o{t.Apply(g.c), g.r * k, 0, 0};
            if (mirror) {
              o.start = NormalizeAngle(phi - g.end);
              o.end = NormalizeAngle(phi - g.start);
            } else {
              o.start = NormalizeAngle(g.start + phi);
              o.end = NormalizeAngle(g.end + phi);
            }
            if (sweep >= kTwoPi) o.end = o.start;
            return o;
          }
          return ToEllipse(t.Apply(g.c), t.ApplyVector({g.r, 0, 0}), t.ApplyVector({0, g.r, 0}), g.start,
                           sweep);
        } else {
          double sweep = EllipseSweep(g);
          if (sim) {
            EllipseArc o = g;
            o.c = t.Apply(g.c);
            o.major = t.ApplyVector(g.major);
            if (sweep >= kTwoPi) {
              o.start = 0;
              o.end = kTwoPi;
            } else if (mirror) {
              o.start = NormalizeAngle(-g.start - sweep);
              o.end = NormalizeAngle(-g.start);
            }
            return o;
          }
          return ToEllipse(t.Apply(g.c), t.ApplyVector(g.major), t.ApplyVector(EllipseMinor(g)), g.start,
                           sweep);
        }
      },
      c);
}

// ---------------------------------------------------------------------------------------------
// Circle through three points

std::optional<CircleC> CircleThrough(const Point3& p1, const Point3& p2, const Point3& p3) {
  // Relative to p1, so large coordinates keep their precision.
  double bx = p2.x - p1.x, by = p2.y - p1.y, cx = p3.x - p1.x, cy = p3.y - p1.y;
  double cross = bx * cy - by * cx;
  double scale = std::hypot(bx, by) * std::hypot(cx, cy);
  if (!(std::fabs(cross) > 1e-12 * scale) || !std::isfinite(cross)) return std::nullopt;
  double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  double ux = (cy * b2 - by * c2) / (2 * cross), uy = (bx * c2 - cx * b2) / (2 * cross);
  return CircleC{{p1.x + ux, p1.y + uy, p1.z}, std::hypot(ux, uy)};
}

// ---------------------------------------------------------------------------------------------
// Picking

namespace {

double SegmentDistance(const Point3& a, const Point3& b, const Point3& p) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double l2 = dx * dx + dy * dy;
  double t = l2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double EllipseDistance(const EllipseArc& e, const Point3& p) {
  double sweep = EllipseSweep(e);
  auto dist = [&](double t) {
    Point3 q = EllipsePoint(e, t);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  constexpr int kSamples = 512;
  double step = sweep / kSamples;
  int best = 0;
  double bestD = dist(e.start);
  for (int i = 1; i <= kSamples; ++i) {
    double d = dist(e.start + i * step);
    if (d < bestD) bestD = d, best = i;
  }
  // Golden-section search around the best sample, kept inside the arc.
  double lo = e.start + std::max(0, best - 1) * step, hi = e.start + std::min(kSamples, best + 1) * step;
  const double g = 0.6180339887498949;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = dist(x1), f2 = dist(x2);
  for (int i = 0; i < 100 && hi - lo > 1e-15; ++i) {
    if (f1 < f2) {
      hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = dist(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = dist(x2);
    }
  }
  return std::min({bestD, f1, f2});
}

}  // namespace

double DistanceTo(const Curve& c, const Point3& p) {
  return std::visit(
      [&](const auto& k) -> double {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, LineSeg>) {
          return SegmentDistance(k.a, k.b, p);
        } else if constexpr (std::is_same_v<T, CircleC>) {
          return std::fabs(std::hypot(p.x - k.c.x, p.y - k.c.y) - k.r);
        } else if constexpr (std::is_same_v<T, ArcSeg>) {
          double d = std::hypot(p.x - k.c.x, p.y - k.c.y);
          double sweep = ArcSweep(k);
          if (d == 0 || AngleInSweep(std::atan2(p.y - k.c.y, p.x - k.c.x), k.start, sweep, 0))
            return std::fabs(d - k.r);
          Point3 s = ArcPoint(k.c, k.r, k.start), e = ArcPoint(k.c, k.r, k.start + sweep);
          return std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
        } else {
          return EllipseDistance(k, p);
        }
      },
      c);
}

namespace {

struct Window {
  double x0, y0, x1, y1;
};

// The window with its corners in order, widened by a rounding tolerance so that a window of
// zero width or height still catches what passes through it.
Window MakeWindow(const Curve& c, const Point3& lo, const Point3& hi) {
  double m = std::max({Magnitude(c), std::fabs(lo.x), std::fabs(lo.y), std::fabs(hi.x), std::fabs(hi.y)});
  double tol = kEps * std::max(1.0, m);
  return {std::min(lo.x, hi.x) - tol, std::min(lo.y, hi.y) - tol, std::max(lo.x, hi.x) + tol,
          std::max(lo.y, hi.y) + tol};
}

bool Inside(const Window& w, const Point3& p) {
  return p.x >= w.x0 && p.x <= w.x1 && p.y >= w.y0 && p.y <= w.y1;
}

// Liang–Barsky clipping of a segment against the closed window.
bool SegmentMeetsWindow(const Window& w, const Point3& a, const Point3& b) {
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - w.x0, w.x1 - a.x, a.y - w.y0, w.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  return true;
}

Point3 AnyPoint(const Curve& c) {
  return std::visit(
      [](const auto& k) -> Point3 {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, LineSeg>) return k.a;
        else if constexpr (std::is_same_v<T, ArcSeg>) return ArcPoint(k.c, k.r, k.start);
        else if constexpr (std::is_same_v<T, CircleC>) return Point3{k.c.x + k.r, k.c.y, k.c.z};
        else return EllipsePoint(k, k.start);
      },
      c);
}

}  // namespace

bool InsideWindow(const Curve& c, const Point3& lo, const Point3& hi) {
  Window w = MakeWindow(c, lo, hi);
  Box b = Bounds(c);
  return b.min.x >= w.x0 && b.max.x <= w.x1 && b.min.y >= w.y0 && b.max.y <= w.y1;
}

bool CrossesWindow(const Curve& c, const Point3& lo, const Point3& hi) {
  Window w = MakeWindow(c, lo, hi);
  Box b = Bounds(c);
  if (b.max.x < w.x0 || b.min.x > w.x1 || b.max.y < w.y0 || b.min.y > w.y1) return false;
  if (const auto* l = std::get_if<LineSeg>(&c)) return SegmentMeetsWindow(w, l->a, l->b);
  if (Inside(w, AnyPoint(c))) return true;
  // A curve with a point outside reaches the window only across one of its edges.
  const Point3 k[4] = {{w.x0, w.y0, 0}, {w.x1, w.y0, 0}, {w.x1, w.y1, 0}, {w.x0, w.y1, 0}};
  for (int i = 0; i < 4; ++i)
    if (!Intersect(c, LineSeg{k[i], k[(i + 1) % 4]}, Extend::None).empty()) return true;
  return false;
}

}  // namespace kv::cad::geom
