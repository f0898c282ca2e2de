#include "host/Setup.h"

#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/setup/DbSetup.h"
#include "host/Paths.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/os/Files.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Programs.h"
#include "platform/registry/Store.h"
#include "platform/vb/Error.h"

namespace kv::host {
namespace fs = std::filesystem;
using registry::Root;

namespace {

constexpr const char* kFolders[] = {"DB", "用户数据", "Demo", "图框/分区", "图框/无分区",
                                    "常用图块", "帮助", "App"};
constexpr const char* kCompany = "某某机械有限公司";

struct Setting {
  const char* key;
  const char* name;
  std::string value;
};

void EnsureValue(registry::Store& store, const Setting& s, std::ostream& out) {
  if (!store.KeyExists(Root::LocalMachine, s.key)) {
    store.CreateKey(Root::LocalMachine, s.key);
    out << "settings: created key [HKEY_LOCAL_MACHINE\\" << s.key << "]\n";
  }
  const registry::Key key = store.OpenKey(Root::LocalMachine, s.key);
  registry::Value existing;
  if (store.TryQueryValue(key, s.name, existing) == registry::Lookup::Found) return;
  store.SetValue(key, s.name, s.value);
  out << "settings: [" << s.key << "] \"" << s.name << "\"=\"" << s.value << "\"\n";
}

// A rebuilt tree may bring a library the list lacks; one already listed stays where it is.
void EnsureLibraries(registry::Store& store, std::ostream& out) {
  const auto built = BuiltLibraries();
  std::string joined;
  for (const auto& n : built) joined += (joined.empty() ? "" : ";") + n;
  const Setting s{kLibrariesKey, kLibrariesValue, joined};
  if (!store.KeyExists(Root::LocalMachine, s.key)) {
    EnsureValue(store, s, out);
    return;
  }
  const registry::Key key = store.OpenKey(Root::LocalMachine, s.key);
  registry::Value existing;
  if (store.TryQueryValue(key, s.name, existing) != registry::Lookup::Found) {
    EnsureValue(store, s, out);
    return;
  }
  std::string list = store.QueryString(key, s.name);
  auto names = com::SplitLibraryList(list);
  bool changed = false;
  for (const auto& n : built) {
    const bool listed = std::any_of(names.begin(), names.end(),
                                    [&](const std::string& m) { return com::NameEquals(m, n); });
    if (listed) continue;
    list += (list.empty() ? "" : ";") + n;
    names.push_back(n);
    changed = true;
    out << "settings: added the library " << n << " to \"" << s.name << "\"\n";
  }
  if (changed) store.SetValue(key, s.name, list);
}

// A program setting names the first installed candidate; an empty one is filled once such a
// program is installed, and a path a person wrote stays.
void EnsurePrograms(registry::Store& store, std::ostream& out) {
  for (const auto& program : registry::ProgramSettings()) {
    std::string found;
    for (const char* candidate : program.candidates)
      if (::access(candidate, X_OK) == 0 && os::FileExists(candidate)) {
        found = candidate;
        break;
      }
    if (!store.KeyExists(Root::LocalMachine, registry::kProgramsKey)) store.CreateKey(Root::LocalMachine, registry::kProgramsKey);
    const registry::Key key = store.OpenKey(Root::LocalMachine, registry::kProgramsKey);
    registry::Value existing;
    const bool present = store.TryQueryValue(key, program.name, existing) == registry::Lookup::Found;
    if (present && !(existing.type == registry::ValueType::String && existing.text.empty() && !found.empty())) continue;
    store.SetValue(key, program.name, found);
    out << "settings: [" << registry::kProgramsKey << "] \"" << program.name << "\"=\"" << found << "\""
        << (found.empty() ? " (no such program is installed: set its absolute path here)" : "") << "\n";
  }
}

void EnsureCredentials(const fs::path& file, std::ostream& out) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    const auto perms = fs::status(file, ec).permissions();
    if ((perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
      if (ec) throw vb::Error(vb::kErrPermissionDenied, "cannot make " + file.string() + " private: " + ec.message());
      out << "credentials: made " << file.string() << " private (mode 0600)\n";
    }
  }
  registry::Credentials creds(file);
  // The local deployment opens its file without a login; the server deployment's login is
  // filled in by whoever runs the server.
  const std::pair<const char*, const char*> entries[] = {
      {"DatabaseUser", "kvcad"}, {"DatabasePassword", ""}, {"LocalDatabasePassword", ""}};
  const bool existed = os::FileExists(file);
  for (const auto& [name, value] : entries) {
    if (existed && creds.Find(name)) continue;
    creds.Set(name, value);
    out << "credentials: " << name << " added to " << file.string() << "\n";
  }
}

void SetupSteps(const fs::path& rootIn, std::ostringstream& out) {
  const fs::path root = fs::absolute(rootIn).lexically_normal();
  const fs::path tree = root / "KvCAD";
  const fs::path data = DataFolder();

  for (const char* name : kFolders) {
    const fs::path dir = tree / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name)));
    if (os::FolderExists(dir)) continue;
    os::MakeFolders(dir);
    out << "created " << dir.string() << "\n";
  }

  // The second host's libraries read their own copy below "ZWCAD路径" (the same root).
  for (const fs::path& dbFile : {tree / "DB" / "KvCAD.db", root / "ZnCAD" / "DB" / "KvCAD.db"}) {
    const bool hadDb = os::FileExists(dbFile);
    const auto report = dbsetup::CreateLocalDatabase(dbFile, data);
    if (!hadDb) out << "created the database " << dbFile.string() << "\n";
    for (const auto& t : report)
      if (!t.skipped && t.rows > 0)
        out << "database " << dbFile.parent_path().parent_path().filename().string() << ": " << t.rows
            << " rows into " << t.table << "\n";
  }

  for (const auto& change : os::InstallShippedFiles(ShippedFolder(), root))
    out << (change.added ? "installed " : "updated ") << (root / change.file).string() << "\n";

  registry::Store store(registry::Store::DefaultPath(root));
  const std::string rootText = root.string();
  const std::vector<Setting> settings = {
      {kProductKey, "用户类型", "个人用户"},
      {kProductKey, "AutoCAD路径", rootText},
      {kProductKey, "分区标记", "Y"},
      {kProductKey, "单位名称", kCompany},
      {kProductKey, "SQLServer服务器IP地址", "127.0.0.1"},
      {kProductKey, kDefaultCodePageValue, "ANSI_936"},
      // The printer structure reports go to; empty is the default printer.
      {kProductKey, "报表打印机", ""},
      {kSecondHostKey, "用户类型", "个人用户"},
      {kSecondHostKey, "ZWCAD路径", rootText},
      {kSecondHostKey, "分区标记", "Y"},
      {kSecondHostKey, "单位名称", kCompany},
      {kSecondHostKey, "SQLServer服务器IP地址", "127.0.0.1"},
      {kProductDataKey, "用户类型", "个人用户"},
      {kProductDataKey, "SQLServer服务器IP地址", "127.0.0.1"},
  };
  for (const auto& s : settings) EnsureValue(store, s, out);
  EnsureLibraries(store, out);
  EnsurePrograms(store, out);
  EnsureCredentials(registry::Credentials::DefaultPath(root), out);
}

}  // namespace

void Setup(const fs::path& rootIn, std::ostream& shown) {
  std::ostringstream out;
  try {
    SetupSteps(rootIn, out);
  } catch (...) {
    shown << out.str();  // what the run changed before it stopped
    throw;
  }
  shown << out.str();
  if (out.str().empty()) shown << "setup: nothing to change\n";
  shown << "setup: install tree at " << (fs::absolute(rootIn).lexically_normal() / "KvCAD").string() << "\n";
}

}  // namespace kv::host
