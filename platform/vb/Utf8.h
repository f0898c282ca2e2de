#pragma once
// One UTF-8 codec for all the text code. Only well-formed sequences decode (no overlong forms,
// no surrogates, nothing past U+10FFFF); any other byte is a character of one byte, and the
// caller chooses what it stands for: kept as a stray byte, so text passes through unaltered,
// or replaced by U+FFFD, where the result must be clean UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::vb {

enum class Utf8Invalid { Keep, Replace };

// A kept stray byte b decodes as kStrayByteBase + b: apart from every real code point.
inline constexpr char32_t kStrayByteBase = 0x110000;
inline constexpr char32_t kReplacementChar = 0xFFFD;

constexpr bool IsStrayByte(char32_t cp) {
  return cp >= kStrayByteBase && cp < kStrayByteBase + 0x100;
}

// Length (2 to 4) of the well-formed multi-byte sequence at s[i], 1 for ASCII, 0 when the
// byte starts no well-formed sequence.
std::size_t Utf8Length(std::string_view s, std::size_t i);

// Decodes the character at s[i] (i < s.size()) into cp and returns its length in bytes.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp,
                       Utf8Invalid invalid = Utf8Invalid::Keep);

// Appends cp. A kept stray byte goes back as the byte it was; a surrogate or a value past
// U+10FFFF becomes U+FFFD, so the output is never malformed by the encoder itself.
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(char32_t cp);

bool IsValidUtf8(std::string_view s);
// Every byte that starts no well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

}  // namespace kv::vb
