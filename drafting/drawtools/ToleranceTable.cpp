/*
 * Finds the upper and lower deviation of a tolerance zone for a size. The code is matched without
 * regard to case, so "H7" and "h7" are told apart by the kind alone, which ZoneKind derives from
 * the first letter.
 */
#include "drafting/drawtools/ToleranceTable.h"

#include "platform/db/Recordset.h"
#include "platform/vb/Strings.h"

namespace kv::tolerance {

std::string ZoneKind(std::string_view code) {
  return !code.empty() && code.front() >= 'A' && code.front() <= 'Z' ? "Hole" : "Shaft";
}

std::optional<ZoneDeviations> LookUpZone(db::Connection& cn, double size, std::string_view code,
                                         std::string_view kind) {
  // No plain case-insensitive equality exists on both engines: LIKE of the literal code does it.
  const std::string sql =
      R"(SELECT "上公差", "下公差" FROM "公差信息" WHERE "直径最小值" < ? AND "直径最大值" >= ? AND )" +
      cn.SqlDialect().Like(R"("公差带名")") + R"( AND "类型" = ? ORDER BY "序")";
  db::Recordset rs;
  // The size is bound twice: a size equal to a range's maximum belongs to that range, not to the
  // next.
  rs.Open(sql, cn, size, size, db::Dialect::LikeEscape(code), std::string(kind));
  if (rs.Eof()) return std::nullopt;
  ZoneDeviations z{vb::Trim(rs.Fields("上公差").Text()), vb::Trim(rs.Fields("下公差").Text())};
  rs.Close();
  return z;
}

}  // namespace kv::tolerance
