#include "serverconfig/FrmSQLServer.h"

#include <algorithm>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "data/setup/DbSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Files.h"
#include "platform/vb/Error.h"
#include "serverconfig/FrmFolder.h"
#include "serverconfig/TableScript.h"

namespace SrvPrep {

namespace db = kv::db;
namespace forms = kv::forms;
namespace fs = std::filesystem;
namespace vb = kv::vb;

namespace {

constexpr const char* kMaintenanceDatabase = "postgres";
constexpr const char* kDatabase = "Kv信息库";
constexpr const char* kTablespace = "KvPDM_DATA";
constexpr const char* kFeedback = "反馈信息";
constexpr const char* kFailure = "出错信息";

SetupOutcome g_lastOutcome = SetupOutcome::None;

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A connection-string value: quoted, the quote doubled, so nothing typed can end it.
std::string Quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The administrator's connection: built as a connection string with every value quoted, then
// given the TLS mode for the server, which a connection string cannot carry.
db::ConnectionTarget Target(const std::string& address, const char* database,
                            const std::string& user, const std::string& password) {
  std::string text = "Provider=SQLOLEDB.1;Data Source=" + Quoted(address) +
                     ";Initial Catalog=" + Quoted(database) + ";User ID=" + Quoted(user) +
                     ";Password=" + Quoted(password);
  struct Wipe {
    std::string& s;
    ~Wipe() { s.assign(s.size(), '\0'); }
  } wipe{text};
  db::ConnectionTarget t = db::ParseTarget(text);
  t.sslMode = db::TlsModeFor(t.host);
  return t;
}

bool OnThisMachine(const std::string& address) {
  try {
    return db::IsLocalServer(Target(address, kMaintenanceDatabase, "-", "").host);
  } catch (const vb::Error&) {
    return false;  // an address that cannot be read fails when the connection opens
  }
}

bool DatabaseExists(db::Connection& admin) {
  db::Recordset rs;
  rs.Open("SELECT 1 AS found FROM pg_database WHERE datname = ?", admin, kDatabase);
  return !rs.Eof();
}

std::optional<std::string> TablespaceLocation(db::Connection& admin) {
  db::Recordset rs;
  rs.Open("SELECT pg_tablespace_location(oid) AS location FROM pg_tablespace WHERE spcname = ?",
          admin, kTablespace);
  if (rs.Eof()) return std::nullopt;
  return rs.Fields("location").Text();
}

// A folder as the server keeps it: no "." parts, no doubled or trailing "/".
std::string Canonical(const std::string& folder) {
  std::string s = fs::path(folder).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool AlreadySetUp(db::Connection& cn, const TableScript& script) {
  if (script.tables.empty()) return false;
  for (const auto& table : script.tables)
    if (!cn.TableExists(table)) return false;
  return true;
}

// Drops what this run created, the database before its tablespace; says what stayed behind.
std::string DropCreated(db::Connection& admin, bool database, bool tablespace) {
  std::string left;
  const auto drop = [&](const std::string& sql, const std::string& what) {
    try {
      admin.Execute(sql);
    } catch (const vb::Error& e) {
      left += "\n本次创建的" + what + "未能删除：" + e.Description();
    }
  };
  if (database) drop("DROP DATABASE " + db::Dialect::Quote(kDatabase), std::string("数据库“") + kDatabase + "”");
  if (tablespace) drop("DROP TABLESPACE " + db::Dialect::Quote(kTablespace), std::string("表空间“") + kTablespace + "”");
  return left;
}

}  // namespace

SetupOutcome LastOutcome() { return g_lastOutcome; }

FrmSQLServer::FrmSQLServer() : FormOf("FrmSQLServer") {
  CmdBrowse.Click = [] { FrmFolder::Instance().Show(forms::Modal); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdExit.Click = [this] { Unload(); };
}

void FrmSQLServer::Design() {
  SetCaption("SQL Server服务器设置");
  LblIP.SetCaption("数据库服务器IP");
  LblUser.SetCaption("数据库管理员");
  LblPwd.SetCaption("数据库管理员密码");
  LblDir.SetCaption("KvCAD数据库目录");
  TxtPwd.SetPasswordChar("*");
  CmdBrowse.SetCaption("浏览...");
  CmdAct.SetCaption("确定");
  CmdExit.SetCaption("退出");
  SetTabOrder({&TxtIP, &TxtUser, &TxtPwd, &TxtSQLServerDir, &CmdBrowse, &CmdAct, &CmdExit});
}

void FrmSQLServer::Form_Load() {
  const char* role = std::getenv("PGUSER");
  TxtUser.SetText(role && *role ? role : "postgres");
}

void FrmSQLServer::CmdAct_Click() {
  g_lastOutcome = SetupOutcome::Failed;
  const std::string address = Trim(TxtIP.Text());
  const std::string user = TxtUser.Text();
  const std::string folder = TxtSQLServerDir.Text();
  if (address.empty() || user.empty() || folder.empty()) {
    forms::MsgBox("数据库服务器IP地址、管理员密码或KvPDM数据库目录输入有误！", forms::vbCritical, kFeedback);
    return;
  }
  // Only a folder on this machine can be looked for here; a remote server checks its own.
  if (!IsUsableFolderText(folder) || (OnThisMachine(address) && !kv::os::FolderExists(folder))) {
    forms::MsgBox("数据库目录输入有误！", forms::vbCritical, kFeedback);
    return;
  }
  std::optional<std::string> failure;
  bool already = false;
  try {
    already = SetUpServer(address, user, TxtPwd.Text(), folder);
  } catch (const vb::Error& e) {
    failure = e.Description();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure) {
    forms::MsgBox(*failure, forms::vbCritical, kFailure);
    return;
  }
  g_lastOutcome = SetupOutcome::SetUp;
  if (already)
    forms::MsgBox(std::string("服务器上的数据库“") + kDatabase + "”已经设置好了，本次没有作任何改动。",
                  forms::vbInformation, kFeedback);
  else
    forms::MsgBox("SQLServer服务器已成功完成设置！", forms::vbOKOnly, kFeedback);
}

bool FrmSQLServer::SetUpServer(const std::string& address, const std::string& user,
                               const std::string& password, const std::string& folder) {
  // Everything the run reads is read before the server is touched.
  const fs::path support = SupportFolder();
  const TableScript script = ReadTableScript(support / "KvCAD.SQL");
  const fs::path seed = support / "seed";
  if (!kv::os::FolderExists(seed))
    throw vb::Error(vb::kErrPathNotFound, "找不到种子数据文件夹：" + seed.string());

  db::Connection admin;
  admin.Open(Target(address, kMaintenanceDatabase, user, password));
  bool madeDatabase = false, madeTablespace = false;
  try {
    // Neither can run inside a transaction, so they come first and only when missing; a
    // failure later drops them again.
    if (!DatabaseExists(admin)) {
      if (const auto location = TablespaceLocation(admin)) {
        if (Canonical(*location) != Canonical(folder))
          throw vb::Error(vb::kErrInvalidCall,
                          std::string("服务器上的表空间“") + kTablespace + "”已经建在目录“" + *location +
                              "”中，不是所填的目录。请填写该目录，或先删除这个表空间。");
      } else {
        admin.Execute("CREATE TABLESPACE " + db::Dialect::Quote(kTablespace) + " LOCATION " +
                      admin.QuoteLiteral(folder));
        madeTablespace = true;
      }
      // Text compares by code point, in indexes too, as the data layer sorts it.
      admin.Execute("CREATE DATABASE " + db::Dialect::Quote(kDatabase) + " TABLESPACE " +
                    db::Dialect::Quote(kTablespace) +
                    " ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0");
      madeDatabase = true;
    }
    db::Connection cn;
    cn.Open(Target(address, kDatabase, user, password));
    if (AlreadySetUp(cn, script)) {
      // Tables seeded after the catalogue was set up, or emptied since, get their rows;
      // nothing else changes, and a catalogue whose tables all hold rows stays as it was.
      db::Transaction t(cn);
      const auto report = kv::dbsetup::LoadSeedInTransaction(cn, seed);
      t.Commit();
      return std::none_of(report.begin(), report.end(),
                          [](const kv::dbsetup::TableLoad& load) { return !load.skipped && load.rows > 0; });
    }
    db::Transaction t(cn);
    Creat_Table(cn, script);
    kv::dbsetup::LoadSeedInTransaction(cn, seed);
    t.Commit();
    return false;
  } catch (...) {
    const std::string left = DropCreated(admin, madeDatabase, madeTablespace);
    try {
      throw;
    } catch (const vb::Error& e) {
      throw vb::Error(e.Number(), e.Description() + left);
    } catch (const std::exception& e) {
      throw vb::Error(vb::kErrAutomation, e.what() + left);
    }
  }
}

void FrmSQLServer::Creat_Table(db::Connection& cn, const TableScript& script) {
  int number = 0;
  for (const auto& batch : script.batches) {
    ++number;
    // A batch may hold several statements; the server takes them one at a time.
    for (const auto& statement : db::SplitStatements(batch)) {
      try {
        cn.Execute(statement);
      } catch (const vb::Error& e) {
        throw vb::Error(e.Number(), "KvCAD.SQL 第 " + std::to_string(number) + " 批：" + e.Description());
      }
    }
  }
}

}  // namespace SrvPrep
