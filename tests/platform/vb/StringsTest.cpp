#include <gtest/gtest.h>

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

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

constexpr const char* kBolt = "螺栓GB5782";

}  // namespace

TEST(Strings, SlicingCountsCharactersNotBytes) {
  EXPECT_EQ(Len(kBolt), 8);
  EXPECT_EQ(Len(""), 0);
  const struct { std::string got, want; } cases[] = {
      {Mid(kBolt, 3, 6), "GB5782"}, {Mid(kBolt, 2, 3), "栓GB"}, {Mid(kBolt, 2), "栓GB5782"},
      {Mid(kBolt, 9), ""},          {Mid(kBolt, 8, 5), "2"},    {Mid(kBolt, 1, 0), ""},
      {Left(kBolt, 2), "螺栓"},     {Left(kBolt, 0), ""},       {Left(kBolt, 20), kBolt},
      {Right(kBolt, 4), "5782"},    {Right(kBolt, 7), "栓GB5782"}, {Right("ab", 5), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Strings, BadPositionsRaiseFive) {
  EXPECT_EQ(ErrorNumberOf([] { Mid("abc", 0); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { Mid("abc", 1, -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { Left("abc", -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { Right("abc", -1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { InStr(0, "abc", "a"); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { InStrRev("abc", "a", 0); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { Space(-1); }), 5);
}

TEST(Strings, StrayBytesSurviveSlicing) {
  const std::string bad = "a\xff" "b";
  EXPECT_EQ(Len(bad), 3);
  EXPECT_EQ(Mid(bad, 2, 1), "\xff");
  EXPECT_EQ(Left(bad, 2) + Right(bad, 1), bad);
}

TEST(Strings, InStrFindsCharacterPositions) {
  const struct { int32_t got, want; } cases[] = {
      {InStr(kBolt, "GB"), 3},
      {InStr(4, "螺栓GB5782GB", "GB"), 9},
      {InStr(kBolt, "栓"), 2},
      {InStr(kBolt, "x"), 0},
      {InStr("abc", ""), 1},
      {InStr(4, "abc", ""), 4},
      {InStr(5, "abc", ""), 0},
      {InStr("", "a"), 0},
      {InStr(1, "ABC", "b", CompareMethod::Text), 2},
      {InStr(1, "ABC", "b"), 0},
      {InStr(3, "abcabc", "abc"), 4},
      {InStrRev("a/b/c", "/"), 4},
      {InStrRev("a/b/c", "/", 3), 2},
      {InStrRev("图框/图框", "图框"), 4},
      {InStrRev("图框/图框", "图框", 4), 1},
      {InStrRev("abc", "x"), 0},
      {InStrRev("ABC", "a", -1, CompareMethod::Text), 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Strings, TrimRemovesSpacesOnly) {
  const struct { std::string got, want; } cases[] = {
      {Trim("  a b  "), "a b"}, {LTrim("  a "), "a "},    {RTrim(" a  "), " a"},
      {Trim("\ta "), "\ta"},    {Trim("　螺栓　"), "　螺栓　"}, {Trim("   "), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Strings, CaseChangesAsciiLettersOnly) {
  EXPECT_EQ(UCase("m10x1.5螺纹ａ"), "M10X1.5螺纹ａ");
  EXPECT_EQ(LCase("GB5782-A"), "gb5782-a");
}

TEST(Strings, Replace) {
  const struct { std::string got, want; } cases[] = {
      {Replace("a-b-c", "-", "+"), "a+b+c"},
      {Replace("a-b-c", "-", "+", 3), "b+c"},
      {Replace("a-b-c", "-", "+", 1, 1), "a+b-c"},
      {Replace("a-b-c", "-", "+", 1, 0), "a-b-c"},
      {Replace("AbAB", "ab", "x", 1, -1, CompareMethod::Text), "xx"},
      {Replace("AbAB", "ab", "x"), "AbAB"},
      {Replace("螺栓螺母", "螺", "L"), "L栓L母"},
      {Replace("abc", "", "x"), "abc"},
      {Replace("aaa", "aa", "b"), "ba"},
      {Replace("abc", "b", ""), "ac"},
      {Replace("abc", "a", "x", 9), ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Strings, SplitAndJoin) {
  using V = std::vector<std::string>;
  const struct { V got, want; } cases[] = {
      {Split("a,b,,c", ","), V{"a", "b", "", "c"}},
      {Split("", ","), V{}},
      {Split("a b", ""), V{"a b"}},
      {Split("a,b,c", ",", 2), V{"a", "b,c"}},
      {Split("a,b,c", ",", 0), V{}},
      {Split("M10×1.5", "×"), V{"M10", "1.5"}},
      {Split("a b  c"), V{"a", "b", "", "c"}},
      {Split("1X2x3", "x", -1, CompareMethod::Text), V{"1", "2", "3"}},
      {Split("a,,", ","), V{"a", "", ""}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  EXPECT_EQ(Join({"a", "b", "c"}, "-"), "a-b-c");
  EXPECT_EQ(Join({}, "-"), "");
  EXPECT_EQ(Join({"x"}), "x");
  EXPECT_EQ(Join(Split("螺栓|螺母", "|"), "|"), "螺栓|螺母");
}

TEST(Strings, StrComp) {
  const struct { int got, want; } cases[] = {
      {StrComp("a", "b"), -1},
      {StrComp("b", "a"), 1},
      {StrComp("B", "a"), -1},
      {StrComp("B", "a", CompareMethod::Text), 1},
      {StrComp("ABC", "abc", CompareMethod::Text), 0},
      {StrComp("ABC", "abc"), -1},
      {StrComp("", "a"), -1},
      {StrComp("螺栓", "螺栓"), 0},
      {StrComp("z", "螺"), -1},
      {StrComp("ab", "a"), 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Strings, RepeatReverseAndCodes) {
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(String(3, "*"), "***");
  EXPECT_EQ(String(2, "螺栓"), "螺螺");
  EXPECT_EQ(String(2, U'栓'), "栓栓");
  EXPECT_EQ(ErrorNumberOf([] { String(2, ""); }), 5);
  EXPECT_EQ(StrReverse("螺栓GB"), "BG栓螺");
  EXPECT_EQ(Asc("A"), 65);
  EXPECT_EQ(AscW("螺"), 0x87BA);
  EXPECT_EQ(ErrorNumberOf([] { Asc(""); }), 5);
  EXPECT_EQ(Chr(65), "A");
  EXPECT_EQ(ChrW(0x87BA), "螺");
  EXPECT_EQ(ErrorNumberOf([] { Chr(-1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { ChrW(0xD800); }), 5);
}

TEST(Strings, Like) {
  const struct { const char* text; const char* pattern; bool match; } cases[] = {
      {"Q517-20100", "*00", true},
      {"Q517-20100A", "*00[A-Z]", true},
      {"Q517-20105", "*00", false},
      {"备注用于改制件", "*用*改制*", true},
      {"备注改制用", "*用*改制*", false},
      {"abc", "a?c", true},
      {"螺c", "?c", true},
      {"a1c", "a#c", true},
      {"abc", "a#c", false},
      {"b", "[a-c]", true},
      {"d", "[!a-c]", true},
      {"b", "[!a-c]", false},
      {"abc", "ABC", false},
      {"", "*", true},
      {"", "?", false},
      {"a*b", "a[*]b", true},
      {"abcd", "a*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Like(c.text, c.pattern), c.match) << c.text << " Like " << c.pattern;
  EXPECT_EQ(ErrorNumberOf([] { Like("A", "[A"); }), 93);
  EXPECT_EQ(ErrorNumberOf([] { Like("A", "[z-a]"); }), 93);
}
