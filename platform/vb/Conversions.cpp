#include "platform/vb/Conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/vb/DecimalText.h"
#include "platform/vb/Error.h"

namespace kv::vb {
namespace {

double RoundHalfEven(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

int16_t CInt(double value) {
  if (std::isnan(value)) Raise(kErrOverflow);
  const double r = RoundHalfEven(value);
  if (r < -32768.0 || r > 32767.0) Raise(kErrOverflow);
  return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
  if (std::isnan(value)) Raise(kErrOverflow);
  const double r = RoundHalfEven(value);
  if (r < -2147483648.0 || r > 2147483647.0) Raise(kErrOverflow);
  return static_cast<int32_t>(r);
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
    if (expDigits == 0) return std::nullopt;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  std::string copy(s);
  const double v = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsNumeric(std::string_view text) { return ParseNumber(text).has_value(); }

double CDbl(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) Raise(kErrTypeMismatch, "\"" + std::string(text) + "\" is not a number");
  return *v;
}

int16_t CInt(std::string_view text) { return CInt(CDbl(text)); }
int32_t CLng(std::string_view text) { return CLng(CDbl(text)); }

double Val(std::string_view text) {
  std::string digits;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
  bool seenDot = false, seenDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c >= '0' && c <= '9') { digits += c; seenDigit = true; continue; }
    if (c == '.' && !seenDot) { digits += c; seenDot = true; continue; }
    if ((c == 'e' || c == 'E') && seenDigit) {
      std::string exp = "e";
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
      size_t n = 0;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') exp += text[j++], ++n;
      if (n > 0) digits += exp;
    }
    break;
  }
  if (!seenDigit) return 0.0;
  return std::strtod(digits.c_str(), nullptr);
}

std::string CStr(double value) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The value as VB holds it in text: 15 significant digits, then the fewest that read
  // back as that same 15-digit value.
  char ref[64];
  std::snprintf(ref, sizeof ref, "%.14e", value);
  const double target = std::strtod(ref, nullptr);
  char buf[64];
  for (int prec = 0; prec <= 14; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*e", prec, value);
    if (std::strtod(buf, nullptr) == target) break;
  }
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exp = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string s = value < 0 ? "-" : "";
  const double a = std::fabs(target);
  if (a >= 1e15 || a < 1e-10) {
    s += digits.substr(0, 1);
    if (digits.size() > 1) s += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return s + e;
  }
  if (exp >= 0) {
    const size_t n = static_cast<size_t>(exp) + 1;
    if (digits.size() <= n) return s + digits + std::string(n - digits.size(), '0');
    return s + digits.substr(0, n) + "." + digits.substr(n);
  }
  return s + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
}

std::string CStr(int32_t value) { return std::to_string(value); }
std::string CStr(bool value) { return value ? "True" : "False"; }

std::string Str(double value) { return (value < 0 ? "" : " ") + CStr(value); }

bool CBool(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  std::string lower(t);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "true") return true;
  if (lower == "false") return false;
  auto v = ParseNumber(t);
  if (!v) Raise(kErrTypeMismatch, "\"" + std::string(text) + "\" is neither True, False nor a number");
  return *v != 0;
}

double Fix(double value) { return std::trunc(value); }
double Int(double value) { return std::floor(value); }
int Sgn(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

double Round(double value, int decimals) {
  if (decimals < 0 || decimals > 22) Raise(kErrInvalidCall, "Round takes 0 to 22 decimals");
  if (!std::isfinite(value) || value == 0) return value;
  auto d = detail::ToDecimal(value);
  detail::RoundDecimal(d, decimals, detail::RoundMode::HalfEven);
  return detail::FromDecimal(d, value < 0);
}

std::string CStr(int64_t value) { return std::to_string(value); }

}  // namespace kv::vb
