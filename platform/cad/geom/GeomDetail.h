#pragma once
// Helpers shared by the geometry sources; not part of the library's interface.
#include "platform/cad/geom/Geom.h"

namespace kv::cad::geom::detail {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// Counter-clockwise sweep in (0, 2π]; equal start and end angles mean a full turn, as the host
// draws such an arc as a whole circle.
double ArcSweep(const ArcSeg& a);
double EllipseSweep(const EllipseArc& e);
bool IsFullEllipse(const EllipseArc& e);
// `angle` lies on the sweep start .. start+sweep, widened by tol radians at both ends.
bool AngleInSweep(double angle, double start, double sweep, double tol);

Point3 ArcPoint(const Point3& c, double r, double angle);
Point3 EllipseMinor(const EllipseArc& e);  // ratio × major turned a quarter counter-clockwise
Point3 EllipsePoint(const EllipseArc& e, double t);
// Parameter of a point in the ellipse's own frame (exact for points on the ellipse).
double EllipseParam(const EllipseArc& e, const Point3& p);

// A length that says how big the numbers are, so tolerances scale with the drawing.
double Magnitude(const Curve& c);

}  // namespace kv::cad::geom::detail
