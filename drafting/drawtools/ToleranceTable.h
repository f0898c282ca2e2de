#pragma once
// The limits-and-fits table "公差信息": which rows a tolerance-zone code and a size find.
// Shared by every command that turns a zone code into deviations, in any command library;
// it needs nothing but an open connection.
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"

namespace kv::tolerance {

// "Hole" when the code begins with a capital Latin letter (A to Z), else "Shaft".
std::string ZoneKind(std::string_view code);

// The deviations of one zone at one size, as the table holds them (trimmed texts in
// millimetres, e.g. "0.021" and "0").
struct ZoneDeviations {
  std::string upper;
  std::string lower;
};

// The first row (in table order) whose step holds `size` (直径最小值 < size <= 直径最大值),
// whose 公差带名 equals `code` without regard to the case of ASCII letters ("Js7" finds JS7;
// the code is not trimmed, so " H7" finds nothing) and whose 类型 is `kind`. All three travel
// as typed parameters. Nothing when no row matches.
std::optional<ZoneDeviations> LookUpZone(db::Connection& cn, double size, std::string_view code,
                                         std::string_view kind);

}  // namespace kv::tolerance
