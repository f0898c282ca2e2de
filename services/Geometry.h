#pragma once
// The geometry helpers of KvCAD and ZnCAD. DtoR and RtoD use the decimal 3.14159 and the
// drawings computed with them depend on exactly that value; the inverse functions use
// arctan 1. Every step is checked: division by zero raises 11, an invalid argument 5 and an
// overflow 6, as the floating-point checks of the original build did.
namespace kv::services::geometry {

inline constexpr double kPi5 = 3.14159;

double ArcCos(double x);  // ±1 give 0 and π
double ArcSin(double x);  // ±1 give ±π/2
double DtoR(double x);
double RtoD(double x);
double GetArcAng(double x1, double y1, double x, double y);
// The centre of the circle through the three points (x1 ≠ x3 allowed).
double GetX(double x1, double y1, double x2, double y2, double x3, double y3);
double GetY(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace kv::services::geometry
