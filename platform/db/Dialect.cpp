#include "platform/db/Dialect.h"

namespace kv::db {

const char* EngineName(Engine engine) {
  return engine == Engine::SQLite ? "sqlite" : "postgresql";
}

std::string Dialect::Quote(std::string_view identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string Dialect::Like(std::string_view expr, std::string_view pattern) const {
  // SQLite's LIKE already ignores ASCII case; ILIKE over columns of collation "C" does the
  // same on PostgreSQL, so both homes match the same rows.
  std::string out(expr);
  out += engine_ == Engine::SQLite ? " LIKE " : " ILIKE ";
  out += pattern;
  out += " ESCAPE '";
  out += kLikeEscape;
  out += "'";
  return out;
}

std::string Dialect::LikeEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == kLikeEscape) out += kLikeEscape;
    out += c;
  }
  return out;
}

std::string Dialect::LikeKeepWildcards(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == kLikeEscape) out += kLikeEscape;
    out += c;
  }
  return out;
}

std::string Dialect::InStr(std::string_view haystack, std::string_view needle) const {
  std::string f = engine_ == Engine::SQLite ? "instr(" : "strpos(";
  return f + std::string(haystack) + ", " + std::string(needle) + ")";
}

std::string Dialect::Left(std::string_view expr, std::string_view count) const {
  if (engine_ == Engine::SQLite)
    return "substr(" + std::string(expr) + ", 1, " + std::string(count) + ")";
  return "left(" + std::string(expr) + ", " + std::string(count) + ")";
}

std::string Dialect::Substr(std::string_view expr, std::string_view start,
                            std::string_view length) const {
  return "substr(" + std::string(expr) + ", " + std::string(start) + ", " +
         std::string(length) + ")";
}

std::string Dialect::Before(std::string_view expr, std::string_view separator) const {
  if (engine_ == Engine::PostgreSQL)
    return "split_part(" + std::string(expr) + ", " + std::string(separator) + ", 1)";
  const std::string e(expr);
  const std::string pos = InStr(e, separator);
  return "CASE WHEN " + pos + " > 0 THEN substr(" + e + ", 1, " + pos + " - 1) ELSE " + e +
         " END";
}

std::string Dialect::Concat(std::string_view a, std::string_view b) {
  return "(" + std::string(a) + " || " + std::string(b) + ")";
}

std::string Dialect::Limit(int count) { return " LIMIT " + std::to_string(count); }

std::string Dialect::OrderText(std::string_view expr) const {
  if (engine_ == Engine::SQLite) return std::string(expr);  // BINARY: UTF-8 bytes = code points
  return std::string(expr) + " COLLATE \"C\"";
}

std::string Dialect::DistinctInTableOrder(std::string_view column, std::string_view from,
                                          std::string_view where) {
  const std::string c = Quote(column);
  std::string sql = "SELECT " + c + " FROM " + std::string(from);
  if (!where.empty()) sql += " WHERE " + std::string(where);
  return sql + " GROUP BY " + c + " ORDER BY min(\"序\")";
}

std::string Dialect::AsNumber(std::string_view expr) {
  return "CAST(" + std::string(expr) + " AS DOUBLE PRECISION)";
}

}  // namespace kv::db
