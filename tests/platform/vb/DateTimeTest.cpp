#include <gtest/gtest.h>

#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

using namespace kv::vb;

namespace {

template <class F>
int ErrorNumberOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace

TEST(DateTime, SerialsMatchVb) {
  const struct { int y, m, d; double serial; } cases[] = {
      {1899, 12, 30, 0},  {1899, 12, 31, 1},  {1900, 1, 1, 2},      {1899, 12, 29, -1},
      {2024, 1, 1, 45292}, {2024, 3, 5, 45356}, {2000, 2, 29, 36585}, {100, 1, 1, -657434},
      {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateSerial(c.y, c.m, c.d).serial, c.serial) << c.y << "-" << c.m << "-" << c.d;
    const DateParts p = SplitDate(Date{c.serial});
    EXPECT_EQ(p, (DateParts{c.y, c.m, c.d, 0, 0, 0})) << c.serial;
  }
}

TEST(DateTime, DateSerialNormalisesLikeVb) {
  const struct { int y, m, d; DateParts want; } cases[] = {
      {2024, 13, 1, {2025, 1, 1}},  {2024, 3, 0, {2024, 2, 29}}, {2023, 3, 0, {2023, 2, 28}},
      {2024, 0, 1, {2023, 12, 1}},  {2024, -1, 31, {2023, 12, 1}}, {2024, 1, 32, {2024, 2, 1}},
      {24, 1, 1, {2024, 1, 1}},     {99, 1, 1, {1999, 1, 1}},     {30, 6, 1, {1930, 6, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDate(DateSerial(c.y, c.m, c.d)), c.want) << c.y << " " << c.m << " " << c.d;
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(10000, 1, 1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(100, 1, 0); }), 5);
}

TEST(DateTime, TimeFractions) {
  const Date d = MakeDate({2024, 3, 5, 14, 7, 9});
  EXPECT_EQ(Year(d), 2024);
  EXPECT_EQ(Month(d), 3);
  EXPECT_EQ(Day(d), 5);
  EXPECT_EQ(Hour(d), 14);
  EXPECT_EQ(Minute(d), 7);
  EXPECT_EQ(Second(d), 9);
  EXPECT_EQ(Weekday(d), 3);  // Tuesday
  EXPECT_EQ(Weekday(Date{0}), 7);  // 1899-12-30 was a Saturday
  // Before the epoch the fraction still counts forward from midnight.
  EXPECT_EQ(SplitDate(Date{-1.25}), (DateParts{1899, 12, 29, 6, 0, 0}));
  // Nearly midnight rounds to the next day.
  EXPECT_EQ(SplitDate(Date{45356.99999999}), (DateParts{2024, 3, 6, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0).serial, 0.5);
  EXPECT_EQ(SplitDate(TimeSerial(25, 0, 0)), (DateParts{1899, 12, 31, 1, 0, 0}));
  EXPECT_EQ(ErrorNumberOf([] { MakeDate({2023, 2, 29, 0, 0, 0}); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { MakeDate({2023, 2, 1, 24, 0, 0}); }), 5);
}

TEST(DateTime, ParsingTypedDates) {
  const struct { const char* text; bool valid; DateParts want; } cases[] = {
      {"2024/03/05", true, {2024, 3, 5}},
      {"2024/3/5", true, {2024, 3, 5}},
      {"2024-03-05", true, {2024, 3, 5}},
      {"2024.03.05", true, {2024, 3, 5}},
      {" 2024/02/29 ", true, {2024, 2, 29}},
      {"2024年3月5日", true, {2024, 3, 5}},
      {"2024/03/05 14:07", true, {2024, 3, 5, 14, 7, 0}},
      {"2024/03/05 14:07:09", true, {2024, 3, 5, 14, 7, 9}},
      {"14:07:09", true, {1899, 12, 30, 14, 7, 9}},
      {"2023/02/29", false, {}},
      {"2024/02/30", false, {}},
      {"2024/13/01", false, {}},
      {"2024/00/10", false, {}},
      {"2024/03-05", false, {}},
      {"24/03/05", false, {}},
      {"2024/03/05x", false, {}},
      {"2024/003/05", false, {}},
      {"2024/03/05 25:00", false, {}},
      {"abc", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDate(c.text), c.valid) << c.text;
    if (c.valid) EXPECT_EQ(SplitDate(CDate(c.text)), c.want) << c.text;
    else EXPECT_EQ(ErrorNumberOf([&] { CDate(c.text); }), 13) << c.text;
  }
}

TEST(DateTime, ClockCanBeFixed) {
  const Date moment = MakeDate({2024, 3, 5, 14, 7, 9});
  SetClockOverride(moment);
  EXPECT_EQ(Now(), moment);
  EXPECT_EQ(Today(), DateSerial(2024, 3, 5));
  EXPECT_EQ(SplitDate(Time()), (DateParts{1899, 12, 30, 14, 7, 9}));
  SetClockOverride(std::nullopt);
  EXPECT_FALSE(ClockOverride().has_value());
  EXPECT_GT(Now().serial, DateSerial(2020, 1, 1).serial);
}

TEST(DateTime, AddAndDiff) {
  const Date d = MakeDate({2024, 1, 31, 10, 0, 0});
  const struct { const char* interval; double n; DateParts want; } adds[] = {
      {"m", 1, {2024, 2, 29, 10, 0, 0}},  {"m", 13, {2025, 2, 28, 10, 0, 0}}, {"yyyy", -1, {2023, 1, 31, 10, 0, 0}},
      {"d", 1, {2024, 2, 1, 10, 0, 0}},   {"d", -31, {2023, 12, 31, 10, 0, 0}}, {"h", 15, {2024, 2, 1, 1, 0, 0}},
      {"n", -61, {2024, 1, 31, 8, 59, 0}}, {"s", 30, {2024, 1, 31, 10, 0, 30}}, {"ww", 1, {2024, 2, 7, 10, 0, 0}},
      {"q", 1, {2024, 4, 30, 10, 0, 0}},
  };
  for (const auto& c : adds) EXPECT_EQ(SplitDate(DateAdd(c.interval, c.n, d)), c.want) << c.interval << " " << c.n;
  EXPECT_EQ(DateDiff("d", MakeDate({2024, 1, 1, 23, 0, 0}), MakeDate({2024, 1, 2, 1, 0, 0})), 1);
  EXPECT_EQ(DateDiff("m", DateSerial(2023, 12, 31), DateSerial(2024, 1, 1)), 1);
  EXPECT_EQ(DateDiff("yyyy", DateSerial(2023, 12, 31), DateSerial(2024, 1, 1)), 1);
  EXPECT_EQ(DateDiff("d", DateSerial(2024, 3, 5), DateSerial(2024, 3, 1)), -4);
  EXPECT_EQ(DateDiff("ww", DateSerial(2024, 3, 2), DateSerial(2024, 3, 3)), 1);  // Sat to Sun
  EXPECT_EQ(DateDiff("s", Date{0}, TimeSerial(0, 1, 1)), 61);
  EXPECT_EQ(ErrorNumberOf([&] { DateAdd("x", 1, d); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { DateDiff("x", d, d); }), 5);
}
