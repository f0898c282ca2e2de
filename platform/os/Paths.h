#pragma once
// The install tree: <root>/KvCAD/{DB, 用户数据, Demo, 图框, 常用图块, 帮助, App}.
// The root is, in this order: the one given to SetInstallRoot (the host's --root), the
// environment variable KVCAD_ROOT, else $XDG_DATA_HOME/kvcad (~/.local/share/kvcad).
#include <filesystem>
#include <string_view>

namespace kv::os {

enum class InstallFolder { DB, UserData, Demo, Frames, Blocks, Help, App };

// The folder's name in the tree ("DB", "用户数据", "Demo", "图框", "常用图块", "帮助", "App").
std::string_view FolderName(InstallFolder folder);

void SetInstallRoot(const std::filesystem::path& root);
void ClearInstallRoot();  // back to KVCAD_ROOT or the default
std::filesystem::path InstallRoot();
std::filesystem::path KvCADFolder();  // <root>/KvCAD
std::filesystem::path InstallPath(InstallFolder folder);
// A file directly inside an install folder; the name must pass SafeFileName (else error 5).
std::filesystem::path InstallPath(InstallFolder folder, std::string_view fileName);
std::filesystem::path UserDataFolder();  // <root>/KvCAD/用户数据

}  // namespace kv::os
