#pragma once
// VB's text functions on UTF-8: positions and lengths count characters (code points), not
// bytes, so "螺栓GB5782" has Len 8 as it had in VB. Positions are 1-based as in VB; a bad
// start or length raises 5 (Invalid procedure call or argument) as VB does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Utf8.h"

namespace kv::vb {

inline constexpr std::string_view vbCrLf = "\r\n";
inline constexpr std::string_view vbCr = "\r";
inline constexpr std::string_view vbLf = "\n";
inline constexpr std::string_view vbTab = "\t";
inline constexpr std::string_view vbNullString = "";

// Binary compares code points; Text ignores the case of ASCII letters.
enum class CompareMethod { Binary = 0, Text = 1 };

int32_t Len(std::string_view s);
std::string Left(std::string_view s, int32_t length);
std::string Right(std::string_view s, int32_t length);
std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t length);

// Position of the first `find` in `s` at or after `start`, 0 when absent. An empty `find`
// gives `start` (when start <= Len + 1), as VB does.
int32_t InStr(std::string_view s, std::string_view find);
int32_t InStr(int32_t start, std::string_view s, std::string_view find,
              CompareMethod compare = CompareMethod::Binary);
// Position of the last `find` that ends at or before `start` (-1: from the end).
int32_t InStrRev(std::string_view s, std::string_view find, int32_t start = -1,
                 CompareMethod compare = CompareMethod::Binary);

// Spaces only (U+0020), as VB trims; tabs and full-width blanks stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// ASCII letters only; Chinese and full-width text is unchanged.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// VB's Replace: the result starts at `start` (the text before it is dropped, as VB does);
// count -1 replaces all. An empty `find` returns the text from `start` unchanged.
std::string Replace(std::string_view s, std::string_view find, std::string_view with,
                    int32_t start = 1, int32_t count = -1,
                    CompareMethod compare = CompareMethod::Binary);

// Split of "" is an empty list; an empty delimiter gives the whole text as one item.
// limit -1 splits all; otherwise the last item holds the rest.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ",
                               int32_t limit = -1, CompareMethod compare = CompareMethod::Binary);
std::string Join(const std::vector<std::string>& items, std::string_view delimiter = " ");

// -1, 0 or 1. Binary orders by code point (UTF-8 byte order is the same order).
int StrComp(std::string_view a, std::string_view b, CompareMethod compare = CompareMethod::Binary);

std::string Space(int32_t count);
// String(n, ch): the first character of `ch` repeated; an empty `ch` raises 5.
std::string String(int32_t count, std::string_view ch);
std::string String(int32_t count, char32_t ch);
std::string StrReverse(std::string_view s);

// Asc: code of the first character (code point; ASCII as VB). Empty text raises 5.
int32_t Asc(std::string_view s);
int32_t AscW(std::string_view s);
// Chr/ChrW: the character of a code point; outside Unicode raises 5.
std::string Chr(int32_t code);
std::string ChrW(int32_t code);

// VB's Like: * any text, ? one character, # one digit, [abc] [a-z] [!abc] one of/none of.
// Binary compare (case matters), as in a module without Option Compare Text.
// A malformed pattern (an unclosed "[") raises 93 (Invalid pattern string).
bool Like(std::string_view text, std::string_view pattern);

// Characters of a text and back; a stray byte survives the round trip (see Utf8.h).
std::vector<char32_t> ToCodePoints(std::string_view s);
std::string FromCodePoints(const std::vector<char32_t>& cps);

}  // namespace kv::vb
