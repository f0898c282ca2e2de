#pragma once
// RFC 4180 text: fields separated by ',', quoted with '"' (doubled inside), records ended
// by CRLF or LF, line breaks allowed inside quotes. A leading UTF-8 byte-order mark is
// skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::dbsetup {

struct CsvField {
  std::string text;
  bool quoted = false;  // "" (quoted, empty) is an empty text; an unquoted empty field is NULL
};

struct CsvRecord {
  int line = 0;  // the line the record starts on, 1-based
  std::vector<CsvField> fields;
};

// Malformed text (a quote inside an unquoted field, text after a closing quote, an
// unterminated quote) raises kv::vb::Error 5 naming `source` and the line.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& source);

}  // namespace kv::dbsetup
