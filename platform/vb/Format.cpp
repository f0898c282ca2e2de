#include "platform/vb/Format.h"

#include <cmath>
#include <vector>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace kv::vb {
namespace {

using detail::DecimalText;
using detail::RoundDecimal;
using detail::RoundMode;
using detail::ToDecimal;

// Splits a picture at ";" outside quotes and backslash escapes.
std::vector<std::string> SplitSections(std::string_view picture) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\\' && i + 1 < picture.size()) {
      out.back() += c;
      out.back() += picture[++i];
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Calls lit(text) for quoted and escaped text, plain(byteIndex) for the rest.
template <class Lit, class Plain>
void Scan(std::string_view s, Lit lit, Plain plain) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      const size_t end = s.find('"', i + 1);
      const size_t stop = end == std::string_view::npos ? s.size() : end;
      lit(s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '\\') {
      if (i + 1 < s.size()) {
        // One whole UTF-8 character after the backslash.
        size_t n = 1;
        while (i + 1 + n < s.size() && (static_cast<unsigned char>(s[i + 1 + n]) & 0xC0) == 0x80) ++n;
        lit(s.substr(i + 1, n));
        i += n;
      }
    } else {
      plain(i);
    }
  }
}

bool IsDatePicture(std::string_view s) {
  bool date = false, digit = false;
  Scan(s, [](std::string_view) {}, [&](size_t i) {
    const char c = static_cast<char>(s[i] | 0x20);
    if (s[i] == '0' || s[i] == '#') digit = true;
    if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'w' || c == 'q')
      date = true;
  });
  return date && !digit;
}

// ---- numbers ----

enum class NumKind { Zero, Hash, Point, Comma, Percent, Lit };
struct NumToken {
  NumKind kind;
  std::string text;
};

std::vector<NumToken> TokenizeNumber(std::string_view s) {
  std::vector<NumToken> t;
  auto addLit = [&](std::string_view text) {
    if (!t.empty() && t.back().kind == NumKind::Lit) t.back().text += text;
    else t.push_back({NumKind::Lit, std::string(text)});
  };
  Scan(s, addLit, [&](size_t i) {
    switch (s[i]) {
      case '0': t.push_back({NumKind::Zero, {}}); break;
      case '#': t.push_back({NumKind::Hash, {}}); break;
      case '.': t.push_back({NumKind::Point, {}}); break;
      case ',': t.push_back({NumKind::Comma, {}}); break;
      case '%': t.push_back({NumKind::Percent, "%"}); break;
      default: addLit(s.substr(i, 1));
    }
  });
  return t;
}

bool IsDigitSlot(const NumToken& t) { return t.kind == NumKind::Zero || t.kind == NumKind::Hash; }

std::string Group(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatNumberSection(double value, bool minus, std::string_view section) {
  std::vector<NumToken> t = TokenizeNumber(section);
  size_t point = t.size();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].kind == NumKind::Point) { point = i; break; }
  // Points after the first are plain text.
  for (size_t i = point + 1; i < t.size(); ++i)
    if (t[i].kind == NumKind::Point) t[i] = {NumKind::Lit, "."};

  bool anySlotBefore = false;
  bool grouping = false;
  int scaleCommas = 0;
  // Commas right before the point (or the end of the integer part) scale by 1000 each.
  for (size_t i = point; i-- > 0 && t[i].kind == NumKind::Comma;) {
    bool slotLeft = false;
    for (size_t j = 0; j < i; ++j) slotLeft = slotLeft || IsDigitSlot(t[j]);
    if (!slotLeft) break;
    ++scaleCommas;
    t[i] = {NumKind::Lit, ""};
  }
  for (size_t i = 0; i < point; ++i) {
    if (IsDigitSlot(t[i])) anySlotBefore = true;
    if (t[i].kind == NumKind::Comma) {
      if (anySlotBefore) { grouping = true; t[i] = {NumKind::Lit, ""}; }
      else t[i] = {NumKind::Lit, ","};
    }
  }
  for (size_t i = point; i < t.size(); ++i)
    if (t[i].kind == NumKind::Comma) t[i] = {NumKind::Lit, ","};

  for (const auto& tok : t)
    if (tok.kind == NumKind::Percent) value *= 100;
  for (int i = 0; i < scaleCommas; ++i) value /= 1000;

  std::vector<size_t> intSlots, fracSlots;
  for (size_t i = 0; i < t.size(); ++i)
    if (IsDigitSlot(t[i])) (i < point ? intSlots : fracSlots).push_back(i);

  DecimalText d = ToDecimal(value);
  RoundDecimal(d, static_cast<int>(fracSlots.size()), RoundMode::HalfAwayFromZero);

  // Fraction: trailing zeros go, but never below the last "0" of the picture.
  size_t required = 0;
  for (size_t k = 0; k < fracSlots.size(); ++k)
    if (t[fracSlots[k]].kind == NumKind::Zero) required = k + 1;
  std::string frac = d.fracDigits;
  while (frac.size() > required && frac.back() == '0') frac.pop_back();

  // Integer part: every slot from the first "0" on is required.
  const size_t p = intSlots.size();
  size_t firstZero = p;
  for (size_t k = 0; k < p; ++k)
    if (t[intSlots[k]].kind == NumKind::Zero) { firstZero = k; break; }
  std::string digits = d.intDigits;
  if (digits.size() < p - firstZero) digits.insert(0, p - firstZero - digits.size(), '0');

  std::string out = minus ? "-" : "";
  const bool anySlot = !intSlots.empty() || !fracSlots.empty();
  size_t slot = 0, fslot = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const NumToken& tok = t[i];
    if (i == point && p == 0 && anySlot) out += grouping ? Group(digits) : digits;
    if (tok.kind == NumKind::Lit || tok.kind == NumKind::Percent) {
      out += tok.text;
    } else if (tok.kind == NumKind::Point) {
      out += '.';
    } else if (i < point) {
      const size_t fromRight = p - 1 - slot;
      const size_t len = digits.size();
      if (grouping) {
        if (slot == 0) out += Group(digits);
      } else if (slot == 0) {
        if (len > fromRight) out += digits.substr(0, len - fromRight);
      } else if (len > fromRight) {
        out += digits[len - 1 - fromRight];
      }
      ++slot;
    } else {
      if (fslot < frac.size()) out += frac[fslot];
      ++fslot;
    }
  }
  if (point == t.size() && p == 0 && anySlot) out += digits;
  return out;
}

std::string FormatNumber(double value, std::string_view picture) {
  if (!std::isfinite(value)) return CStr(value);
  const std::vector<std::string> sec = SplitSections(picture);
  if (value < 0 && sec.size() >= 2 && !sec[1].empty()) return FormatNumberSection(-value, false, sec[1]);
  if (value == 0 && sec.size() >= 3 && !sec[2].empty()) return FormatNumberSection(0, false, sec[2]);
  return FormatNumberSection(std::fabs(value), value < 0, sec[0]);
}

// ---- dates ----

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

enum class DateKind { Year, Month, Day, Hour, Minute, Second, AmPm, Weekday, Week, Quarter, Lit };
struct DateToken {
  DateKind kind;
  int width;
  std::string text;
};

std::vector<DateToken> TokenizeDate(std::string_view s) {
  std::vector<DateToken> t;
  auto addLit = [&](std::string_view text) { t.push_back({DateKind::Lit, 0, std::string(text)}); };
  size_t skipTo = 0;
  Scan(s, addLit, [&](size_t i) {
    if (i < skipTo) return;
    const char c = static_cast<char>(s[i] | 0x20);
    if ((s.substr(i, 5) == "AM/PM" || s.substr(i, 5) == "am/pm")) {
      t.push_back({DateKind::AmPm, 0, std::string(s.substr(i, 5))});
      skipTo = i + 5;
      return;
    }
    DateKind kind;
    switch (c) {
      case 'y': kind = DateKind::Year; break;
      case 'm': kind = DateKind::Month; break;
      case 'd': kind = DateKind::Day; break;
      case 'h': kind = DateKind::Hour; break;
      case 'n': kind = DateKind::Minute; break;
      case 's': kind = DateKind::Second; break;
      case 'w': kind = DateKind::Weekday; break;
      case 'q': kind = DateKind::Quarter; break;
      default: addLit(s.substr(i, 1)); return;
    }
    size_t n = 1;
    while (i + n < s.size() && static_cast<char>(s[i + n] | 0x20) == c) ++n;
    if (kind == DateKind::Weekday && n >= 2) kind = DateKind::Week;
    t.push_back({kind, static_cast<int>(n), {}});
    skipTo = i + n;
  });
  // "m" right after an hour or right before a second is the minute.
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != DateKind::Month || t[i].width > 2) continue;
    DateKind prev = DateKind::Lit, next = DateKind::Lit;
    for (size_t j = i; j-- > 0;)
      if (t[j].kind != DateKind::Lit) { prev = t[j].kind; break; }
    for (size_t j = i + 1; j < t.size(); ++j)
      if (t[j].kind != DateKind::Lit) { next = t[j].kind; break; }
    if (prev == DateKind::Hour || next == DateKind::Second) t[i].kind = DateKind::Minute;
  }
  return t;
}

std::string Pad2(int v, int width) {
  std::string s = std::to_string(v);
  if (width >= 2 && s.size() < 2) s.insert(0, "0");
  return s;
}

long long DayOfYear(const DateParts& p) {
  const Date first = MakeDate({p.year, 1, 1, 0, 0, 0});
  const Date day = MakeDate({p.year, p.month, p.day, 0, 0, 0});
  return static_cast<long long>(day.serial - first.serial) + 1;
}

std::string FormatDatePicture(Date d, std::string_view picture) {
  const DateParts p = SplitDate(d);
  const auto t = TokenizeDate(picture);
  bool twelve = false;
  for (const auto& tok : t) twelve = twelve || tok.kind == DateKind::AmPm;
  std::string out;
  for (const auto& tok : t) {
    switch (tok.kind) {
      case DateKind::Lit: out += tok.text; break;
      case DateKind::Year:
        if (tok.width >= 3) out += std::to_string(p.year);
        else if (tok.width == 2) out += Pad2(p.year % 100, 2);
        else out += std::to_string(DayOfYear(p));
        break;
      case DateKind::Month:
        if (tok.width >= 4) out += kMonthNames[p.month - 1];
        else if (tok.width == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
        else out += Pad2(p.month, tok.width);
        break;
      case DateKind::Day:
        if (tok.width >= 6) out += FormatDatePicture(d, "yyyy年m月d日");
        else if (tok.width == 5) out += FormatDatePicture(d, "yyyy/m/d");
        else if (tok.width == 4) out += kDayNames[Weekday(d) - 1];
        else if (tok.width == 3) out += std::string(kDayNames[Weekday(d) - 1]).substr(0, 3);
        else out += Pad2(p.day, tok.width);
        break;
      case DateKind::Hour: {
        int h = p.hour;
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        out += Pad2(h, tok.width);
        break;
      }
      case DateKind::Minute: out += Pad2(p.minute, tok.width); break;
      case DateKind::Second: out += Pad2(p.second, tok.width); break;
      case DateKind::AmPm: {
        const bool upper = tok.text[0] == 'A';
        out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
        break;
      }
      case DateKind::Weekday: out += std::to_string(Weekday(d)); break;
      case DateKind::Week: out += std::to_string(DateDiff("ww", DateSerial(p.year, 1, 1), d) + 1); break;
      case DateKind::Quarter: out += std::to_string((p.month - 1) / 3 + 1); break;
    }
  }
  return out;
}

std::string GeneralDate(Date d) {
  const double whole = std::trunc(d.serial);
  if (whole == d.serial) return FormatDatePicture(d, "yyyy/m/d");
  if (whole == 0) return FormatDatePicture(d, "h:mm:ss");
  return FormatDatePicture(d, "yyyy/m/d h:mm:ss");
}

// Named formats, matched without regard to case; nullptr when the picture is not one.
const char* NamedNumber(std::string_view picture) {
  const std::string n = LCase(picture);
  if (n == "fixed") return "0.00";
  if (n == "standard") return "#,##0.00";
  if (n == "percent") return "0.00%";
  return nullptr;
}

const char* NamedDate(std::string_view picture) {
  const std::string n = LCase(picture);
  if (n == "short date") return "yyyy/m/d";
  if (n == "long date") return "yyyy年m月d日";
  if (n == "medium date") return "yy-mmm-dd";
  if (n == "long time") return "h:mm:ss";
  if (n == "medium time") return "hh:mm AM/PM";
  if (n == "short time") return "hh:mm";
  return nullptr;
}

}  // namespace

std::string Format(Date value, std::string_view picture) {
  if (picture.empty() || LCase(picture) == "general date") return GeneralDate(value);
  if (const char* named = NamedDate(picture)) return FormatDatePicture(value, named);
  if (NamedNumber(picture)) return Format(value.serial, picture);
  if (IsDatePicture(picture)) return FormatDatePicture(value, picture);
  return Format(value.serial, picture);
}

std::string Format(double value, std::string_view picture) {
  if (picture.empty()) return CStr(value);
  const std::string n = LCase(picture);
  if (n == "general number") return CStr(value);
  if (n == "yes/no") return value != 0 ? "Yes" : "No";
  if (n == "true/false") return value != 0 ? "True" : "False";
  if (n == "on/off") return value != 0 ? "On" : "Off";
  if (const char* named = NamedNumber(picture)) return FormatNumber(value, named);
  if (n == "general date" || NamedDate(picture) || IsDatePicture(picture)) return Format(Date{value}, picture);
  return FormatNumber(value, picture);
}

std::string FormatVariant(const Variant& value, std::string_view picture) {
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: return "";
    case VarType::Date: return Format(value.Get<Date>(), picture);
    case VarType::String: {
      const std::string& s = value.Get<std::string>();
      if (auto n = ParseNumber(s)) return Format(*n, picture);
      if (auto d = ParseDate(s)) return Format(*d, picture);
      return s;
    }
    case VarType::Boolean:
      if (picture.empty()) return value.AsString();
      return Format(value.AsDouble(), picture);
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double: return Format(value.AsDouble(), picture);
    default: Raise(kErrTypeMismatch, "Format needs a number, a date or a text");
  }
}

}  // namespace kv::vb
