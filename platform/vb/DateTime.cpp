#include "platform/vb/DateTime.h"

#include <cmath>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace kv::vb {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (valid for any year).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const long long kEpoch = DaysFromCivil(1899, 12, 30);
const long long kMinDay = DaysFromCivil(100, 1, 1) - kEpoch;
const long long kMaxDay = DaysFromCivil(9999, 12, 31) - kEpoch;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void CheckRange(long long day) {
  if (day < kMinDay || day > kMaxDay)
    Raise(kErrInvalidCall, "the date lies outside the years 100 to 9999");
}

// Serial of a calendar day number plus a time fraction, VB's way for days before 1899-12-30.
Date Compose(long long day, double fraction) {
  CheckRange(day);
  const double d = static_cast<double>(day);
  return Date{day >= 0 ? d + fraction : d - fraction};
}

// Calendar day and seconds since midnight, to the nearest second.
void Decompose(Date date, long long& day, long long& secs) {
  if (!std::isfinite(date.serial)) Raise(kErrOverflow, "not a date");
  const double whole = std::trunc(date.serial);
  day = static_cast<long long>(whole);
  secs = std::llround(std::fabs(date.serial - whole) * 86400.0);
  if (secs >= 86400) {
    secs -= 86400;
    ++day;
  }
  CheckRange(day);
}

std::mutex gClockMutex;
std::optional<Date> gClockFixed;

Date SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  const long long day = DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                      static_cast<unsigned>(tm.tm_mday)) - kEpoch;
  const int sec = tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59);
  return Compose(day, sec / 86400.0);
}

long long DayNumber(Date d) {
  long long day, secs;
  Decompose(d, day, secs);
  return day;
}

long long SecondNumber(Date d) {
  long long day, secs;
  Decompose(d, day, secs);
  return day * 86400 + secs;
}

}  // namespace

Date DateSerial(int year, int month, int day) {
  long long y = year;
  if (y >= 0 && y <= 29) y += 2000;
  else if (y >= 30 && y <= 99) y += 1900;
  long long m0 = static_cast<long long>(month) - 1;
  y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
  m0 = ((m0 % 12) + 12) % 12;
  if (y < 0 || y > 99999) Raise(kErrInvalidCall, "the date lies outside the years 100 to 9999");
  const long long first = DaysFromCivil(y, static_cast<unsigned>(m0 + 1), 1) - kEpoch;
  return Compose(first + day - 1, 0);
}

Date TimeSerial(int hour, int minute, int second) {
  const long long secs = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
  const long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  const long long rest = secs - day * 86400;
  if (day == 0) return Date{rest / 86400.0};
  return Compose(day, rest / 86400.0);
}

Date MakeDate(const DateParts& p) {
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.year < 100 || p.year > 9999 ||
      p.day > DaysInMonth(p.year, p.month))
    Raise(kErrInvalidCall, "there is no date " + std::to_string(p.year) + "-" + std::to_string(p.month) +
                               "-" + std::to_string(p.day));
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
    Raise(kErrInvalidCall, "there is no time " + std::to_string(p.hour) + ":" + std::to_string(p.minute) +
                               ":" + std::to_string(p.second));
  const long long day = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kEpoch;
  return Compose(day, (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0);
}

DateParts SplitDate(Date d) {
  long long day, secs;
  Decompose(d, day, secs);
  DateParts p;
  CivilFromDays(day + kEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

int Year(Date d) { return SplitDate(d).year; }
int Month(Date d) { return SplitDate(d).month; }
int Day(Date d) { return SplitDate(d).day; }
int Hour(Date d) { return SplitDate(d).hour; }
int Minute(Date d) { return SplitDate(d).minute; }
int Second(Date d) { return SplitDate(d).second; }

int Weekday(Date d) {
  // 1899-12-30 was a Saturday.
  const long long w = ((DayNumber(d) + 6) % 7 + 7) % 7;
  return static_cast<int>(w) + 1;
}

void SetClockOverride(std::optional<Date> fixed) {
  std::lock_guard lock(gClockMutex);
  gClockFixed = fixed;
}

std::optional<Date> ClockOverride() {
  std::lock_guard lock(gClockMutex);
  return gClockFixed;
}

Date Now() {
  if (auto fixed = ClockOverride()) return *fixed;
  return SystemNow();
}

Date Today() {
  const long long day = DayNumber(Now());
  return Compose(day, 0);
}

Date Time() {
  long long day, secs;
  Decompose(Now(), day, secs);
  return Date{secs / 86400.0};
}

namespace {

// Reads 1..maxDigits ASCII digits at pos.
bool ReadInt(const std::vector<char32_t>& t, size_t& pos, size_t maxDigits, int& out) {
  size_t n = 0;
  out = 0;
  while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && n < maxDigits) {
    out = out * 10 + static_cast<int>(t[pos] - '0');
    ++pos;
    ++n;
  }
  return n > 0 && !(pos < t.size() && t[pos] >= '0' && t[pos] <= '9');
}

bool ReadTime(const std::vector<char32_t>& t, size_t& pos, DateParts& p) {
  if (!ReadInt(t, pos, 2, p.hour)) return false;
  if (pos >= t.size() || t[pos] != ':') return false;
  ++pos;
  if (!ReadInt(t, pos, 2, p.minute)) return false;
  p.second = 0;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    if (!ReadInt(t, pos, 2, p.second)) return false;
  }
  return p.hour <= 23 && p.minute <= 59 && p.second <= 59;
}

bool ReadDate(const std::vector<char32_t>& t, size_t& pos, DateParts& p) {
  const size_t start = pos;
  if (!ReadInt(t, pos, 4, p.year) || pos - start != 4) return false;
  if (pos >= t.size()) return false;
  const char32_t sep = t[pos];
  const bool chinese = sep == U'年';
  if (!chinese && sep != '/' && sep != '-' && sep != '.') return false;
  ++pos;
  if (!ReadInt(t, pos, 2, p.month)) return false;
  if (pos >= t.size() || t[pos] != (chinese ? U'月' : sep)) return false;
  ++pos;
  if (!ReadInt(t, pos, 2, p.day)) return false;
  if (chinese) {
    if (pos >= t.size() || t[pos] != U'日') return false;
    ++pos;
  }
  return p.year >= 100 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month);
}

}  // namespace

std::optional<Date> ParseDate(std::string_view text) {
  const auto t = ToCodePoints(Trim(text));
  if (t.empty()) return std::nullopt;
  DateParts p;
  size_t pos = 0;
  // A time alone: "h:mm[:ss]".
  {
    size_t q = 0;
    DateParts tp;
    if (ReadTime(t, q, tp) && q == t.size())
      return Date{(tp.hour * 3600 + tp.minute * 60 + tp.second) / 86400.0};
  }
  if (!ReadDate(t, pos, p)) return std::nullopt;
  if (pos < t.size()) {
    if (t[pos] != ' ') return std::nullopt;
    while (pos < t.size() && t[pos] == ' ') ++pos;
    if (!ReadTime(t, pos, p) || pos != t.size()) return std::nullopt;
  }
  return MakeDate(p);
}

bool IsDate(std::string_view text) { return ParseDate(text).has_value(); }

Date CDate(std::string_view text) {
  auto d = ParseDate(text);
  if (!d) Raise(kErrTypeMismatch, "\"" + std::string(text) + "\" is not a date");
  return *d;
}

namespace {

Date AddMonths(Date d, long long months) {
  long long day, secs;
  Decompose(d, day, secs);
  DateParts p = SplitDate(d);
  long long m0 = static_cast<long long>(p.year) * 12 + (p.month - 1) + months;
  const long long y = m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
  const int m = static_cast<int>(m0 - y * 12) + 1;
  if (y < 100 || y > 9999) Raise(kErrInvalidCall, "the date lies outside the years 100 to 9999");
  const int dd = std::min(p.day, DaysInMonth(static_cast<int>(y), m));
  const long long nd = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(dd)) - kEpoch;
  return Compose(nd, secs / 86400.0);
}

Date AddSeconds(Date d, long long seconds) {
  const long long total = SecondNumber(d) + seconds;
  const long long day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  return Compose(day, (total - day * 86400) / 86400.0);
}

std::string Lower(std::string_view s) { return LCase(s); }

}  // namespace

Date DateAdd(std::string_view interval, double number, Date d) {
  const long long n = static_cast<long long>(std::trunc(number));
  const std::string i = Lower(interval);
  if (i == "yyyy") return AddMonths(d, n * 12);
  if (i == "q") return AddMonths(d, n * 3);
  if (i == "m") return AddMonths(d, n);
  if (i == "d" || i == "y" || i == "w") return AddSeconds(d, n * 86400);
  if (i == "ww") return AddSeconds(d, n * 7 * 86400);
  if (i == "h") return AddSeconds(d, n * 3600);
  if (i == "n") return AddSeconds(d, n * 60);
  if (i == "s") return AddSeconds(d, n);
  Raise(kErrInvalidCall, "unknown interval \"" + std::string(interval) + "\"");
}

long long DateDiff(std::string_view interval, Date d1, Date d2) {
  const std::string i = Lower(interval);
  if (i == "yyyy") return Year(d2) - Year(d1);
  if (i == "q") {
    const auto a = SplitDate(d1), b = SplitDate(d2);
    return (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
  }
  if (i == "m") {
    const auto a = SplitDate(d1), b = SplitDate(d2);
    return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
  }
  if (i == "d" || i == "y") return DayNumber(d2) - DayNumber(d1);
  if (i == "w") return (DayNumber(d2) - DayNumber(d1)) / 7;
  if (i == "ww") {
    // Sundays crossed: weeks counted from a Sunday (1899-12-31 is day 1).
    auto week = [](long long day) { long long x = day - 1; return x >= 0 ? x / 7 : (x - 6) / 7; };
    return week(DayNumber(d2)) - week(DayNumber(d1));
  }
  if (i == "h") return SecondNumber(d2) / 3600 - SecondNumber(d1) / 3600;
  if (i == "n") return SecondNumber(d2) / 60 - SecondNumber(d1) / 60;
  if (i == "s") return SecondNumber(d2) - SecondNumber(d1);
  Raise(kErrInvalidCall, "unknown interval \"" + std::string(interval) + "\"");
}

}  // namespace kv::vb
