#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx {
namespace detail {

std::optional<CellRef> TryParseA1(std::string_view s) {
  size_t i = 0;
  int64_t column = 0;
  while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
    const char up = static_cast<char>(s[i] >= 'a' ? s[i] - 'a' + 'A' : s[i]);
    column = column * 26 + (up - 'A' + 1);
    if (column > kMaxColumns) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == s.size() || s[i] == '0') return std::nullopt;
  int64_t row = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    row = row * 10 + (s[i] - '0');
    if (row > kMaxRows) return std::nullopt;
  }
  return CellRef{static_cast<int32_t>(row), static_cast<int32_t>(column)};
}

std::optional<CellRange> TryParseRange(std::string_view s) {
  const size_t colon = s.find(':');
  const auto first = TryParseA1(s.substr(0, colon));
  if (!first) return std::nullopt;
  if (colon == std::string_view::npos) return CellRange{*first, *first};
  const auto last = TryParseA1(s.substr(colon + 1));
  if (!last || last->row < first->row || last->column < first->column) return std::nullopt;
  return CellRange{*first, *last};
}

std::string RangeText(const CellRange& r) {
  return r.first == r.last ? A1(r.first) : A1(r.first) + ":" + A1(r.last);
}

std::optional<double> ParseDouble(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseCount(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string NumberText(double value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// The last moment that is still a date, 9999-12-31 23:59:59.
constexpr double kLastSerial = 2958466.0 - 0.5 / 86400;

std::optional<vb::Date> ToDate(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0) return std::nullopt;
  double days = serial;
  if (serial < 1) return vb::Date{serial};  // a time of day alone, in either system
  if (date1904) days += 1462;
  else if (serial < 60) days += 1;  // the 1900 system counts a 29 February 1900
  else if (serial >= 60 && serial < 61) return std::nullopt;
  if (days > kLastSerial) return std::nullopt;
  return vb::Date{days};
}

std::string DateTimeText(vb::Date date, bool timeOnly) {
  const vb::DateParts p = vb::SplitDate(date);
  char buf[40];
  if (timeOnly)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  else if (p.hour || p.minute || p.second)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  return buf;
}

std::optional<std::string> DateText(double serial, bool date1904) {
  if (!date1904 && serial >= 60 && serial < 61) {
    // The day the 1900 system counts that the calendar has not.
    std::string time = DateTimeText(vb::Date{serial - 60}, true);
    return time == "00:00:00" ? "1900-02-29" : "1900-02-29 " + time;
  }
  const auto date = ToDate(serial, date1904);
  if (!date) return std::nullopt;
  return DateTimeText(*date, serial < 1);
}

bool IsDateFormat(int id, const std::string& code) {
  if (code.empty())
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    switch (c) {
      case '"': {
        const size_t end = code.find('"', i + 1);
        if (end == std::string::npos) return false;
        i = end;
        break;
      }
      case '\\': case '_': case '*': ++i; break;  // the next character is literal or a filler
      case '[': {
        const size_t end = code.find(']', i + 1);
        if (end == std::string::npos) return false;
        std::string inside = code.substr(i + 1, end - i - 1);
        for (char& ch : inside) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string::npos &&
            (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's'))
          return true;  // elapsed time, [h]:mm
        i = end;
        break;
      }
      default: {
        const char low = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (low == 'd' || low == 'm' || low == 'y' || low == 'h' || low == 's') return true;
      }
    }
  }
  return false;
}

int BuiltinFormatId(std::string_view code) {
  static const struct { int id; const char* code; } builtins[] = {
      {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
      {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/?\?"}, {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
      {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
      {49, "@"},
  };
  for (const auto& b : builtins)
    if (code == b.code) return b.id;
  return -1;
}

int DigitWidth(const std::string& font, double points) {
  // Advance of the digits as a share of the em, for the fonts templates use.
  static const struct { const char* name; double share; } fonts[] = {
      {"Calibri", 0.5068}, {"Arial", 0.5562}, {"Times New Roman", 0.5}, {"宋体", 0.5}, {"SimSun", 0.5},
      {"新宋体", 0.5}, {"NSimSun", 0.5}, {"等线", 0.5455}, {"DengXian", 0.5455}, {"Cambria", 0.5518},
      {"Tahoma", 0.5459}, {"Verdana", 0.6362}, {"Courier New", 0.6001}, {"Liberation Sans", 0.5562}, {"Liberation Serif", 0.5},
  };
  double share = 0.5068;
  for (const auto& f : fonts)
    if (font == f.name) share = f.share;
  if (!(points > 0) || points > 409) points = 11;
  return std::max(1, static_cast<int>(std::lround(points * 96 / 72 * share)));
}

namespace {
int Padding(int digit) { return 2 * ((digit + 3) / 4) + 1; }
}  // namespace

double DisplayWidth(double stored, int digit) {
  if (!(stored > 0)) return 0;
  const double pixels = std::trunc((256 * stored + std::trunc(128.0 / digit)) / 256 * digit);
  const int pad = Padding(digit);
  if (pixels <= digit + pad) return std::trunc(pixels / (digit + pad) * 100 + 0.5) / 100;
  return std::trunc((pixels - pad) / digit * 100 + 0.5) / 100;
}

double StoredWidth(double characters, int digit) {
  if (!(characters > 0)) return 0;
  const int pad = Padding(digit);
  const double pixels = characters < 1 ? characters * (digit + pad) : characters * digit + pad;
  return std::trunc(pixels / digit * 256) / 256;
}

double DefaultStoredWidth(double base, int digit) {
  double pixels = base * digit + Padding(digit);
  pixels = std::ceil(pixels / 8) * 8;  // the default width is a whole number of 8 pixels
  return std::trunc(pixels / digit * 256) / 256;
}

}  // namespace detail

CellRef ParseA1(std::string_view reference) {
  if (auto r = detail::TryParseA1(reference)) return *r;
  detail::BadArgument("\"" + std::string(reference) +
                      "\" is not a cell reference: column letters and a row number, such as B2, up to XFD1048576");
}

std::string ColumnName(int32_t column) {
  if (column < 1 || column > kMaxColumns)
    detail::BadArgument("column " + std::to_string(column) + " is outside 1 to " + std::to_string(kMaxColumns));
  std::string s;
  for (int32_t n = column; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

std::string A1(CellRef cell) {
  if (cell.row < 1 || cell.row > kMaxRows)
    detail::BadArgument("row " + std::to_string(cell.row) + " is outside 1 to " + std::to_string(kMaxRows));
  return ColumnName(cell.column) + std::to_string(cell.row);
}

}  // namespace kv::xlsx
