#pragma once
// Where the host finds its data sources and command libraries, and the settings it writes.
#include <filesystem>
#include <string>
#include <vector>

namespace kv::host {

inline constexpr const char* kProductKey = "SoftWare\\Kv工作室\\KvCAD\\2008";
inline constexpr const char* kSecondHostKey = "SoftWare\\Kv工作室\\ZnCAD\\2008";
inline constexpr const char* kProductDataKey = "SoftWare\\Kv工作室\\KvPDM\\2008";
inline constexpr const char* kLibrariesKey = "SoftWare\\Kv工作室\\KvCAD\\2008\\Libraries";
inline constexpr const char* kLibrariesValue = "Load";
inline constexpr const char* kSystemClass = "KvCADLib03.System";
// The shared-services library: its classes serve the command libraries and are no commands.
inline constexpr const char* kSharedServices = "KvDLL";
// Below kProductKey: the code page of old drawings that name none ("ANSI_936").
inline constexpr const char* kDefaultCodePageValue = "默认代码页";

std::filesystem::path ExecutableFolder();

// KVCAD_DATA_DIR, else <exe>/../share/kvcad/data, else the sources' data folder; the first
// holding KvCAD.SQL. Raises 53 naming what was tried.
std::filesystem::path DataFolder();

// KVCAD_SHIPPED_DIR, else <exe>/../share/kvcad/shipped, else this build tree's generated files;
// the first that is a folder. Raises 53 naming what was tried.
std::filesystem::path ShippedFolder();

// The command libraries this build makes, in load order ("KvDLL", "KvCADLib01", ...).
std::vector<std::string> BuiltLibraries();

// A library name of the settings list as a file: a path as it is; a bare name searched in
// KVCAD_LIBRARY_PATH (':' separated), <root>/KvCAD/App, the executable's folder,
// <exe>/../lib/kvcad and the build tree, the first that exists; else the name for the loader.
std::filesystem::path FindLibrary(const std::string& name, const std::filesystem::path& root);

}  // namespace kv::host
