#pragma once
// The few places where SQLite and PostgreSQL want different SQL text. Commands build their
// statements through these helpers so the same command runs on both homes.
#include <string>
#include <string_view>

namespace kv::db {

enum class Engine { SQLite, PostgreSQL };

const char* EngineName(Engine engine);  // "sqlite", "postgresql"

// The escape character that Like() declares; LikeEscape() and LikeKeepWildcards() use it.
inline constexpr char kLikeEscape = '\\';

class Dialect {
 public:
  explicit Dialect(Engine engine) : engine_(engine) {}
  Engine engine() const { return engine_; }

  // A delimited identifier: "name" with embedded quotes doubled. Text literals are quoted
  // by the open connection: Connection::QuoteLiteral.
  static std::string Quote(std::string_view identifier);

  // `expr LIKE pattern ESCAPE '\'`, case-insensitive (ASCII letters) on both engines.
  // `pattern` is SQL text, normally "?" or "'%' || ? || '%'".
  std::string Like(std::string_view expr, std::string_view pattern = "?") const;
  // The pattern text that matches `text` literally (%, _ and the escape character escaped).
  static std::string LikeEscape(std::string_view text);
  // For searches where the user's own % and _ stay wildcards: only the escape character is
  // made literal, so a typed backslash can neither escape the next character nor fail.
  static std::string LikeKeepWildcards(std::string_view text);

  // Position (1-based, 0 when absent) of `needle` in `haystack`; both are SQL expressions.
  std::string InStr(std::string_view haystack, std::string_view needle) const;
  // The first `count` characters of `expr`; `count` is an SQL expression.
  std::string Left(std::string_view expr, std::string_view count) const;
  // `substr(expr, start, length)`: the same name and meaning on both engines.
  std::string Substr(std::string_view expr, std::string_view start,
                     std::string_view length) const;
  // The text before the first occurrence of `separator` (an SQL text literal or "?"),
  // the whole text when it is absent.
  std::string Before(std::string_view expr, std::string_view separator) const;
  static std::string Concat(std::string_view a, std::string_view b);
  static std::string Limit(int count);  // " LIMIT n"
  // An ORDER BY term that sorts text by code point on both engines.
  std::string OrderText(std::string_view expr) const;
  // A DISTINCT list in first-appearance (seed) order, which both engines accept:
  // SELECT "col" FROM <from> [WHERE <where>] GROUP BY "col" ORDER BY min("序").
  static std::string DistinctInTableOrder(std::string_view column, std::string_view from,
                                          std::string_view where = {});
  // A numeric reading of a text column (for "ORDER BY the value of 长度").
  static std::string AsNumber(std::string_view expr);

 private:
  Engine engine_;
};

}  // namespace kv::db
