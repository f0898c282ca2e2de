#pragma once
// The V-belt drive design: its record, the formulas of the wizard, the lookups in the eight
// belt tables and the result file. Pure functions and lookups, so the rules are tested
// without dialogs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"

namespace KvCADLib03::desk {

struct BeltDesign {
  double KA = 0;      // service factor
  double Pca = 0;     // design power, kW
  double iTyped = 0;  // the ratio typed on page 1: the large pulley's target ratio
  double i = 0;       // the drive's ratio d2/d1 after a calculation
  double n1 = 0;      // input speed, r/min
  std::string type;   // belt type
  double d1 = 0, d2 = 0;  // datum diameters, mm
  double Ld = 0;      // datum length, mm
  double v = 0;       // belt speed, m/s
  double a = 0;       // centre distance, mm
  double alpha = 0;   // wrap angle on the small pulley, degrees
  int16_t z = 0;      // belts
  double F0 = 0;      // initial tension of one belt, N
  double FQ = 0;      // load on the shafts, N
};

BeltDesign& BeltRecord();

inline const char* const kOrdinaryBelts[] = {"Z", "A", "B", "C", "D", "E"};
inline const char* const kNarrowBelts[] = {"SPZ", "SPA", "SPB", "SPC"};

// The standard value nearest a target from the largest not above and the smallest not below
// it; a tie takes the upper one.
double NearestStandard(double below, double above, double target);

// L0 = 2·a0 + (d1 + d2)·π/2 + (d2 − d1)² / (4·a0).
double ReferenceLength(double a0, double d1, double d2);
double BeltSpeed(double d1, double n1);                   // m/s, d1·π·n1/60000
double WrapAngle(double d1, double d2, double a);         // 180 − (d2 − d1)/a × 60
// floor(zc) + 1 when the fraction is 0.1 or more, else floor(zc); nothing when it does not
// fit a 16-bit integer.
std::optional<int16_t> BeltCount(double zc);
double InitialTension(double Ka, double Pca, int z, double v, double q);
double ShaftLoad(int z, double F0, double alphaDegrees);
// The checks of 校核结果, each line ended by a carriage return; empty when the design passes.
std::string CheckReport(std::string_view type, double v, double alpha, int z);

// A rating at a speed between the tabulated speeds around it (linear in speed).
struct Rating {
  double speed = 0;
  double power = 0;
};
double Interpolate(const Rating& below, const Rating& above, double n1);

std::vector<std::string> BeltResultLines(const BeltDesign& d);

// ---- lookups

std::optional<double> BeltServiceFactor(kv::db::Connection& cn, std::string_view machine,
                                        std::string_view hours, std::string_view load);
// The type's datum diameters that the rating table rates, ascending.
std::vector<double> RatedDiameters(kv::db::Connection& cn, std::string_view type);

struct Around {
  std::optional<double> below;  // the largest not above the target
  std::optional<double> above;  // the smallest not below it
};
// Among the type's datum diameters, or datum lengths (compared by their numeric value).
Around DatumDiametersAround(kv::db::Connection& cn, std::string_view type, double target);
Around DatumLengthsAround(kv::db::Connection& cn, std::string_view type, double target);

// P0 of one belt of the type and small diameter at n1, between the tabulated speeds next
// below and next above n1; nothing when either side is missing.
std::optional<double> RatedPower(kv::db::Connection& cn, std::string_view type, double d1, double n1);
// ΔP0 in the ratio band holding i (at a band limit the upper band), between its tabulated
// speeds around n1.
std::optional<double> PowerIncrement(kv::db::Connection& cn, std::string_view type, double i, double n1);
std::optional<double> WrapFactor(kv::db::Connection& cn, double alpha);
std::optional<double> LengthFactor(kv::db::Connection& cn, std::string_view type, double Ld);
std::optional<double> BeltMass(kv::db::Connection& cn, std::string_view type);

}  // namespace KvCADLib03::desk
