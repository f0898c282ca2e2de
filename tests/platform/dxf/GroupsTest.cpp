/*
 * Checks the lowest layer of the drawing format, in which a file is a sequence of pairs of lines:
 * a group code and its value. Text goes through GroupReader, which types the value by its code,
 * and GroupWriter does the reverse; several tests feed the writer's output back to the reader.
 * Malformed input has to raise an error that names the line and the problem, and numbers outside
 * the permitted range are refused on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <limits>
#include <string>
#include <vector>

#include "platform/dxf/GroupWriter.h"
#include "platform/dxf/Groups.h"
#include "platform/vb/Error.h"

namespace kv::dxf {
namespace {

std::vector<Group> ReadAll(std::string_view text) {
  GroupReader r(text);
  std::vector<Group> out;
  Group g;
  while (r.Next(g)) out.push_back(g);
  return out;
}

// Returns the message of the error that reading raises. "no error" matches no expected message, so
// input that is wrongly accepted fails the comparison.
std::string ErrorOf(std::string_view text) {
  try {
    ReadAll(text);
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), kErrBadFile);
    return e.Description();
  }
  return "no error";
}

TEST(GroupReader, ReadsTypedValuesWithEitherLineEnd) {
  for (std::string eol : {"\n", "\r\n"}) {
    std::string text = "  0" + eol + "LINE" + eol + "5" + eol + "2f" + eol + " 10" + eol + "1.5" + eol +
                       " 62" + eol + "-7" + eol + "90" + eol + "4294967295" + eol + "290" + eol + "1" + eol +
                       "  1" + eol + " keep blanks " + eol;
    auto g = ReadAll(text);
    ASSERT_EQ(g.size(), 7u) << "eol " << eol.size();
    EXPECT_TRUE(g[0].Is(0, "LINE"));
    EXPECT_EQ(g[1].kind, ValueKind::Handle);
    EXPECT_EQ(g[1].h, 0x2Fu);
    EXPECT_DOUBLE_EQ(g[2].d, 1.5);
    EXPECT_EQ(g[3].i, -7);
    // 4294967295 is FFFFFFFF in hexadecimal, which as a signed 32-bit number is -1.
    EXPECT_EQ(g[4].i, -1) << "unsigned 32-bit values keep their bits";
    EXPECT_EQ(g[5].i, 1);
    EXPECT_EQ(g[6].raw, " keep blanks ");
    EXPECT_EQ(g[6].line, 13);
  }
}

TEST(GroupReader, LastLineWithoutLineEnd) {
  auto g = ReadAll("0\nEOF");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_TRUE(g[0].Is(0, "EOF"));
}

// A group pushed back is delivered once more, and reading then goes on with the next one, not with
// a repeat.
TEST(GroupReader, PushBackReturnsTheSameGroup) {
  GroupReader r("0\nA\n0\nB\n");
  Group g;
  ASSERT_TRUE(r.Next(g));
  r.PushBack(g);
  ASSERT_TRUE(r.Next(g));
  EXPECT_EQ(g.raw, "A");
  ASSERT_TRUE(r.Next(g));
  EXPECT_EQ(g.raw, "B");
  EXPECT_FALSE(r.Next(g));
}

// Older drawings use group 5 in dimension styles for a block name. Such a value must not stop the
// reading; it gives handle 0.
TEST(GroupReader, OldNameInAHandleCodeIsNoError) {
  auto g = ReadAll("5\nDIMBLK_NAME\n");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].h, 0u);
}

struct BadCase {
  const char* text;
  const char* message;
};

class GroupReaderErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(GroupReaderErrors, NameTheLineAndTheProblem) {
  EXPECT_EQ(ErrorOf(GetParam().text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, GroupReaderErrors,
    ::testing::Values(
        BadCase{"0\nSECTION\nabc\nx\n", "line 3: expected a group code, found 'abc'"},
        BadCase{"0\nSECTION\n\nx\n", "line 3: expected a group code, found ''"},
        BadCase{"0\nLINE\n10\n", "line 3: the file ends after group code 10 without its value"},
        BadCase{"0\nLINE\n10\n1.5x\n", "line 4: group 10 needs a number, found '1.5x'"},
        BadCase{"10\nnan\n", "line 2: group 10 needs a number, found 'nan'"},
        BadCase{"10\n1e999\n", "line 2: group 10 needs a number, found '1e999'"},
        BadCase{"62\n40000\n", "line 2: group 62 needs a whole number from -32768 to 32767, found '40000'"},
        BadCase{"70\n1.0\n", "line 2: group 70 needs a whole number from -32768 to 32767, found '1.0'"},
        BadCase{"90\n99999999999\n", "line 2: group 90 needs a 32-bit whole number, found '99999999999'"},
        BadCase{"290\nyes\n", "line 2: group 290 needs 0 or 1, found 'yes'"},
        BadCase{"1072\nx\n", "line 1: unknown group code 1072"},
        BadCase{"-5\nx\n", "line 1: unknown group code -5"},
        BadCase{"99999999999999999999\nx\n",
                "line 1: expected a group code, found '99999999999999999999'"}));

// Fixes the exact bytes: codes padded to three places, CR LF line ends, upper-case hexadecimal, a
// decimal point in whole reals and no negative zero. Pt spreads a point over codes 10, 20 and 30.
// Str escapes both line break and caret; Raw too turns a line break into ^J, since a bare one
// would shift all following pairs.
TEST(GroupWriter, LaysOutCodesAndValuesAsAutoCad) {
  std::string out;
  GroupWriter w(out);
  w.Str(0, "LINE");
  w.Hex(5, 0x2F);
  w.Pt(10, 1, -0.0, 1e20);
  w.Int(1071, -3);
  w.Str(1000, "a\nb^c");
  w.Raw(1, "x\ny");
  EXPECT_EQ(out,
            "  0\r\nLINE\r\n  5\r\n2F\r\n 10\r\n1.0\r\n 20\r\n0.0\r\n 30\r\n1e+20\r\n1071\r\n-3\r\n"
            "1000\r\na^Jb^ c\r\n  1\r\nx^Jy\r\n");
}

// Includes a third, which has no finite binary form, the smallest positive double and both ends of
// the permitted range. The comparison is for equality, without tolerance.
TEST(GroupWriter, DoublesReadBackExactly) {
  for (double v : {0.1, 1.0 / 3.0, -123456.789e-7, 3.14159 / 8, 5e-324, kLargestNumber, -kLargestNumber}) {
    std::string out;
    GroupWriter(out).Dbl(40, v);
    auto g = ReadAll(out);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].d, v);
  }
}

// Numbers beyond the largest a drawing may hold read as errors, and the writer never writes
// one: sizes and pictures made from them would overflow, and the drawing could not be saved.
TEST(GroupReader, RefusesNumbersBeyondTheLargest) {
  // The third value is the very next double above the limit. As the limit itself is accepted in
  // the test before, the two together fix the boundary exactly.
  for (double v : {1.7976931348623157e308, -1e101, std::nextafter(kLargestNumber, 1e300)}) {
    std::string out;
    EXPECT_THROW(GroupWriter(out).Dbl(10, v), kv::vb::Error);
    char text[64];
    // Built by hand because the writer refuses these values. Seventeen significant digits identify
    // a double, so the value just above the limit is not rounded back onto it.
    std::snprintf(text, sizeof text, " 10\n%.17g\n", v);
    try {
      ReadAll(text);
      ADD_FAILURE() << v;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), kErrBadFile);
      EXPECT_EQ(e.Description().rfind("line 2: group 10 needs a number from -1e+100 to 1e+100, found '", 0), 0u)
          << e.Description();
    }
  }
}

TEST(GroupWriter, RefusesNonFiniteNumbers) {
  std::string out;
  GroupWriter w(out);
  EXPECT_THROW(w.Dbl(10, std::numeric_limits<double>::quiet_NaN()), kv::vb::Error);
  EXPECT_THROW(w.Dbl(10, -std::numeric_limits<double>::infinity()), kv::vb::Error);
}

// A handle is up to 64 bits, so 16 hexadecimal digits are the most that fit: the string of 17 is
// refused, like the empty one and the one with a G.
TEST(Handles, TextRoundTrip) {
  std::uint64_t h = 0;
  for (std::uint64_t v : {std::uint64_t{1}, std::uint64_t{0xABCDEF}, ~std::uint64_t{0}}) {
    ASSERT_TRUE(ParseHandle(HandleText(v), h));
    EXPECT_EQ(h, v);
  }
  EXPECT_EQ(HandleText(0x1a2b), "1A2B");
  EXPECT_FALSE(ParseHandle("", h));
  EXPECT_FALSE(ParseHandle("12345678901234567", h));
  EXPECT_FALSE(ParseHandle("G1", h));
}

}  // namespace
}  // namespace kv::dxf
