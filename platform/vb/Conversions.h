#pragma once
// VB's conversion rules, in one place: every command converts dialog text and table values
// through these, so rounding and failure are the same everywhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::vb {

// CInt / CLng: round half to even; outside the type's range raises 6 (Overflow).
int16_t CInt(double value);
int32_t CLng(double value);
// Text forms: leading/trailing blanks allowed, a sign, decimals, an exponent; anything else
// raises 13 (Type mismatch). Empty text raises 13 as well.
int16_t CInt(std::string_view text);
int32_t CLng(std::string_view text);
double CDbl(std::string_view text);
// Strict numeric test that CDbl shares: true exactly when CDbl(text) would succeed.
bool IsNumeric(std::string_view text);
// Parses like CDbl but returns nothing instead of raising.
std::optional<double> ParseNumber(std::string_view text);
// Val: reads the longest numeric prefix (blanks inside are skipped, as VB does); 0 if none.
double Val(std::string_view text);
// CStr of a double: the shortest text that reads back as the same value at 15 significant
// digits, "0.5" not ".5", "-3", no exponent for ordinary drawing values.
// Exponent form ("1E+15", "1.5E-11") only outside 1e-10 .. 1e15.
std::string CStr(double value);
std::string CStr(int64_t value);
std::string CStr(int32_t value);
std::string CStr(bool value);  // "True" / "False"
inline std::string CStr(const char* text) { return text; }
inline std::string CStr(std::string_view text) { return std::string(text); }

// Str: CStr with a leading blank for values not below zero, as VB prints numbers.
std::string Str(double value);

// CBool of text: "True"/"False" in any case, or a number (non-zero is True); else 13.
bool CBool(std::string_view text);
inline bool CBool(double value) { return value != 0; }

// Fix truncates toward zero, Int rounds down (Int(-2.5) is -3).
double Fix(double value);
double Int(double value);
int Sgn(double value);
// VB's Round: half to even at the given number of decimals (0..22), judged on the 15-digit
// decimal form of the value, so Round(2.5) is 2, Round(0.125, 2) is 0.12; raises 5 for
// decimals outside 0..22.
double Round(double value, int decimals = 0);

}  // namespace kv::vb
