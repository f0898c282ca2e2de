#include "platform/os/Shipped.h"

#include <algorithm>
#include <system_error>

#include "platform/os/Files.h"
#include "platform/vb/Error.h"

namespace kv::os {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Files a person or the system keeps in the tree, which no shipped file may replace.
bool BelongsToTheUser(const fs::path& relative) {
  const std::vector<fs::path> parts(relative.begin(), relative.end());
  const std::string name = Lower(relative.filename().string());
  if (name == "kvcad.reg" || name == "credentials") return true;
  if (parts.size() >= 2 && parts[1] == "用户数据") return true;
  return parts.size() == 3 && parts[1] == "DB" && name == "kvcad.db";
}

}  // namespace

fs::path InstalledName(std::string_view windowsPath) {
  std::string text(windowsPath);
  std::replace(text.begin(), text.end(), '\\', '/');
  static const std::pair<const char*, const char*> kinds[] = {
      {".dwg", ".dxf"}, {".xls", ".xlsx"}, {".mdb", ".db"}, {".chm", ".html"}};
  const std::string lower = Lower(text);
  for (const auto& [from, to] : kinds) {
    const size_t n = std::char_traits<char>::length(from);
    if (lower.size() > n && lower.compare(lower.size() - n, n, from) == 0 && lower[lower.size() - n - 1] != '/')
      return text.substr(0, text.size() - n) + to;
  }
  return text;
}

fs::path InstalledFile(std::string_view hostPath) {
  const fs::path file = InstalledName(hostPath);
  for (const auto& part : file)
    if (part == "..") kv::vb::Raise(75, "the file name \"" + std::string(hostPath) + "\" leaves the install tree");
  if (!FileExists(file))
    kv::vb::Raise(kv::vb::kErrFileNotFound, "the shipped file \"" + file.string() +
                                                "\" is not installed (run: kvcad setup)");
  return file;
}

std::vector<ShippedChange> InstallShippedFiles(const fs::path& shippedFolder, const fs::path& root) {
  if (!FolderExists(shippedFolder))
    kv::vb::Raise(kv::vb::kErrPathNotFound, "no shipped files at \"" + shippedFolder.string() + "\"");
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(shippedFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path relative = it->path().lexically_relative(shippedFolder);
    if (relative.filename().string().front() == '.') continue;  // a generator's stamp or temporary
    if (BelongsToTheUser(relative))
      kv::vb::Raise(kv::vb::kErrInvalidCall,
                    "the shipped file \"" + relative.string() + "\" would replace the user's own file");
    files.push_back(relative);
  }
  if (ec) kv::vb::Raise(75, "cannot read the shipped files at \"" + shippedFolder.string() + "\": " + ec.message());
  std::sort(files.begin(), files.end());

  std::vector<ShippedChange> changes;
  for (const auto& relative : files) {
    const fs::path target = root / relative;
    const std::string bytes = ReadFile(shippedFolder / relative);
    const bool exists = FileExists(target);
    if (exists && ReadFile(target) == bytes) continue;
    MakeFolders(target.parent_path());
    WriteFileAtomic(target, bytes);
    changes.push_back({relative, !exists});
  }
  return changes;
}

}  // namespace kv::os
