#include "platform/os/Paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/os/Files.h"
#include "platform/vb/Error.h"

namespace kv::os {
namespace {

std::mutex gRootMutex;
std::optional<std::filesystem::path> gRoot;

}  // namespace

std::string_view FolderName(InstallFolder folder) {
  switch (folder) {
    case InstallFolder::DB: return "DB";
    case InstallFolder::UserData: return "用户数据";
    case InstallFolder::Demo: return "Demo";
    case InstallFolder::Frames: return "图框";
    case InstallFolder::Blocks: return "常用图块";
    case InstallFolder::Help: return "帮助";
    case InstallFolder::App: return "App";
  }
  kv::vb::Raise(kv::vb::kErrInvalidCall, "unknown install folder");
}

void SetInstallRoot(const std::filesystem::path& root) {
  if (root.empty()) kv::vb::Raise(kv::vb::kErrInvalidCall, "the install root is empty");
  std::lock_guard lock(gRootMutex);
  gRoot = std::filesystem::absolute(root).lexically_normal();
}

void ClearInstallRoot() {
  std::lock_guard lock(gRootMutex);
  gRoot.reset();
}

std::filesystem::path InstallRoot() {
  {
    std::lock_guard lock(gRootMutex);
    if (gRoot) return *gRoot;
  }
  if (const char* env = std::getenv("KVCAD_ROOT"); env && *env)
    return std::filesystem::absolute(env).lexically_normal();
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kvcad";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "kvcad";
  kv::vb::Raise(kv::vb::kErrPathNotFound, "no install root: set KVCAD_ROOT or give --root");
}

std::filesystem::path KvCADFolder() { return InstallRoot() / "KvCAD"; }

std::filesystem::path InstallPath(InstallFolder folder) {
  return KvCADFolder() / std::filesystem::path(std::string(FolderName(folder)));
}

std::filesystem::path InstallPath(InstallFolder folder, std::string_view fileName) {
  return InstallPath(folder) / std::filesystem::path(SafeFileName(fileName));
}

std::filesystem::path UserDataFolder() { return InstallPath(InstallFolder::UserData); }

}  // namespace kv::os
