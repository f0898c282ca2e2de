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
std::string CStr(double value);
std::string CStr(int64_t value);

}  // namespace kv::vb
