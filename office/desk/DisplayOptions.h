#pragma once
// The two display options in the settings store, under the KvCAD key (opened, never created):
// "分区标记" (frames with zone marks) and "存盘时全屏显示" (zoom to the extents before a save).
// Each is read as the system reads it, through a buffer of 10 bytes cut at the first zero.
#include <optional>
#include <string>

namespace KvCADLib03::desktools {

inline constexpr const char* kZoneMarkOption = "分区标记";
inline constexpr const char* kZoomOnSaveOption = "存盘时全屏显示";

// Whether the KvCAD key is there.
bool OptionsKeyExists();
// The value, or nothing when it cannot be read: the key or the value missing, a value that is
// not text, or one of 10 GBK bytes or more.
std::optional<std::string> ReadOption(const char* name);
// Writes into the existing key; false when the key is missing (nothing is created). A store
// that cannot be written raises.
bool WriteOption(const char* name, const std::string& value);

}  // namespace KvCADLib03::desktools
