#pragma once
// Helpers shared by the reader and the writer.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/cad/Document.h"
#include "platform/dxf/Groups.h"

namespace kv::dxf::detail {

constexpr double kPi = 3.14159265358979323846;
constexpr double kToRad = kPi / 180.0;
constexpr double kToDeg = 180.0 / kPi;

inline bool NameIs(std::string_view a, std::string_view b) { return kv::cad::NamesEqual(a, b); }

// The part of a dimension's "ACAD" xdata that holds its style overrides:
// 1000 "DSTYLE", 1002 "{", (1070 code, value)*, 1002 "}".
bool IsDstyleStart(const kv::cad::XData& x, std::size_t i);

}  // namespace kv::dxf::detail
