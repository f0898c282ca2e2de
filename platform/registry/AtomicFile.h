#pragma once
// Whole-file reads and writes for the settings files: a write goes to a temporary file in the
// same folder and is renamed over the old one, so a reader sees the old or the new file and
// never a part of one.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::registry::detail {

// Nothing when the file does not exist; other failures raise (70 permission, 75 access).
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& file);
// The rest of an open file; file names it in a failure.
std::string ReadOpenFile(int fd, const std::filesystem::path& file);

// Raises 61 (disk full), 70 (permission) or 75 with the path and the system's reason; on any
// failure the old file is untouched and no temporary file is left behind. A symbolic link is
// kept and its target replaced.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view content, mode_t mode);

}  // namespace kv::registry::detail
