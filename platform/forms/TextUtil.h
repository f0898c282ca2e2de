#pragma once
// Character-level helpers on UTF-8 text: the edit boxes count, select and type by character,
// as a user sees them, not by byte.
#include <string>
#include <string_view>
#include <vector>

namespace kv::forms::detail {

std::vector<std::string> SplitChars(std::string_view text);
std::string EncodeChar(int codePoint);
// Code point of the only character of text, or -1 when text is not exactly one character
// (a byte that is not UTF-8 is no character).
int SingleChar(std::string_view text);
int CharCount(std::string_view text);
// The byte where character `index` starts (the size for an index at or past the end).
size_t ByteOffset(std::string_view text, int index);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string Trim(std::string_view text);
std::string Lower(std::string_view text);

}  // namespace kv::forms::detail
