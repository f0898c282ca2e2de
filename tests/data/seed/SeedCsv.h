#pragma once
// A small RFC 4180 reader for the seed tables, enough for the checks in
// SeedTest.cpp: quoted fields, doubled quotes, CRLF or LF line ends.

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv::seedtest {

using Row = std::vector<std::string>;

inline std::vector<Row> ParseCsv(const std::string& text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  bool quoted = false;
  bool fieldStarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quoted) {
      if (ch == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
      continue;
    }
    if (ch == '"' && field.empty()) {
      quoted = true;
      fieldStarted = true;
    } else if (ch == ',') {
      row.push_back(field);
      field.clear();
      fieldStarted = true;
    } else if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      fieldStarted = false;
    } else {
      field += ch;
      fieldStarted = true;
    }
  }
  if (quoted) throw std::runtime_error("unterminated quoted field");
  if (fieldStarted || !field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

inline std::optional<double> ToNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

struct Table {
  std::string name;
  Row header;
  std::vector<Row> rows;

  int Col(const std::string& column) const {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == column) return static_cast<int>(i);
    throw std::runtime_error(name + " has no column " + column);
  }
  const std::string& Text(const Row& r, const std::string& column) const {
    return r.at(static_cast<std::size_t>(Col(column)));
  }
  // Numeric cell; a missing or non-numeric value is a data fault.
  double Num(const Row& r, const std::string& column) const {
    auto v = ToNumber(Text(r, column));
    if (!v) throw std::runtime_error(name + "." + column + " is not a number: '" + Text(r, column) + "'");
    return *v;
  }
  std::vector<double> Lengths(const Row& r) const {
    std::vector<double> out;
    std::stringstream in(Text(r, "L"));
    std::string piece;
    while (std::getline(in, piece, ',')) {
      auto v = ToNumber(piece);
      if (!v) throw std::runtime_error(name + ".L has a bad piece '" + piece + "'");
      out.push_back(*v);
    }
    return out;
  }
};

inline std::string SeedDir() {
  return std::string(KVCAD_SOURCE_DIR) + "/data/seed/";
}

inline Table LoadTable(const std::string& name) {
  std::ifstream in(SeedDir() + name + ".csv", std::ios::binary);
  if (!in) throw std::runtime_error("cannot open seed table " + name);
  std::stringstream buf;
  buf << in.rdbuf();
  auto rows = ParseCsv(buf.str());
  if (rows.empty()) throw std::runtime_error(name + " is empty");
  Table t;
  t.name = name;
  t.header = rows.front();
  t.rows.assign(rows.begin() + 1, rows.end());
  for (const auto& r : t.rows)
    if (r.size() != t.header.size()) throw std::runtime_error(name + " has a row of the wrong width");
  return t;
}

}  // namespace kv::seedtest
