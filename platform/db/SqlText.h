#pragma once
// Reading SQL text as the engines do: quotes, quoted identifiers, comments and dollar
// quotes, so that a '?' or ';' inside them is left alone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Dialect.h"

namespace kv::db {

struct TranslatedSql {
  std::string text;  // '?' replaced by :p1, :p2, ... (what SOCI binds on both engines)
  int parameters = 0;
};
TranslatedSql TranslatePlaceholders(std::string_view sql);

// Splits a script into statements at ';' outside quotes and comments; comments are dropped
// and empty statements skipped.
std::vector<std::string> SplitStatements(std::string_view script);

// Keeps the lines meant for `engine`: a line "-- @sqlite" or "-- @postgresql" starts an
// engine's section, "-- @end" ends it; lines outside sections are for both.
std::string SelectSections(std::string_view script, Engine engine);

}  // namespace kv::db
