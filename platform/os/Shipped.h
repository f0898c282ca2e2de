#pragma once
// Files shipped with the program (frames, common blocks, templates, help, pictures): generators
// in tools/ write them at build time into a folder laid out like the install root, and the
// install step copies them into the tree. Commands name them as the Windows program did, below
// the CAD folder with Windows separators and file kinds; InstalledFile maps such a name to the
// file that is really installed.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv::os {

// The Linux form of a shipped file's name: "\" becomes "/", and the Windows file kinds become
// the ones shipped here (".dwg" -> ".dxf", ".xls" -> ".xlsx", ".mdb" -> ".db", ".chm" ->
// ".html", compared without regard to case). Other names come back as they are.
std::filesystem::path InstalledName(std::string_view windowsPath);

// InstalledName of `hostPath` (typically Application.Path + "\KvCAD\图框\分区\A3.dwg"); raises
// 53 naming the file and the fix ("run kvcad setup") when it is not installed, 75 when the
// name leaves the tree through "..".
std::filesystem::path InstalledFile(std::string_view hostPath);

struct ShippedChange {
  std::filesystem::path file;  // relative to the root
  bool added = false;          // else updated
};

// Copies every file below `shippedFolder` to the same place below `root` when it is missing
// there or differs, each file atomically, and returns what changed in path order. Files the
// user owns are never shipped over: a shipped file below "KvCAD/用户数据", or one named like the
// settings, the credentials or a local database, raises 5 before anything is copied.
std::vector<ShippedChange> InstallShippedFiles(const std::filesystem::path& shippedFolder,
                                               const std::filesystem::path& root);

}  // namespace kv::os
