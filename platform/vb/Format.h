#pragma once
// VB's Format: numeric pictures ("0.##", "#.####", "##0.0000", "#,##0.00", "0%", up to three
// ";" sections) and date pictures ("yyyy/mm/dd", "yyyy.mm.dd", "hh:mm:ss", ...).
// Numbers round half away from zero at the last place shown, from their 15-digit decimal
// form, so 2.675 with "0.00" is "2.68" as in VB. Under a "#" integer part a value below 1
// has no digit before the point (".25"), and a point without decimals stays ("2.").
// A negative value that rounds to zero keeps its sign ("-0.00"), as VB writes it.
#include <concepts>
#include <string>
#include <string_view>

#include "platform/vb/Variant.h"

namespace kv::vb {

// An empty picture gives CStr's text. Named formats: "General Number", "Fixed", "Standard",
// "Percent", "General Date", "Short Date", "Long Date", "Long Time", "Short Time".
// A date picture applied to a number reads the number as a date serial.
std::string Format(double value, std::string_view picture = {});
std::string Format(Date value, std::string_view picture = {});
// Strings that read as numbers (CDbl) are formatted as numbers, text that reads as a date
// (IsDate) as a date; other text comes back unchanged, as VB does. Null and Empty give "".
std::string FormatVariant(const Variant& value, std::string_view picture = {});

template <class V>
  requires std::same_as<V, Variant>
std::string Format(const V& value, std::string_view picture = {}) {
  return FormatVariant(value, picture);
}

}  // namespace kv::vb
