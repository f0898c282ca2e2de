#pragma once
// The database a part library's commands open in a test: the local file of the personal
// installation, or, once the installation is turned into a server one, the test server's
// catalogue "Kv信息库" loaded afresh.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "tests/tools/PartCommands.h"
#include "tests/tools/ServerCatalogue.h"

namespace kv::testing {

// Makes the installation below `root` a server one on the test server (settings and the
// credentials file of UseLocalInstallation), its catalogue loaded afresh, and removes the
// local file `dbFile`, so nothing can read it; nothing without a test server.
inline std::unique_ptr<kvtest::ServerCatalogue> UseServerInstallation(const std::filesystem::path& root,
                                                                      const std::filesystem::path& dbFile) {
  const auto login = kvtest::ServerCatalogue::FromEnvironment();
  if (!login) return nullptr;
  auto server = std::make_unique<kvtest::ServerCatalogue>(*login, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  kv::registry::Store settings(root / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kKvCADSettingsKey);
  settings.SetValue(key, "用户类型", "网络用户");
  settings.SetValue(key, "SQLServer服务器IP地址", login->Server());
  kv::registry::Credentials credentials(root / "credentials");
  credentials.Set("DatabaseUser", login->user);
  credentials.Set("DatabasePassword", login->password);
  std::filesystem::remove(dbFile);
  return server;
}

// A statement on the database the commands open: the catalogue when there is one, else the file.
inline void ExecOn(kvtest::ServerCatalogue* server, const std::filesystem::path& dbFile, const std::string& sql) {
  if (server) {
    server->Connection().Execute(sql);
    return;
  }
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  cn.Execute(sql);
}

// The first column of every row `sql` selects there, as texts.
inline std::vector<std::string> QueryOn(kvtest::ServerCatalogue* server, const std::filesystem::path& dbFile,
                                        const std::string& sql, const kv::db::Params& params = {}) {
  kv::db::Connection local;
  if (!server) local.OpenLocalFile(dbFile);
  kv::db::Recordset rs;
  rs.OpenParams(sql, server ? server->Connection() : local, params);
  std::vector<std::string> out;
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
  return out;
}

}  // namespace kv::testing
