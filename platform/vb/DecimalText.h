#pragma once
// Internal: the decimal digits of a double as VB sees them (15 significant digits), and
// rounding on those digits, shared by Format and Round.
#include <string>

namespace kv::vb::detail {

struct DecimalText {
  std::string intDigits;   // no leading zeros; empty for a value below 1
  std::string fracDigits;  // digits after the point
};

enum class RoundMode { HalfAwayFromZero, HalfEven };

// Digits of |value|, which must be finite.
DecimalText ToDecimal(double value);
// Leaves exactly `decimals` fraction digits, rounding the dropped ones.
void RoundDecimal(DecimalText& d, int decimals, RoundMode mode);
double FromDecimal(const DecimalText& d, bool negative);

}  // namespace kv::vb::detail
