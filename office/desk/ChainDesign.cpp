#include "office/desk/ChainDesign.h"

#include <cmath>

#include "office/desk/DeskFrame.h"
#include "platform/db/Recordset.h"
#include "platform/os/Gbk.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

namespace KvCADLib03::desk {

namespace vb = kv::vb;

namespace {
// A value rounded as its format picture shows it.
double Shown(double value, std::string_view picture) { return vb::CDbl(vb::Format(value, picture)); }

std::string Label(std::string_view text) { return kv::os::PadRightByGbkWidth(text, 19); }
}  // namespace

ChainDesign& ChainRecord() {
  static ChainDesign record;
  return record;
}

double LinkCountX(double A0, double i, int z1) {
  const double skew = (i - 1) * z1 / 6.2831852;
  return 2 * A0 + (i + 1) * z1 / 2 + skew * skew / A0;
}

std::optional<int16_t> LinkCount(double X) {
  if (!std::isfinite(X)) return std::nullopt;
  const double whole = std::floor(X);
  const double Lp = X - whole > 0.01 ? whole + 1 : whole;
  if (Lp < 1 || Lp > 32767) return std::nullopt;
  return static_cast<int16_t>(Lp);
}

ToothAndLengthFactors Factors(int z1, int Lp, bool rightSide) {
  if (rightSide) return {std::pow(z1 / 19.0, 1.5), std::pow(Lp / 100.0, 0.5)};
  return {std::pow(z1 / 19.0, 1.08), std::pow(Lp / 100.0, 0.26)};
}

std::optional<double> RowFactor(int m) {
  static const double kKp[] = {1, 1.7, 2.5, 3.3, 4, 4.6};
  if (m < 1 || m > 6) return std::nullopt;
  return kKp[m - 1];
}

double RequiredPower(double Pca, const ToothAndLengthFactors& f, double Kp) {
  return Shown(Pca / (f.KL * f.Kz * Kp), "###.00");
}

std::optional<double> CentreDistance(int Lp, double i, int z1, double p) {
  const double A = Lp - (i + 1) * z1 / 2;
  const double B = (i - 1) * z1 / 6.2831852;
  const double root = A * A - 8 * B * B;
  if (root < 0) return std::nullopt;
  return std::floor(0.997 * (A + std::sqrt(root)) * p / 4) + 1;
}

double ChainLength(int Lp, double p) { return Shown(Lp * p / 1000, "##.00"); }

double ChainSpeed(double n1, double p, int z1) { return Shown(n1 * p * z1 / 60000, "###.00"); }

double ShaftLoad(double KQ, double P, double v) { return Shown(KQ * 1000 * P / v, "####.00"); }

int AdvisableTeeth(double v) {
  if (v < 0.6) return 0;
  if (v < 3) return 17;
  if (v < 8) return 21;
  if (v < 25) return 25;
  return 35;
}

double SafetyFactor(const ChainDesign& d, double Q, double q, double Kf, double alphaDegrees) {
  const double Fe = 1000 * d.P0 / d.v;
  const double Fc = q * d.v * d.v;
  const double Ff = (Kf + std::sin(alphaDegrees * kPi / 180)) * q * d.a / 100;
  return d.m * Q / ((Fe + Fc + Ff) * d.KA);
}

StaticVerdict StaticCheckVerdict(double S) {
  if (S >= 4) return {"安全系数为: " + vb::CStr(S) + "，强度足够！", true};
  return {"安全系数为: " + vb::CStr(S) + "，强度不够，请修正设计时的已知数据！", false};
}

std::string SagRatio(double f, double a) { return vb::Format(f * 100 / a, "0.000"); }

std::vector<std::string> ChainResultLines(const ChainDesign& d) {
  return {
      "滚子链设计结果",
      std::string(15, ' '),
      Label("工作情况系数Ka为") + vb::Format(d.KA, "#.0"),
      Label("中心距a为") + vb::Format(d.a, "####.00") + "mm",
      Label("传递功率P0为") + vb::Format(d.P0, "###.00") + "kw",
      Label("链节数Lp为") + vb::Format(static_cast<double>(d.Lp), "###"),
      Label("链号为") + d.chain,
      Label("链速V为") + vb::Format(d.v, "##.00") + "m/s",
      Label("小链径齿数为") + vb::Format(static_cast<double>(d.z1), "###"),
      Label("传动比为") + vb::Format(d.i, "##.00"),
      Label("大链轮齿数为") + vb::Format(d.z1 * d.i, "###"),
      Label("链排数为") + vb::Format(static_cast<double>(d.m), "##"),
      Label("链条节距p为") + vb::Format(d.p, "###.00") + "mm",
      Label("链长为") + vb::Format(d.L, "###.00") + "m",
      Label("轴上载荷为") + vb::Format(d.FQ, "###.00") + "N",
  };
}

std::optional<double> ChainServiceFactor(kv::db::Connection& cn, std::string_view power,
                                         std::string_view load) {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "工况系数" FROM "滚子链工况系数" WHERE "动力类型" = ? AND "载荷类型" = ? ORDER BY "序")",
          cn, std::string(power), std::string(load));
  if (rs.Eof() || rs.Fields(0).IsNull()) return std::nullopt;
  return rs.Fields(0).Double();
}

std::optional<ChainSpec> LookUpChain(kv::db::Connection& cn, std::string_view chain) {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "节距", "极限拉伸载荷", "质量" FROM "滚子链规格" WHERE "链号" = ? ORDER BY "序")", cn,
          std::string(chain));
  if (rs.Eof()) return std::nullopt;
  for (int f = 0; f < 3; ++f)
    if (rs.Fields(f).IsNull()) return std::nullopt;
  return ChainSpec{rs.Fields(0).Double(), rs.Fields(1).Double(), rs.Fields(2).Double()};
}

bool HasHubBore(kv::db::Connection& cn, double p, int z1) {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "最大许用直径" FROM "滚子链轮毂孔最大许用直径" WHERE "节距" = ? AND "齿数" = ?)", cn, p,
          static_cast<double>(z1));
  return !rs.Eof();
}

}  // namespace KvCADLib03::desk
