#pragma once
// VB dates: a serial number of days since 1899-12-30, the time of day as the fraction
// (for serials below zero the fraction still counts forward from midnight, as in VB).
// Now/Today/Time read one process-wide clock; tests fix it through kv::os::Clock (which
// forwards here) so every caller of either sees the same moment.
#include <optional>
#include <string_view>

#include "platform/vb/Variant.h"

namespace kv::vb {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateParts&) const = default;
};

// DateSerial normalises as VB does (month 13 is January of the next year, day 0 the last
// day of the previous month); two-digit years 0-29 are 2000-2029, 30-99 are 1930-1999.
// A result outside 100-01-01 .. 9999-12-31 raises 5.
Date DateSerial(int year, int month, int day);
Date TimeSerial(int hour, int minute, int second);
// Exact calendar composition (no two-digit year rule); raises 5 for an impossible date.
Date MakeDate(const DateParts& parts);
// Split to the nearest second.
DateParts SplitDate(Date d);

int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
int Weekday(Date d);  // 1 = Sunday .. 7 = Saturday (vbSunday first, VB's default)

Date Now();
Date Today();  // VB's Date function
Date Time();

// The clock's fixed moment for tests; nullopt returns to the system's local time.
void SetClockOverride(std::optional<Date> fixed);
std::optional<Date> ClockOverride();

// Dates typed by users: "yyyy/mm/dd", "yyyy-mm-dd", "yyyy.mm.dd" (one or two digit month
// and day, four-digit year), "yyyy年m月d日", each optionally followed by a time "h:mm" or
// "h:mm:ss"; or a time alone. The date must exist in the calendar.
std::optional<Date> ParseDate(std::string_view text);
bool IsDate(std::string_view text);
Date CDate(std::string_view text);  // raises 13 when ParseDate fails

// DateAdd / DateDiff with VB's interval names: "yyyy", "q", "m", "d", "y", "w", "ww", "h",
// "n", "s". DateAdd of months keeps the day when it exists, else the month's last day.
Date DateAdd(std::string_view interval, double number, Date d);
long long DateDiff(std::string_view interval, Date d1, Date d2);

}  // namespace kv::vb
