#pragma once
// Plane geometry of the drawing model. Entities of platform/cad delegate their geometric
// members (IntersectWith, Offset, Mirror, Rotate, GetBoundingBox ...) to these functions.
// Angles are radians, counter-clockwise from +X; z is carried but the geometry is 2-D (z = 0 plane
// unless stated). All functions are pure.
#include <optional>
#include <variant>
#include <vector>

namespace kv::cad::geom {

struct Point3 {
  double x = 0, y = 0, z = 0;
  bool operator==(const Point3&) const = default;
};

constexpr double kEps = 1e-9;

double Distance(const Point3& a, const Point3& b);
// Angle of the vector a->b from the X axis, in [0, 2π).
double AngleFromXAxis(const Point3& a, const Point3& b);
Point3 PolarPoint(const Point3& p, double angle, double distance);
double NormalizeAngle(double a);  // into [0, 2π)

// Curves the entities are made of.
struct LineSeg { Point3 a, b; };
struct ArcSeg { Point3 c; double r = 0, start = 0, end = 0; };  // counter-clockwise start -> end
struct CircleC { Point3 c; double r = 0; };
struct EllipseArc {  // centre, major-axis vector, minor/major ratio, parameters (full: 0..2π)
  Point3 c; Point3 major; double ratio = 1, start = 0, end = 6.283185307179586;
};
using Curve = std::variant<LineSeg, ArcSeg, CircleC, EllipseArc>;

// Polyline segment p1 -> p2 with bulge (tan of a quarter of the included angle, positive = CCW).
// A zero bulge gives a LineSeg, otherwise an ArcSeg.
Curve SegmentFromBulge(const Point3& p1, const Point3& p2, double bulge);
// The bulge of an arc from its end points' direction (inverse of SegmentFromBulge).
double BulgeOfArc(const ArcSeg& arc, bool reversed);
// A polyline segment's bulge after a mirror: the arc turns the other way.
double MirrorBulge(double bulge);

// The host's four extend options of IntersectWith.
enum class Extend { None = 0, ExtendThis = 1, ExtendOther = 2, ExtendBoth = 3 };
// Intersection points of two curves, in a stable order (along `a`). With extension, lines become
// infinite and arcs full circles on the extended side(s). Parallel or disjoint: empty.
// Tangency gives one point; coincident overlapping curves give their overlap's end points.
std::vector<Point3> Intersect(const Curve& a, const Curve& b, Extend ext);

// Axis-aligned box; empty until a point is added.
struct Box {
  Point3 min{1e300, 1e300, 1e300}, max{-1e300, -1e300, -1e300};
  bool Empty() const { return min.x > max.x; }
  void Add(const Point3& p);
  void Add(const Box& b);
};
// True extents: arcs by their quadrant points, ellipses exactly.
Box Bounds(const Curve& c);

// Offset by a signed distance: positive is the left of a line's direction (counter-clockwise
// side); for arcs and circles positive is outward (larger radius). Fails (nullopt) on distance 0
// or when an arc/circle would get a radius <= 0; also for a zero-length line and for a true
// ellipse (its offset curve is no ellipse; a round one offsets like a circle).
std::optional<Curve> Offset(const Curve& c, double distance);

// 2-D affine transform x' = a*x + b*y + tx, y' = c*x + d*y + ty (z unchanged).
// The factories raise kv::vb::Error 5 on a mirror line of one point, a zero or non-finite scale
// factor or a non-finite angle.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Transform Translation(double dx, double dy);
  static Transform Rotation(const Point3& base, double angle);
  static Transform Scaling(const Point3& base, double factor);
  static Transform Scaling(const Point3& base, double sx, double sy);
  static Transform Mirroring(const Point3& p1, const Point3& p2);  // about the line p1-p2
  Transform Then(const Transform& next) const;  // apply *this, then next
  Point3 Apply(const Point3& p) const;
  Point3 ApplyVector(const Point3& v) const;  // no translation
  bool IsMirror() const { return a * d - b * c < 0; }
  double Determinant() const { return a * d - b * c; }
};
// Curves under a similarity transform (rotation, uniform scale, mirror, translation). A mirrored
// arc stays counter-clockwise: its start and end swap. Non-uniform scaling of an arc or circle
// gives an EllipseArc. A singular transform of an arc, circle or ellipse raises Error 5.
Curve Apply(const Transform& t, const Curve& c);

// Circle through three points; nullopt when they are collinear.
std::optional<CircleC> CircleThrough(const Point3& p1, const Point3& p2, const Point3& p3);

// Distance from p to the curve (for picking with PICKBOX).
double DistanceTo(const Curve& c, const Point3& p);

// True when the curve touches or lies inside the window [lo, hi] (crossing selection).
bool CrossesWindow(const Curve& c, const Point3& lo, const Point3& hi);
// True when the curve lies entirely inside the window (window selection).
bool InsideWindow(const Curve& c, const Point3& lo, const Point3& hi);

}  // namespace kv::cad::geom
