#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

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

TEST(Conversions, CIntRoundsHalfToEven) {
  const struct { double in; int16_t out; } cases[] = {
      {0.5, 0},      {1.5, 2},         {2.5, 2},         {-0.5, 0},       {-1.5, -2},
      {2.4999, 2},   {32767.4, 32767}, {-32767.5, -32768}, {-32768.5, -32768}, {32766.5, 32766}};
  for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
}

TEST(Conversions, CLngRoundsHalfToEven) {
  const struct { double in; int32_t out; } cases[] = {
      {3.5, 4}, {4.5, 4}, {-3.5, -4}, {2147483646.5, 2147483646}, {-2147483647.5, -2147483648},
      {-2147483648.5, -2147483648}, {2147483647.4, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
}

TEST(Conversions, OverflowRaisesSix) {
  const double intCases[] = {32767.5, 32768, -32768.51, -40000, 1e300, std::nan("")};
  for (double v : intCases) EXPECT_EQ(ErrorNumberOf([&] { CInt(v); }), 6) << v;
  const double longCases[] = {2147483647.5, -2147483648.51, 3e9, std::numeric_limits<double>::infinity()};
  for (double v : longCases) EXPECT_EQ(ErrorNumberOf([&] { CLng(v); }), 6) << v;
  EXPECT_EQ(ErrorNumberOf([] { CInt(std::string_view("40000")); }), 6);
}

TEST(Conversions, TextThatIsNoNumberRaisesThirteen) {
  const char* cases[] = {"", " ", "abc", "12abc", "1,5", "1.2.3", "--1", "1e", ".", "e5", "0x10"};
  for (const char* t : cases) {
    EXPECT_FALSE(IsNumeric(t)) << t;
    EXPECT_EQ(ErrorNumberOf([&] { CDbl(t); }), 13) << t;
    EXPECT_EQ(ErrorNumberOf([&] { CInt(std::string_view(t)); }), 13) << t;
    EXPECT_EQ(ErrorNumberOf([&] { CLng(std::string_view(t)); }), 13) << t;
  }
}

TEST(Conversions, NumericText) {
  const struct { const char* in; double out; } cases[] = {
      {"12", 12}, {" 12.5 ", 12.5}, {"-0.25", -0.25}, {"+3", 3}, {".5", 0.5}, {"5.", 5},
      {"1e3", 1000}, {"1.5E-2", 0.015}};
  for (const auto& c : cases) {
    EXPECT_TRUE(IsNumeric(c.in)) << c.in;
    EXPECT_DOUBLE_EQ(CDbl(c.in), c.out) << c.in;
  }
  EXPECT_EQ(CInt(std::string_view("2.5")), 2);
  EXPECT_EQ(CLng(std::string_view(" 3.5")), 4);
}

TEST(Conversions, ValReadsTheNumericPrefix) {
  const struct { const char* in; double out; } cases[] = {
      {"12abc", 12}, {" 1 2 3", 123}, {"abc", 0}, {"", 0}, {"-1.5e2x", -150}, {"3.5.6", 3.5},
      {"M10", 0}, {"10x1.5", 10}, {"..5", 0}, {"  -7", -7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in;
}

TEST(Conversions, CStrOfDoubleIsTheShortestText) {
  const struct { double in; const char* out; } cases[] = {
      {0.1 + 0.2, "0.3"},
      {0.1 * 3, "0.3"},
      {1.1 * 1.1, "1.21"},
      {1e-5, "0.00001"},
      {123456789012345.0, "123456789012345"},
      {-0.5, "-0.5"},
      {2.5, "2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {-3, "-3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-1234.5678, "-1234.5678"},
      {1e15, "1E+15"},
      {1.5e-11, "1.5E-11"},
      {1e-10, "0.0000000001"},
      {12.000000000000002, "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStr(c.in), c.out) << c.in;
}

TEST(Conversions, CStrOfOtherTypes) {
  EXPECT_EQ(CStr(5), "5");
  EXPECT_EQ(CStr(int64_t{-12345678901}), "-12345678901");
  EXPECT_EQ(CStr(true), "True");
  EXPECT_EQ(CStr("text"), "text");
  EXPECT_EQ(CStr(Variant(int16_t{7})), "7");
  EXPECT_EQ(CStr(Variant(false)), "False");
  EXPECT_EQ(CStr(Variant()), "");
  EXPECT_EQ(CStr(Variant(DateSerial(2024, 3, 5))), "2024/3/5");
  EXPECT_EQ(ErrorNumberOf([] { CStr(Variant(Null{})); }), 94);
}

TEST(Conversions, StrLeavesRoomForTheSign) {
  EXPECT_EQ(Str(2.5), " 2.5");
  EXPECT_EQ(Str(-2.5), "-2.5");
  EXPECT_EQ(Str(0), " 0");
}

TEST(Conversions, CBool) {
  const struct { const char* in; bool out; } cases[] = {
      {"True", true}, {"false", false}, {"TRUE", true}, {"0", false}, {"2", true}, {"-1", true}, {" 0.0 ", false}};
  for (const auto& c : cases) EXPECT_EQ(CBool(c.in), c.out) << c.in;
  EXPECT_EQ(ErrorNumberOf([] { CBool("yes"); }), 13);
  EXPECT_EQ(ErrorNumberOf([] { CBool(""); }), 13);
  EXPECT_TRUE(CBool(Variant("True")));
  EXPECT_FALSE(CBool(Variant(0.0)));
}

TEST(Conversions, RoundIsHalfToEvenOnTheDecimalValue) {
  const struct { double in; int decimals; double out; } cases[] = {
      {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},     {0.5, 0, 0},      {1.5, 0, 2},
      {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.675, 2, 2.68},  {1.2345, 3, 1.234}, {-1.25, 1, -1.2},
      {1.26, 1, 1.3},   {12.5, 0, 12},    {0.0, 2, 0},       {99.95, 1, 100},  {123.456, 0, 123}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Round(c.in, c.decimals), c.out) << c.in << " " << c.decimals;
  EXPECT_EQ(ErrorNumberOf([] { Round(1, -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { Round(1, 23); }), 5);
}

TEST(Conversions, FixIntSgn) {
  const struct { double in, fix, intPart; int sgn; } cases[] = {
      {2.5, 2, 2, 1}, {-2.5, -2, -3, -1}, {0, 0, 0, 0}, {-0.1, 0, -1, -1}, {7, 7, 7, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Fix(c.in), c.fix) << c.in;
    EXPECT_EQ(Int(c.in), c.intPart) << c.in;
    EXPECT_EQ(Sgn(c.in), c.sgn) << c.in;
  }
}

TEST(Variant, ConversionsFollowVbRules) {
  EXPECT_EQ(Variant("2.5").AsInteger(), 2);
  EXPECT_EQ(Variant(true).AsDouble(), -1);
  EXPECT_EQ(Variant().AsDouble(), 0);
  EXPECT_EQ(ErrorNumberOf([] { Variant("abc").AsDouble(); }), 13);
  EXPECT_EQ(ErrorNumberOf([] { Variant(40000.0).AsInteger(); }), 6);
  EXPECT_EQ(ErrorNumberOf([] { Variant(Null{}).AsDouble(); }), 94);
  EXPECT_EQ(ErrorNumberOf([] { Variant().AsObject(); }), 91);
  EXPECT_EQ(Variant("2024/03/05").AsDate(), DateSerial(2024, 3, 5));
  EXPECT_EQ(Variant(int16_t{3}), Variant(3.0));
  EXPECT_FALSE(Variant("3") == Variant(3.0));
}

TEST(Error, CarriesNumberAndDescription) {
  try {
    Raise(kErrOverflow, "the value 40000");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 6);
    EXPECT_EQ(e.Description(), "Overflow: the value 40000");
  }
  EXPECT_EQ(StandardDescription(13), "Type mismatch");
  EXPECT_EQ(StandardDescription(93), "Invalid pattern string");
}
