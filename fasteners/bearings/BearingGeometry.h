#pragma once
// The geometry of the ten bearing sections, worked out from a table row alone: the derived
// sizes and the ring profiles of the upper half (the right half of a thrust bearing), and
// whether a row can be drawn at all. The section procedures draw these profiles; the seed
// test checks every shipped row with the same predicates.
#include <optional>
#include <string>
#include <vector>

namespace KvCADLib04 {

// The pi of the drawings.
inline constexpr double kBearingPi = 3.14159;

// A bearing's sizes as its table gives them (the columns a section does not use stay 0):
// d bore, da outside diameter, b width (the height of a thrust bearing; the cone width of a
// tapered one), r corner; snap-ring groove d3, c, b1, r0; tapered cup width c, total width t.
struct BearingRow {
  double d = 0, da = 0, b = 0, r = 0;
  double d3 = 0, c = 0, b1 = 0, r0 = 0;
  double t = 0;
};

struct XY {
  double x = 0, y = 0;
};

// A vertex and the bulge of the segment to the next one; a profile's last vertex repeats
// its first, so the open-flagged polyline is a closed loop.
struct Vertex {
  double x = 0, y = 0, bulge = 0;
};
using Profile = std::vector<Vertex>;

enum class Section {
  DeepGroove,            // 60000
  SnapRing,              // 60000N
  Thrust,                // 51000
  AngularContact,        // 70000
  DoubleRowAngular,      // 00000
  Tapered,               // 30000
  SelfAligning,          // 10000
  Needle,                // needle rollers, with or without inner ring
  DoubleRowCylindrical,  // NN
  Cylindrical,           // NU
};

// tan(pi/8), tan(pi/6), tan(pi/12) and tan 15 degrees, with the drawings' pi.
double QuarterBulge();
double GrooveBulge120();
double GrooveBulge60();
double Tan15();

// The mirror image about the line y = `y`: a profile drawn as a mirror copy.
Profile Mirrored(const Profile& p, double y);

struct DeepGrooveGeometry {
  double H, Rm, k, s;  // radial height, ball centre, the groove edges' offsets
  Profile outer;
};
DeepGrooveGeometry DeepGroove(const BearingRow& row);

struct SnapRingGeometry {
  double H, Rm, k, s;
  Profile outer, inner;  // 15 and 9 vertices
};
SnapRingGeometry SnapRing(const BearingRow& row);

struct ThrustGeometry {
  double w, Rm, face;  // da - d, ball centre, the washer face towards the balls
  Profile washer;      // upper washer, right half
};
ThrustGeometry Thrust(const BearingRow& row);

struct AngularGeometry {
  double h, yc, rho, cs, sn;
  Profile outer, inner;
};
AngularGeometry Angular(const BearingRow& row);

struct DoubleRowAngularGeometry {
  double h, yc, rho, s, k;
  Profile outer;  // the inner ring is its mirror about y = yc
};
DoubleRowAngularGeometry DoubleRowAngular(const BearingRow& row);

struct TaperedGeometry {
  double h, yc, theta, w;  // roller tilt (radians) and half its length
  XY C0;
};
TaperedGeometry Tapered(const BearingRow& row);
// P1 to P8 as the construction finds them, worked out in closed form (nothing when two of
// its lines are parallel).
std::optional<std::vector<XY>> TaperedPoints(const BearingRow& row);
struct TaperedProfiles {
  Profile cup, cone, roller;  // 7, 11 and 5 vertices
};
TaperedProfiles TaperedProfilesOf(const BearingRow& row, const std::vector<XY>& P);

struct SelfAligningGeometry {
  double t, Rp, alpha, R, ye, h, s;
  Profile outer, inner;  // the raceway's bulge taken through the arc sine of b/(2R)
};
SelfAligningGeometry SelfAligning(const BearingRow& row);

struct NeedleGeometry {
  double h, m, e;  // radial height, needle axis, half the needle's thickness
  Profile outer, inner;
};
NeedleGeometry Needle(const BearingRow& row);

struct CylindricalGeometry {
  double h;
  Profile outer, inner;
};
CylindricalGeometry DoubleRowCylindrical(const BearingRow& row);
CylindricalGeometry Cylindrical(const BearingRow& row);

// Why a profile is no simple closed loop inside the box x0..x1, y0..y1, or nothing.
std::optional<std::string> LoopFlaw(const Profile& p, double x0, double y0, double x1, double y1);

// Why the section cannot be drawn from the row (its inequalities, then its profiles as
// simple closed loops inside the section), or nothing when it can.
std::optional<std::string> SectionFlaw(Section section, const BearingRow& row);

}  // namespace KvCADLib04
