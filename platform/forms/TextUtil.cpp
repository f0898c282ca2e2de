#include "platform/forms/TextUtil.h"

#include "platform/vb/Utf8.h"

namespace kv::forms::detail {
namespace {
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

// A stray byte counts as one character rather than swallowing its neighbours.
std::vector<std::string> SplitChars(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t n = vb::DecodeUtf8(text, i, cp);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string EncodeChar(int cp) {
  if (cp < 0) return {};
  return vb::EncodeUtf8(cp > 0x10FFFF ? vb::kReplacementChar : static_cast<char32_t>(cp));
}

int SingleChar(std::string_view text) {
  if (text.empty()) return -1;
  char32_t cp;
  if (vb::DecodeUtf8(text, 0, cp) != text.size() || vb::IsStrayByte(cp)) return -1;
  return static_cast<int>(cp);
}

int CharCount(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    char32_t cp;
    i += vb::DecodeUtf8(text, i, cp);
  }
  return n;
}

size_t ByteOffset(std::string_view text, int index) {
  size_t i = 0;
  for (int k = 0; k < index && i < text.size(); ++k) {
    char32_t cp;
    i += vb::DecodeUtf8(text, i, cp);
  }
  return i;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace kv::forms::detail
