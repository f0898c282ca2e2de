#include "host/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "host/BuildPaths.h"
#include "platform/com/Registry.h"
#include "platform/vb/Error.h"

namespace kv::host {
namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

fs::path DataFolder() {
  std::vector<fs::path> tried;
  if (const char* env = std::getenv("KVCAD_DATA_DIR"); env && *env) tried.emplace_back(env);
  if (const fs::path exe = ExecutableFolder(); !exe.empty())
    tried.push_back(exe.parent_path() / "share" / "kvcad" / "data");
  tried.emplace_back(build::kSourceDataDir);
  std::string names;
  for (const auto& dir : tried) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "KvCAD.SQL", ec)) return dir;
    names += (names.empty() ? "" : ", ") + dir.string();
  }
  throw vb::Error(vb::kErrFileNotFound,
                  "no data folder with KvCAD.SQL found (tried " + names + "; set KVCAD_DATA_DIR)");
}

fs::path ShippedFolder() {
  std::vector<fs::path> tried;
  if (const char* env = std::getenv("KVCAD_SHIPPED_DIR"); env && *env) tried.emplace_back(env);
  if (const fs::path exe = ExecutableFolder(); !exe.empty())
    tried.push_back(exe.parent_path() / "share" / "kvcad" / "shipped");
  tried.emplace_back(build::kShippedDir);
  std::string names;
  for (const auto& dir : tried) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return dir;
    names += (names.empty() ? "" : ", ") + dir.string();
  }
  throw vb::Error(vb::kErrFileNotFound,
                  "no shipped files found (tried " + names + "; set KVCAD_SHIPPED_DIR)");
}

std::vector<std::string> BuiltLibraries() {
  return {build::kLibraryNames.begin(), build::kLibraryNames.end()};
}

fs::path FindLibrary(const std::string& name, const fs::path& root) {
  if (name.find('/') != std::string::npos) return com::ResolveLibrary(name, {});
  const std::string file = com::ResolveLibrary(name, {}).string();
  std::vector<fs::path> dirs;
  if (const char* env = std::getenv("KVCAD_LIBRARY_PATH"); env && *env) {
    std::string list = env;
    size_t start = 0;
    while (start <= list.size()) {
      const size_t colon = list.find(':', start);
      const std::string item = list.substr(start, colon == std::string::npos ? colon : colon - start);
      if (!item.empty()) dirs.emplace_back(item);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  if (!root.empty()) dirs.push_back(root / "KvCAD" / "App");
  if (const fs::path exe = ExecutableFolder(); !exe.empty()) {
    dirs.push_back(exe);
    dirs.push_back(exe.parent_path() / "lib" / "kvcad");
  }
  for (const char* dir : build::kLibraryDirs) dirs.emplace_back(dir);
  for (const auto& dir : dirs) {
    std::error_code ec;
    if (fs::is_regular_file(dir / file, ec)) return dir / file;
  }
  return file;
}

}  // namespace kv::host
