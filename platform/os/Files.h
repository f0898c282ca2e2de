#pragma once
// File helpers with the system's rules: names typed by users are bare names, and every file
// we write appears whole or not at all.
#include <filesystem>
#include <string>
#include <string_view>

namespace kv::os {

// A bare file name typed or stored by a user: not empty, at most 200 bytes, no "/" or "\",
// not "." or "..", not starting with ".", no control characters or NUL. Returns the name,
// else raises kv::vb::Error 5 saying what is wrong with it.
std::string SafeFileName(std::string_view name);

// Writes `bytes` through a ReplacementFile (Replace.h), so on any failure the old file is
// untouched and no temporary stays; raises kv::vb::Error (76 the folder does not exist, 70
// permission denied, 61 disk full, 75 a write-protected target or other failures) naming the
// file and the system's reason. A replaced file keeps its mode; a link keeps pointing at it.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole file; raises 53 when it does not exist, 75 when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

bool FileExists(const std::filesystem::path& path);    // a regular file (after symlinks)
bool FolderExists(const std::filesystem::path& path);  // a directory (after symlinks)
// Creates the folder and its parents; raises 75 naming the folder when it cannot.
void MakeFolders(const std::filesystem::path& path);

}  // namespace kv::os
