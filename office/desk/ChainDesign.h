#pragma once
// The roller-chain drive design: its record, the formulas of each wizard page, the lookups in
// the three chain tables and the result file. Pure functions, so the rules are tested without
// dialogs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"

namespace KvCADLib03::desk {

// The design record, filled page by page.
struct ChainDesign {
  double P = 0;    // motor power, kW
  double i = 0;    // ratio as typed
  double KA = 0;   // service factor
  double Pca = 0;  // design power P × KA
  double KQ = 0;   // shaft-load factor: 1.15 horizontal, 1.05 vertical
  int16_t z1 = 0;  // teeth of the small sprocket
  int16_t m = 0;   // rows
  int16_t Lp = 0;  // links
  double P0 = 0;   // rated power required of the chain, kW, two decimals
  std::string chain;  // chain number
  double p = 0;    // pitch, mm
  double L = 0;    // chain length, m, two decimals
  double a = 0;    // centre distance, whole mm
  double v = 0;    // chain speed, m/s, two decimals
  double FQ = 0;   // load on the shafts, N, two decimals
};

// The library's record.
ChainDesign& ChainRecord();

// X = 2·A0 + (i + 1)·z1/2 + ((i − 1)·z1/2π)² / A0, the link count before rounding.
double LinkCountX(double A0, double i, int z1);
// floor(X) + 1 when the fraction exceeds 0.01, else floor(X); nothing when it does not fit a
// 16-bit integer.
std::optional<int16_t> LinkCount(double X);

struct ToothAndLengthFactors {
  double Kz = 0;
  double KL = 0;
};
// "左侧": (z1/19)^1.08 and (Lp/100)^0.26; "右侧": (z1/19)^1.5 and (Lp/100)^0.5.
ToothAndLengthFactors Factors(int z1, int Lp, bool rightSide);
// Kp of 1 to 6 rows; nothing outside.
std::optional<double> RowFactor(int m);
// Pca / (KL × Kz × Kp) to two decimals.
double RequiredPower(double Pca, const ToothAndLengthFactors& f, double Kp);

// floor(0.997 × (A + √(A² − 8B²)) × p/4) + 1 with A = Lp − (i + 1)·z1/2 and
// B = (i − 1)·z1/2π; nothing when the root is negative.
std::optional<double> CentreDistance(int Lp, double i, int z1, double p);
double ChainLength(int Lp, double p);                 // m, two decimals
double ChainSpeed(double n1, double p, int z1);       // m/s, two decimals
double ShaftLoad(double KQ, double P, double v);      // N, two decimals

// The smallest advisable small-sprocket teeth at chain speed v (at the limits the stricter
// one); 0 below 0.6 m/s, where the static check is offered instead.
int AdvisableTeeth(double v);

// S = m·Q / ((Fe + Fc + Ff)·KA), Fe = 1000·P0/v, Fc = q·v², Ff = (Kf + sin α)·q·a/100.
double SafetyFactor(const ChainDesign& d, double Q, double q, double Kf, double alphaDegrees);

// The static check's message, and whether the strength suffices (S of 4 or more).
struct StaticVerdict {
  std::string text;
  bool sufficient = false;
};
StaticVerdict StaticCheckVerdict(double S);
// The sag f as a percentage of the centre distance a, as the static check page shows it.
std::string SagRatio(double f, double a);

// The result file's fifteen lines.
std::vector<std::string> ChainResultLines(const ChainDesign& d);

// The rows the wizard reads.
struct ChainSpec {
  double p = 0;  // pitch
  double Q = 0;  // minimum tensile load of one strand, N
  double q = 0;  // kg/m
};
std::optional<double> ChainServiceFactor(kv::db::Connection& cn, std::string_view power,
                                         std::string_view load);
std::optional<ChainSpec> LookUpChain(kv::db::Connection& cn, std::string_view chain);
bool HasHubBore(kv::db::Connection& cn, double p, int z1);

}  // namespace KvCADLib03::desk
