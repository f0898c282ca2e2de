#include <gtest/gtest.h>

#include <string>

#include "platform/dxf/Text.h"

namespace kv::dxf {
namespace {

struct Pair {
  const char* in;
  const char* out;
};

class Decode : public ::testing::TestWithParam<Pair> {};
TEST_P(Decode, Value) { EXPECT_EQ(DecodeText(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(
    Escapes, Decode,
    ::testing::Values(Pair{"plain", "plain"}, Pair{"a^Jb", "a\nb"}, Pair{"^ ", "^"}, Pair{"x^Iy^M", "x\ty\r"},
                      Pair{"2^3", "2^3"}, Pair{"end^", "end^"}, Pair{"\\U+4E2D\\U+6587", "中文"},
                      Pair{"\\u+00e9", "é"}, Pair{"\\U+12", "\\U+12"}, Pair{"\\U+ZZZZ", "\\U+ZZZZ"},
                      Pair{"\\M+5D6D0", "中"}, Pair{"\\M+9D6D0", "\\M+9D6D0"}, Pair{"C:\\temp", "C:\\temp"}));

class Encode : public ::testing::TestWithParam<Pair> {};
TEST_P(Encode, ValueStaysOnItsLineAndDecodesBack) {
  std::string enc = EncodeText(GetParam().in);
  EXPECT_EQ(enc, GetParam().out);
  EXPECT_EQ(enc.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(DecodeText(enc), GetParam().in);
}
INSTANTIATE_TEST_SUITE_P(
    Caret, Encode,
    ::testing::Values(Pair{"abc", "abc"}, Pair{"第一行\n第二行", "第一行^J第二行"}, Pair{"a\r\nb", "a^M^Jb"},
                      Pair{"^J literal", "^ J literal"}, Pair{"x^", "x^ "}, Pair{"tab\there", "tab^Ihere"},
                      Pair{"\x01", "^A"}));

TEST(Encode, InvalidUtf8IsReplacedNotCopied) {
  EXPECT_EQ(EncodeText("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ValidUtf8("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "no surrogates";
}

TEST(CodePage, NamesMapToIconv) {
  EXPECT_EQ(IconvName("ANSI_936"), "GB18030");
  EXPECT_EQ(IconvName("ansi_1252"), "CP1252");
  EXPECT_EQ(IconvName("ANSI_932"), "CP932");
  EXPECT_EQ(IconvName("DOS437"), "CP437");
  EXPECT_EQ(IconvName("ISO8859-1"), "ISO-8859-1");
  EXPECT_EQ(IconvName("nonsense"), "CP1252");
}

TEST(CodePage, GbkKeepsLinesAndMarksBadBytes) {
  // "中文" in GBK, a line end, then a lone lead byte at the end.
  std::string gbk = "\xD6\xD0\xCE\xC4\r\nx\xD6";
  EXPECT_EQ(ToUtf8(gbk, "ANSI_936"), "中文\r\nx\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("caf\xE9", "ANSI_1252"), "café");
  EXPECT_EQ(ToUtf8("ascii only", "ANSI_936"), "ascii only");
}

TEST(MText, LineBreaksBecomeParagraphs) {
  EXPECT_EQ(MTextFromPlain("a\nb\r\nc\rd"), "a\\Pb\\Pc\\Pd");
}

}  // namespace
}  // namespace kv::dxf
