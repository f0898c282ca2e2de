#include "platform/vb/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv::vb;

namespace {

struct DecodeCase {
  const char* name;
  std::string text;
  std::vector<char32_t> kept;      // what each character decodes to with Keep
  std::vector<char32_t> replaced;  // and with Replace
};

std::vector<char32_t> DecodeAll(const std::string& s, Utf8Invalid invalid) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t n = DecodeUtf8(s, i, cp, invalid);
    EXPECT_GE(n, 1u);
    i += n;
    out.push_back(cp);
  }
  return out;
}

constexpr char32_t Stray(unsigned char b) { return kStrayByteBase + b; }
constexpr char32_t R = kReplacementChar;

TEST(Utf8, DecodesWellFormedAndMarksEveryOtherByteAlone) {
  const std::vector<DecodeCase> cases = {
      {"ascii", "GB5782", {'G', 'B', '5', '7', '8', '2'}, {'G', 'B', '5', '7', '8', '2'}},
      {"two to four bytes", "\xC3\xA9\xE8\x9E\xBA\xF0\x9F\x94\xA9", {0xE9, 0x87BA, 0x1F529},
       {0xE9, 0x87BA, 0x1F529}},
      {"edges of the ranges", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x80, 0xFFFF, 0x10FFFF},
       {0x80, 0xFFFF, 0x10FFFF}},
      {"lone continuation", "a\x80" "b", {'a', Stray(0x80), 'b'}, {'a', R, 'b'}},
      {"cut short, neighbour kept", "\xE4\xB8" "a", {Stray(0xE4), Stray(0xB8), 'a'}, {R, R, 'a'}},
      {"overlong", "\xC0\xAF", {Stray(0xC0), Stray(0xAF)}, {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {Stray(0xE0), Stray(0x80), Stray(0xAF)}, {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {Stray(0xED), Stray(0xA0), Stray(0x80)}, {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {Stray(0xF4), Stray(0x90), Stray(0x80), Stray(0x80)},
       {R, R, R, R}},
      {"never a lead byte", "\xFF", {Stray(0xFF)}, {R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAll(c.text, Utf8Invalid::Keep), c.kept);
    EXPECT_EQ(DecodeAll(c.text, Utf8Invalid::Replace), c.replaced);
    std::string back;
    for (char32_t cp : c.kept) AppendUtf8(back, cp);
    EXPECT_EQ(back, c.text) << "kept stray bytes go back unaltered";
    EXPECT_EQ(IsValidUtf8(c.text), c.kept == c.replaced);
    std::string clean;
    for (char32_t cp : c.replaced) AppendUtf8(clean, cp);
    EXPECT_EQ(ValidUtf8(c.text), clean);
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text)));
  }
}

TEST(Utf8, EncoderNeverWritesMalformedText) {
  const struct {
    char32_t cp;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x87BA, "\xE8\x9E\xBA"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110100, "\xEF\xBF\xBD"},
      {0x200000, "\xEF\xBF\xBD"},
      {Stray(0xB8), "\xB8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    EXPECT_EQ(EncodeUtf8(c.cp), c.bytes);
  }
}

}  // namespace
