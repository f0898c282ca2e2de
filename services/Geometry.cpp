#include "services/Geometry.h"

#include <cmath>
#include <initializer_list>

#include "platform/vb/Error.h"

namespace kv::services::geometry {

namespace {

double Checked(double v) {
  if (std::isnan(v)) vb::Raise(vb::kErrInvalidCall);
  if (std::isinf(v)) vb::Raise(vb::kErrOverflow);
  return v;
}

double Div(double a, double b) {
  if (b == 0) {
    if (a == 0) vb::Raise(vb::kErrInvalidCall);  // 0/0 is an invalid operation
    vb::Raise(vb::kErrDivByZero);
  }
  return Checked(a / b);
}

double Sqrt(double v) {
  if (v < 0) vb::Raise(vb::kErrInvalidCall);
  return std::sqrt(v);
}

void CheckArgs(std::initializer_list<double> values) {
  for (double v : values) Checked(v);
}

}  // namespace

double ArcCos(double x) {
  Checked(x);
  const double quarter = 2 * std::atan(1.0);
  if (x == 1) return 0;
  if (x == -1) return 2 * quarter;
  const double root = Sqrt(Checked(1 - x * x));
  return Checked(std::atan(Div(-x, root)) + quarter);
}

double ArcSin(double x) {
  Checked(x);
  const double quarter = 2 * std::atan(1.0);
  if (x == 1) return quarter;
  if (x == -1) return -quarter;
  const double root = Sqrt(Checked(1 - x * x));
  return Checked(std::atan(Div(x, root)));
}

double DtoR(double x) { return Checked(Checked(Checked(x) * kPi5) / 180); }
double RtoD(double x) { return Div(Checked(Checked(x) * 180), kPi5); }

double GetArcAng(double x1, double y1, double x, double y) {
  CheckArgs({x1, y1, x, y});
  return std::atan(Div(Checked(y1 - y), Checked(x1 - x)));
}

namespace {

struct Centre {
  double x, y;
};

// Intersection of the perpendicular bisectors of 1-2 and 2-3 (Cramer's rule); the three
// points on one line have no centre: division by zero.
Centre CircleCentre(double x1, double y1, double x2, double y2, double x3, double y3) {
  CheckArgs({x1, y1, x2, y2, x3, y3});
  const double a = Checked(Checked(x1 * x1) + Checked(y1 * y1));
  const double b = Checked(Checked(x2 * x2) + Checked(y2 * y2));
  const double c = Checked(Checked(x3 * x3) + Checked(y3 * y3));
  // 2(x2-x1) X + 2(y2-y1) Y = b - a;  2(x3-x2) X + 2(y3-y2) Y = c - b
  const double a11 = Checked(2 * (x2 - x1)), a12 = Checked(2 * (y2 - y1));
  const double a21 = Checked(2 * (x3 - x2)), a22 = Checked(2 * (y3 - y2));
  const double r1 = Checked(b - a), r2 = Checked(c - b);
  const double det = Checked(Checked(a11 * a22) - Checked(a12 * a21));
  if (det == 0) vb::Raise(vb::kErrDivByZero);
  return {Div(Checked(Checked(r1 * a22) - Checked(a12 * r2)), det),
          Div(Checked(Checked(a11 * r2) - Checked(r1 * a21)), det)};
}

}  // namespace

// With the ends on one vertical line (how every drawing places them) the short formulas are
// exact and give the very values the drawings were computed with.
static double VerticalChordY(double x1, double y1, double x3, double y3) {
  CheckArgs({x1, y1, x3, y3});
  const double a = Checked(Checked(x1 * x1) + Checked(y1 * y1));
  const double c = Checked(Checked(x3 * x3) + Checked(y3 * y3));
  return Div(Checked(a - c), Checked(2 * (y1 - y3)));
}

double GetX(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (x1 != x3) return CircleCentre(x1, y1, x2, y2, x3, y3).x;
  CheckArgs({x2, y2});
  const double yc = VerticalChordY(x1, y1, x3, y3);
  const double a = Checked(Checked(x1 * x1) + Checked(y1 * y1));
  const double b = Checked(Checked(x2 * x2) + Checked(y2 * y2));
  return Div(Checked(Checked(Checked(2 * (y1 - y2)) * yc) + b - a), Checked(2 * (x2 - x1)));
}

double GetY(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (x1 != x3) return CircleCentre(x1, y1, x2, y2, x3, y3).y;
  CheckArgs({x2, y2});
  return VerticalChordY(x1, y1, x3, y3);
}

}  // namespace kv::services::geometry
