// Intersections of lines, arcs, circles and ellipses.
//
// Each curve is reduced to its carrier (an infinite line, a circle or an ellipse) and a piece of
// it (segment parameters 0..1, an arc's sweep); the extend options drop the piece. The carriers
// are intersected, then only points on both pieces are kept, ordered along the first curve.
// Line, arc and circle pairs are solved in closed form, as are lines with ellipses; ellipses with
// circles or ellipses are solved numerically (crossings to about 1e-12 of their size, touchings
// to about 1e-8).
// Coincident carriers (collinear lines, concentric arcs of one radius, the same ellipse) give the
// end points of the overlap of the two pieces, or nothing when both are extended.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/cad/geom/Geom.h"
#include "platform/cad/geom/GeomDetail.h"

namespace kv::cad::geom {

using namespace detail;

namespace {

enum class Kind { Line, Circle, Ellipse, Point };

struct Carrier {
  Kind kind = Kind::Line;
  bool bounded = true;  // false: the whole carrier counts
  Point3 p, dir;        // line p + t·dir; Point: p
  Point3 c;             // circle centre
  double r = 0;
  EllipseArc e;         // ellipse (its centre in c as well)
  double start = 0, sweep = kTwoPi;  // arc or ellipse piece
};

Carrier MakeCarrier(const Curve& curve, bool extend) {
  Carrier k;
  std::visit(
      [&](const auto& g) {
        using T = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<T, LineSeg>) {
          k.kind = Kind::Line;
          k.p = g.a;
          k.dir = {g.b.x - g.a.x, g.b.y - g.a.y, 0};
          k.bounded = !extend;
          if (k.dir.x == 0 && k.dir.y == 0) k.kind = Kind::Point;
        } else if constexpr (std::is_same_v<T, ArcSeg>) {
          k.kind = Kind::Circle;
          k.c = g.c;
          k.r = std::fabs(g.r);
          k.start = g.start;
          k.sweep = ArcSweep(g);
          k.bounded = !extend && k.sweep < kTwoPi;
        } else if constexpr (std::is_same_v<T, CircleC>) {
          k.kind = Kind::Circle;
          k.c = g.c;
          k.r = std::fabs(g.r);
          k.bounded = false;
        } else {
          k.c = g.c;
          k.start = g.start;
          k.sweep = EllipseSweep(g);
          k.bounded = !extend && k.sweep < kTwoPi;
          double ml = std::hypot(g.major.x, g.major.y);
          if (std::fabs(g.ratio - 1) <= 1e-12) {
            // A round ellipse is a circle; its parameter is the angle less the major axis' angle.
            k.kind = Kind::Circle;
            k.r = ml;
            k.start = g.start + std::atan2(g.major.y, g.major.x);
          } else {
            k.kind = Kind::Ellipse;
            k.e = g;
            if (ml == 0 || g.ratio == 0) k.kind = Kind::Point;
          }
        }
        if (k.kind == Kind::Circle && k.r == 0) k.kind = Kind::Point;
        if (k.kind == Kind::Point && !std::is_same_v<T, LineSeg>) k.p = k.c;
      },
      curve);
  return k;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

struct Local {
  double u, v;
};

// Coordinates in the ellipse's axes, scaled so the ellipse is the unit circle.
Local ToLocal(const EllipseArc& e, double dx, double dy) {
  Point3 n = EllipseMinor(e);
  return {(dx * e.major.x + dy * e.major.y) / (e.major.x * e.major.x + e.major.y * e.major.y),
          (dx * n.x + dy * n.y) / (n.x * n.x + n.y * n.y)};
}

double MinorLength(const EllipseArc& e) { return std::hypot(e.major.x, e.major.y) * std::fabs(e.ratio); }

// Position of a point along the carrier, for ordering; a point a rounding error before an arc's
// start sorts first.
double ParamOf(const Carrier& k, const Point3& p) {
  switch (k.kind) {
    case Kind::Line:
      return ((p.x - k.p.x) * k.dir.x + (p.y - k.p.y) * k.dir.y) / (k.dir.x * k.dir.x + k.dir.y * k.dir.y);
    case Kind::Circle:
    case Kind::Ellipse: {
      double a = k.kind == Kind::Circle ? std::atan2(p.y - k.c.y, p.x - k.c.x) : EllipseParam(k.e, p);
      double d = NormalizeAngle(a - k.start);
      return d > kTwoPi - 1e-9 ? d - kTwoPi : d;
    }
    case Kind::Point:
      break;
  }
  return 0;
}

bool OnPiece(const Carrier& k, const Point3& p, double tol) {
  if (!k.bounded) return true;
  switch (k.kind) {
    case Kind::Line: {
      double len = std::hypot(k.dir.x, k.dir.y);
      double t = ParamOf(k, p);
      return t >= -tol / len && t <= 1 + tol / len;
    }
    case Kind::Circle:
      return AngleInSweep(std::atan2(p.y - k.c.y, p.x - k.c.x), k.start, k.sweep, tol / k.r);
    case Kind::Ellipse:
      return AngleInSweep(EllipseParam(k.e, p), k.start, k.sweep, tol / MinorLength(k.e));
    case Kind::Point:
      break;
  }
  return true;
}

double CarrierDistance(const Carrier& k, const Point3& p) {
  switch (k.kind) {
    case Kind::Line:
      return std::fabs(Cross(p.x - k.p.x, p.y - k.p.y, k.dir.x, k.dir.y)) / std::hypot(k.dir.x, k.dir.y);
    case Kind::Circle:
      return std::fabs(std::hypot(p.x - k.c.x, p.y - k.c.y) - k.r);
    case Kind::Ellipse: {
      EllipseArc full = k.e;
      full.start = 0;
      full.end = kTwoPi;
      return DistanceTo(full, p);
    }
    case Kind::Point:
      return std::hypot(p.x - k.p.x, p.y - k.p.y);
  }
  return 0;
}

bool OnCurve(const Carrier& k, const Point3& p, double tol) {
  return CarrierDistance(k, p) <= tol && OnPiece(k, p, tol);
}

std::vector<Point3> Ends(const Carrier& k) {
  if (!k.bounded) return {};
  switch (k.kind) {
    case Kind::Line:
      return {k.p, {k.p.x + k.dir.x, k.p.y + k.dir.y, k.p.z}};
    case Kind::Circle:
      return {ArcPoint(k.c, k.r, k.start), ArcPoint(k.c, k.r, k.start + k.sweep)};
    case Kind::Ellipse:
      return {EllipsePoint(k.e, k.start), EllipsePoint(k.e, k.start + k.sweep)};
    case Kind::Point:
      break;
  }
  return {};
}

struct Hits {
  std::vector<Point3> pts;
  bool coincident = false;
};

Hits LineLine(const Carrier& a, const Carrier& b, double tol) {
  Hits h;
  double cross = Cross(a.dir.x, a.dir.y, b.dir.x, b.dir.y);
  if (std::fabs(cross) <= 1e-12 * std::hypot(a.dir.x, a.dir.y) * std::hypot(b.dir.x, b.dir.y)) {
    h.coincident = CarrierDistance(a, b.p) <= tol;
    return h;
  }
  double t = Cross(b.p.x - a.p.x, b.p.y - a.p.y, b.dir.x, b.dir.y) / cross;
  h.pts.push_back({a.p.x + t * a.dir.x, a.p.y + t * a.dir.y, a.p.z});
  return h;
}

Hits LineCircle(const Carrier& l, const Carrier& c, double tol) {
  Hits h;
  double l2 = l.dir.x * l.dir.x + l.dir.y * l.dir.y;
  double t0 = ((c.c.x - l.p.x) * l.dir.x + (c.c.y - l.p.y) * l.dir.y) / l2;
  Point3 foot{l.p.x + t0 * l.dir.x, l.p.y + t0 * l.dir.y, l.p.z};
  double d = std::hypot(foot.x - c.c.x, foot.y - c.c.y);
  if (d > c.r + tol) return h;
  if (std::fabs(d - c.r) <= tol) {
    h.pts.push_back(foot);
    return h;
  }
  double s = std::sqrt(c.r * c.r - d * d) / std::sqrt(l2);
  h.pts.push_back({l.p.x + (t0 - s) * l.dir.x, l.p.y + (t0 - s) * l.dir.y, l.p.z});
  h.pts.push_back({l.p.x + (t0 + s) * l.dir.x, l.p.y + (t0 + s) * l.dir.y, l.p.z});
  return h;
}

Hits CircleCircle(const Carrier& a, const Carrier& b, double tol) {
  Hits h;
  double dx = b.c.x - a.c.x, dy = b.c.y - a.c.y;
  double d = std::hypot(dx, dy);
  if (d <= tol) {
    h.coincident = std::fabs(a.r - b.r) <= tol;
    return h;
  }
  double ux = dx / d, uy = dy / d;
  if (d > a.r + b.r + tol || d < std::fabs(a.r - b.r) - tol) return h;
  if (std::fabs(d - (a.r + b.r)) <= tol) {
    h.pts.push_back({a.c.x + ux * a.r, a.c.y + uy * a.r, a.c.z});
    return h;
  }
  if (std::fabs(d - std::fabs(a.r - b.r)) <= tol) {
    double s = a.r >= b.r ? a.r : -a.r;
    h.pts.push_back({a.c.x + ux * s, a.c.y + uy * s, a.c.z});
    return h;
  }
  double m = (d * d + a.r * a.r - b.r * b.r) / (2 * d);
  double q = std::sqrt(std::max(0.0, a.r * a.r - m * m));
  Point3 base{a.c.x + ux * m, a.c.y + uy * m, a.c.z};
  h.pts.push_back({base.x - uy * q, base.y + ux * q, base.z});
  h.pts.push_back({base.x + uy * q, base.y - ux * q, base.z});
  return h;
}

Hits LineEllipse(const Carrier& l, const Carrier& e, double tol) {
  Hits h;
  Local q0 = ToLocal(e.e, l.p.x - e.c.x, l.p.y - e.c.y);
  Local qd = ToLocal(e.e, l.dir.x, l.dir.y);
  double d2 = qd.u * qd.u + qd.v * qd.v;
  double t0 = -(q0.u * qd.u + q0.v * qd.v) / d2;
  double fu = q0.u + t0 * qd.u, fv = q0.v + t0 * qd.v;
  double dist = std::hypot(fu, fv);
  double tolL = tol / MinorLength(e.e);
  auto at = [&](double t) { return Point3{l.p.x + t * l.dir.x, l.p.y + t * l.dir.y, l.p.z}; };
  if (dist > 1 + tolL) return h;
  if (std::fabs(dist - 1) <= tolL) {
    h.pts.push_back(at(t0));
    return h;
  }
  double s = std::sqrt(1 - dist * dist) / std::sqrt(d2);
  h.pts.push_back(at(t0 - s));
  h.pts.push_back(at(t0 + s));
  return h;
}

Point3 CarrierPoint(const Carrier& k, double t) {
  return k.kind == Kind::Circle ? ArcPoint(k.c, k.r, t) : EllipsePoint(k.e, t);
}

// Signed, roughly a distance: negative inside the closed curve.
double Implicit(const Carrier& k, const Point3& p) {
  if (k.kind == Kind::Circle) return std::hypot(p.x - k.c.x, p.y - k.c.y) - k.r;
  Local q = ToLocal(k.e, p.x - k.c.x, p.y - k.c.y);
  return (std::hypot(q.u, q.v) - 1) * MinorLength(k.e);
}

// Roots of the second curve's implicit function along the first curve's parameter. Crossings are
// found by sign changes on a fine sampling and bisection; touchings by minimising |F| near each
// sampled minimum.
Hits Numeric(const Carrier& pa, const Carrier& ib, double tol) {
  Hits h;
  constexpr int n = 2048;
  const double step = kTwoPi / n;
  auto F = [&](double t) { return Implicit(ib, CarrierPoint(pa, t)); };
  std::vector<double> f(n + 1);
  bool all = true;
  for (int i = 0; i < n; ++i) {
    f[i] = F(i * step);
    all = all && std::fabs(f[i]) <= tol;
  }
  f[n] = f[0];
  if (all) {
    h.coincident = true;
    return h;
  }
  auto bisect = [&](double lo, double hi) {
    double flo = F(lo);
    for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
      double mid = 0.5 * (lo + hi), fm = F(mid);
      if (fm == 0) return mid;
      if ((fm < 0) == (flo < 0)) lo = mid, flo = fm;
      else hi = mid;
    }
    return 0.5 * (lo + hi);
  };
  std::vector<double> roots;
  for (int i = 0; i < n; ++i) {
    double t = i * step;
    if (f[i] == 0) roots.push_back(t);
    else if ((f[i] < 0) != (f[i + 1] < 0) && f[i + 1] != 0) roots.push_back(bisect(t, t + step));
  }
  for (int i = 0; i < n; ++i) {
    double fp = f[(i + n - 1) % n], fc = f[i], fn = f[i + 1];
    if (fc == 0 || (fp < 0) != (fc < 0) || (fn < 0) != (fc < 0)) continue;
    if (std::fabs(fc) > std::fabs(fp) || std::fabs(fc) > std::fabs(fn)) continue;
    double s = fc < 0 ? -1 : 1;
    auto g = [&](double t) { return s * F(t); };
    double lo = (i - 1) * step, hi = (i + 1) * step;
    const double gr = 0.6180339887498949;
    double x1 = hi - gr * (hi - lo), x2 = lo + gr * (hi - lo), g1 = g(x1), g2 = g(x2);
    for (int it = 0; it < 200 && hi - lo > 1e-15; ++it) {
      if (g1 < g2) hi = x2, x2 = x1, g2 = g1, x1 = hi - gr * (hi - lo), g1 = g(x1);
      else lo = x1, x1 = x2, g1 = g2, x2 = lo + gr * (hi - lo), g2 = g(x2);
    }
    double tm = g1 < g2 ? x1 : x2, gm = std::min(g1, g2);
    if (gm <= 0) {
      roots.push_back(bisect((i - 1) * step, tm));
      roots.push_back(bisect(tm, (i + 1) * step));
    } else if (gm <= tol) {
      roots.push_back(tm);
    }
  }
  for (double t : roots) h.pts.push_back(CarrierPoint(pa, t));
  return h;
}

Hits CarrierHits(const Carrier& a, const Carrier& b, double tol) {
  auto is = [](const Carrier& k, Kind kind) { return k.kind == kind; };
  if (is(a, Kind::Line) && is(b, Kind::Line)) return LineLine(a, b, tol);
  if (is(a, Kind::Line) && is(b, Kind::Circle)) return LineCircle(a, b, tol);
  if (is(a, Kind::Circle) && is(b, Kind::Line)) return LineCircle(b, a, tol);
  if (is(a, Kind::Circle) && is(b, Kind::Circle)) return CircleCircle(a, b, tol);
  if (is(a, Kind::Line) && is(b, Kind::Ellipse)) return LineEllipse(a, b, tol);
  if (is(a, Kind::Ellipse) && is(b, Kind::Line)) return LineEllipse(b, a, tol);
  return Numeric(a, b, tol);
}

}  // namespace

std::vector<Point3> Intersect(const Curve& a, const Curve& b, Extend ext) {
  bool extA = ext == Extend::ExtendThis || ext == Extend::ExtendBoth;
  bool extB = ext == Extend::ExtendOther || ext == Extend::ExtendBoth;
  Carrier ka = MakeCarrier(a, extA), kb = MakeCarrier(b, extB);
  double tol = kEps * std::max({1.0, Magnitude(a), Magnitude(b)});
  bool numeric = (ka.kind == Kind::Ellipse || kb.kind == Kind::Ellipse) && ka.kind != Kind::Line &&
                 kb.kind != Kind::Line;

  std::vector<Point3> cand;
  if (ka.kind == Kind::Point || kb.kind == Kind::Point) {
    // A degenerate curve meets the other one where it lies on it.
    const Carrier& pt = ka.kind == Kind::Point ? ka : kb;
    const Carrier& other = ka.kind == Kind::Point ? kb : ka;
    if (OnCurve(other, pt.p, tol)) cand.push_back(pt.p);
  } else {
    Hits h = CarrierHits(ka, kb, tol);
    if (h.coincident) {
      for (const Point3& p : Ends(ka))
        if (OnPiece(kb, p, tol)) cand.push_back(p);
      for (const Point3& p : Ends(kb))
        if (OnPiece(ka, p, tol)) cand.push_back(p);
    } else {
      for (const Point3& p : h.pts)
        if (OnPiece(ka, p, tol) && OnPiece(kb, p, tol)) cand.push_back(p);
    }
  }

  // One point per place: tangencies found twice and shared overlap ends collapse.
  double merge = numeric ? 1e-7 * std::max({1.0, Magnitude(a), Magnitude(b)}) : tol;
  std::vector<Point3> out;
  for (const Point3& p : cand) {
    bool dup = std::any_of(out.begin(), out.end(),
                           [&](const Point3& q) { return std::hypot(p.x - q.x, p.y - q.y) <= merge; });
    if (!dup) out.push_back(p);
  }
  double z = ka.kind == Kind::Line || ka.kind == Kind::Point ? ka.p.z : ka.c.z;
  for (Point3& p : out) p.z = z;
  if (ka.kind != Kind::Point)
    std::stable_sort(out.begin(), out.end(),
                     [&](const Point3& p, const Point3& q) { return ParamOf(ka, p) < ParamOf(ka, q); });
  return out;
}

}  // namespace kv::cad::geom
