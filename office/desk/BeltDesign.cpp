#include "office/desk/BeltDesign.h"

#include <cmath>

#include "office/desk/DeskFrame.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/os/Gbk.h"
#include "platform/vb/Format.h"

namespace KvCADLib03::desk {

namespace db = kv::db;
namespace vb = kv::vb;

BeltDesign& BeltRecord() {
  static BeltDesign record;
  return record;
}

double NearestStandard(double below, double above, double target) {
  return std::abs(above - target) > std::abs(target - below) ? below : above;
}

double ReferenceLength(double a0, double d1, double d2) {
  return 2 * a0 + (d1 + d2) * kPi / 2 + (d2 - d1) * (d2 - d1) / (4 * a0);
}

double BeltSpeed(double d1, double n1) { return d1 * kPi * n1 / 60000; }

double WrapAngle(double d1, double d2, double a) { return 180 - (d2 - d1) / a * 60; }

std::optional<int16_t> BeltCount(double zc) {
  if (!std::isfinite(zc) || zc < 0) return std::nullopt;
  const double whole = std::floor(zc);
  const double z = zc - whole >= 0.1 ? whole + 1 : whole;
  if (z > 32767) return std::nullopt;
  return static_cast<int16_t>(z);
}

double InitialTension(double Ka, double Pca, int z, double v, double q) {
  return 500 * (2.5 / Ka - 1) * Pca / (z * v) + q * v * v;
}

double ShaftLoad(int z, double F0, double alphaDegrees) {
  return 2 * z * F0 * std::sin(alphaDegrees * kPi / 360);
}

std::string CheckReport(std::string_view type, double v, double alpha, int z) {
  std::string report;
  const bool narrow = type.find("SP") != std::string_view::npos;
  if (v < 5) {
    report += "带速过低，应增大小带轮直径（带速一般不得低于5m/s）\r";
  } else if (!narrow && v > 25) {
    report += "带速过高，应减小小带轮直径（普通V型带带速一般不得高于25-30m/s）\r";
  } else if (narrow && v > 35) {
    report += "带速过高，应减小小带轮直径（窄V型带带速一般不得高于35-40m/s）\r";
  }
  if (alpha < 120) report += "主动轮包角太小，应增大中心距或使用张紧轮（包角至少为90°，一般情况下应大于120°）\r";
  if (z > 10) report += "V型带根数太多，应改变所选带型（V型带一般不得多于10根）\r";
  return report;
}

double Interpolate(const Rating& below, const Rating& above, double n1) {
  if (below.power == above.power || below.speed == above.speed) return below.power;
  return below.power + (above.power - below.power) * (n1 - below.speed) / (above.speed - below.speed);
}

std::vector<std::string> BeltResultLines(const BeltDesign& d) {
  const auto label = [](std::string_view text) { return kv::os::PadRightByGbkWidth(text, 19); };
  return {
      "V型带设计结果",
      std::string(15, ' '),
      label("工作情况系数Ka为") + vb::Format(d.KA, "#.0"),
      label("中心距a为") + vb::Format(d.a, "####.00") + "mm",
      label("计算功率Pca为") + vb::Format(d.Pca, "###.00") + "kw",
      label("小带轮包角α为") + vb::Format(d.alpha, "###.00") + "度",
      label("带型号为") + d.type,
      label("带速V为") + vb::Format(d.v, "##.00") + "m/s",
      label("小带轮直径D1为") + vb::Format(d.d1, "###") + "mm",
      label("传动比为") + vb::Format(d.i, "##.00"),
      label("大带轮直径D2为") + vb::Format(d.d2, "###") + "mm",
      label("V型带根数为") + vb::Format(static_cast<double>(d.z), "##"),
      label("预紧力为") + vb::Format(d.F0, "###.00") + "N",
      label("V型带基准长度为") + vb::Format(d.Ld, "####") + "mm",
      label("轴上载荷为") + vb::Format(d.FQ, "###.00") + "N",
  };
}

// ---- lookups

namespace {

// The condition "型号 lists the type" of the two series tables, and its parameter.
std::string ListsType(const db::Connection& cn) {
  return cn.SqlDialect().Like(db::Dialect::Concat(R"("型号")", "'/'"));
}
std::string TypePattern(std::string_view type) { return "%/" + db::Dialect::LikeEscape(type) + "/%"; }

std::optional<double> Single(db::Recordset& rs) {
  if (rs.Eof() || rs.Fields(0).IsNull()) return std::nullopt;
  return rs.Fields(0).Double();
}

// The rows next below and next above n1 by speed (value 0, speed 1).
std::optional<double> BetweenSpeeds(db::Connection& cn, const std::string& from, const std::string& value,
                                    const std::string& where, const db::Params& keys, double n1) {
  Rating side[2];
  for (int s = 0; s < 2; ++s) {
    db::Params params = keys;
    params.push_back(db::ToParam(n1));
    db::Recordset rs;
    rs.OpenParams("SELECT \"" + value + "\", \"小轮转速\" FROM \"" + from + "\" WHERE " + where +
                      (s == 0 ? R"( AND "小轮转速" <= ? ORDER BY "小轮转速" DESC)"
                              : R"( AND "小轮转速" >= ? ORDER BY "小轮转速")") +
                      db::Dialect::Limit(1),
                  cn, params);
    if (rs.Eof() || rs.Fields(0).IsNull()) return std::nullopt;
    side[s] = {rs.Fields(1).Double(), rs.Fields(0).Double()};
  }
  return Interpolate(side[0], side[1], n1);
}

Around AroundOf(db::Connection& cn, const std::string& table, const std::string& value, std::string_view type,
                double target) {
  Around out;
  for (int s = 0; s < 2; ++s) {
    db::Recordset rs;
    rs.Open(std::string("SELECT ") + (s == 0 ? "MAX(" : "MIN(") + value + ") FROM \"" + table + "\" WHERE " +
                ListsType(cn) + " AND " + value + (s == 0 ? " <= ?" : " >= ?"),
            cn, TypePattern(type), target);
    (s == 0 ? out.below : out.above) = Single(rs);
  }
  return out;
}

}  // namespace

std::optional<double> BeltServiceFactor(db::Connection& cn, std::string_view machine, std::string_view hours,
                                        std::string_view load) {
  db::Recordset rs;
  rs.Open(R"(SELECT "工况系数" FROM "V型带工况系数" WHERE "工作机类型" = ? AND "每天工作小时数" = ? AND "载荷类型" = ? ORDER BY "序")",
          cn, std::string(machine), std::string(hours), std::string(load));
  return Single(rs);
}

std::vector<double> RatedDiameters(db::Connection& cn, std::string_view type) {
  db::Recordset rs;
  rs.Open(R"(SELECT "直径" FROM "V型带基准直径" WHERE )" + ListsType(cn) +
              R"( AND "直径" IN (SELECT "小轮直径" FROM "V型带额定功率" WHERE "型号" = ?) ORDER BY "直径")",
          cn, TypePattern(type), std::string(type));
  std::vector<double> out;
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Double());
  return out;
}

Around DatumDiametersAround(db::Connection& cn, std::string_view type, double target) {
  return AroundOf(cn, "V型带基准直径", R"("直径")", type, target);
}

Around DatumLengthsAround(db::Connection& cn, std::string_view type, double target) {
  return AroundOf(cn, "V型带基准长度", db::Dialect::AsNumber(R"("长度")"), type, target);
}

std::optional<double> RatedPower(db::Connection& cn, std::string_view type, double d1, double n1) {
  return BetweenSpeeds(cn, "V型带额定功率", "额定功率", R"("型号" = ? AND "小轮直径" = ?)",
                       db::MakeParams(std::string(type), d1), n1);
}

std::optional<double> PowerIncrement(db::Connection& cn, std::string_view type, double i, double n1) {
  db::Recordset band;
  band.Open(R"(SELECT MAX("最小传动比") FROM "V型带额定功率增量" WHERE "型号" = ? AND "最小传动比" <= ? AND ("最大传动比" IS NULL OR "最大传动比" >= ?))",
            cn, std::string(type), i, i);
  const auto lowest = Single(band);
  if (!lowest) return std::nullopt;
  return BetweenSpeeds(cn, "V型带额定功率增量", "额定功率增量", R"("型号" = ? AND "最小传动比" = ?)",
                       db::MakeParams(std::string(type), *lowest), n1);
}

std::optional<double> WrapFactor(db::Connection& cn, double alpha) {
  db::Recordset rs;
  rs.Open(R"(SELECT MAX("包角系数") FROM "V型带包角系数" WHERE "小轮包角" <= ?)", cn, alpha);
  return Single(rs);
}

std::optional<double> LengthFactor(db::Connection& cn, std::string_view type, double Ld) {
  db::Recordset rs;
  rs.Open(R"(SELECT MIN("长度系数") FROM "V型带长度系数" WHERE "型号" = ? AND "基准长度" = ?)", cn,
          std::string(type), Ld);
  return Single(rs);
}

std::optional<double> BeltMass(db::Connection& cn, std::string_view type) {
  db::Recordset rs;
  rs.Open(R"(SELECT "重量" FROM "V型带每米重量" WHERE "型号" = ? ORDER BY "序")", cn, std::string(type));
  return Single(rs);
}

}  // namespace KvCADLib03::desk
