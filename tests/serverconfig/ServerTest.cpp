// SrvPrep as an administrator runs it, against a PostgreSQL cluster of its own that checks
// passwords (KV_PGADMIN_*: KV_PG_AUTH=scram-sha-256 scripts/pg start DIR): the catalogue it
// makes, what a failed run leaves (nothing), the logins it takes, and the command libraries
// working on the catalogue afterwards.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EnvVar.h"
#include "HostRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"

namespace {
namespace fs = std::filesystem;
using kv::db::Connection;
using kv::db::Recordset;
using kvtest::RunResult;

constexpr const char* kDatabase = "Kv信息库";
constexpr const char* kSuccess = "msgbox: [反馈信息] SQLServer服务器已成功完成设置！ {ok} -> ok";
constexpr const char* kAlready = "已经设置好了，本次没有作任何改动";
const char* const kRoles[] = {"kv_srvprep_lib", "kv_srvprep_plain", "kv_srvprep_reader"};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Quoted(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = Env("KV_PGADMIN_HOST");
    if (host_.empty()) GTEST_SKIP() << "no password-checking PostgreSQL cluster (KV_PGADMIN_HOST is not set)";
    port_ = Env("KV_PGADMIN_PORT");
    user_ = Env("KV_PGADMIN_USER");
    password_ = Env("KV_PGADMIN_PASSWORD");
    Clean();
  }
  void TearDown() override {
    if (!host_.empty()) Clean();
  }

  std::string Address() const { return host_ + "," + port_; }

  std::unique_ptr<Connection> Connect(const std::string& database) const {
    auto cn = std::make_unique<Connection>();
    cn->Open("Provider=SQLOLEDB.1;Password=" + Quoted(password_) + ";User ID=" + Quoted(user_) +
             ";Initial Catalog=" + Quoted(database) + ";Data Source=" + Address());
    return cn;
  }

  // What an earlier run may have left: the catalogue, its tablespace, the roles of the tests.
  void Clean() const {
    auto cn = Connect("postgres");
    cn->Execute(std::string("DROP DATABASE IF EXISTS \"") + kDatabase + "\" WITH (FORCE)");
    cn->Execute("DROP TABLESPACE IF EXISTS \"KvPDM_DATA\"");
    for (const char* role : kRoles) cn->Execute(std::string("DROP ROLE IF EXISTS ") + role);
  }

  bool DatabaseExists() const {
    Recordset rs;
    rs.Open("SELECT 1 FROM pg_database WHERE datname = ?", *Connect("postgres"), kDatabase);
    return !rs.Eof();
  }
  std::optional<std::string> TablespaceLocation() const {
    Recordset rs;
    rs.Open("SELECT pg_tablespace_location(oid) AS l FROM pg_tablespace WHERE spcname = 'KvPDM_DATA'",
            *Connect("postgres"));
    if (rs.Eof()) return std::nullopt;
    return rs.Fields("l").Text();
  }
  std::vector<std::string> Tables() const {
    std::vector<std::string> out;
    auto cn = Connect(kDatabase);
    Recordset rs;
    rs.Open("SELECT table_name::text AS t FROM information_schema.tables WHERE table_schema = 'public' "
            "ORDER BY 1",
            *cn);
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields("t").Text());
    return out;
  }

  // An empty folder below the test's own, as the server's account owns it.
  fs::path DataFolder(const std::string& name) const {
    const fs::path dir = tmp_.path / name;
    fs::create_directories(dir);
    const passwd* pg = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    if (pg) {
      EXPECT_EQ(::chown(dir.c_str(), pg->pw_uid, pg->pw_gid), 0);
    }
    return dir;
  }
  static bool Empty(const fs::path& dir) { return fs::is_empty(dir); }

  // A copy of the program beside a Support folder of its own: `script` and these seed files.
  fs::path ProgramWith(const std::string& script, const std::map<std::string, std::string>& seed = {}) {
    const fs::path dir = tmp_.path / ("program" + std::to_string(++programs_));
    fs::create_directories(dir / "Support" / "seed");
    fs::copy_file(SRVPREP_EXE, dir / "SrvPrep");
    kvtest::WriteText(dir / "Support" / "KvCAD.SQL", script);
    for (const auto& [name, text] : seed) kvtest::WriteText(dir / "Support" / "seed" / name, text);
    return dir / "SrvPrep";
  }

  // The lines that set the server up, once the menu has opened the form.
  std::string SetUpLines(const fs::path& folder, const std::optional<std::string>& user = {},
                         const std::optional<std::string>& password = {}) const {
    std::string s = "menu MnuSQLServer\nset TxtIP " + Address() + "\n";
    if (user) s += "set TxtUser " + *user + "\n";
    const std::string pw = password.value_or(password_);
    s += pw.empty() ? "set TxtPwd\n" : "set TxtPwd " + pw + "\n";
    return s + "set TxtSQLServerDir " + folder.string() + "\nclick CmdAct\nanswer ok\n";
  }

  RunResult Run(const std::string& script, const fs::path& program = SRVPREP_EXE) {
    const fs::path file = tmp_.path / ("run" + std::to_string(++runs_) + ".kvs");
    kvtest::WriteText(file, script);
    return kvtest::Spawn(program.string(), {"--script", file.string()});
  }

  std::string host_, port_, user_, password_;
  kvtest::TempDir tmp_;
  int programs_ = 0, runs_ = 0;
};

std::map<std::string, long> RowCounts(Connection& cn, const std::vector<std::string>& tables) {
  std::map<std::string, long> out;
  for (const auto& t : tables) {
    Recordset rs;
    rs.Open("SELECT count(*) AS n FROM " + kv::db::Dialect::Quote(t), cn);
    out[t] = rs.Fields("n").Long();
  }
  return out;
}

// The whole road: a fresh catalogue in a folder named with blanks and Chinese characters,
// holding what the local database holds; a second run that changes nothing; then the
// libraries of a server installation drawing a bolt from it.
TEST_F(ServerTest, SetsUpTheCatalogueTheLibrariesThenWorkOn) {
  const RunResult setup = kvtest::Kvcad({"setup", "--root", (tmp_.path / "root").string()});
  ASSERT_EQ(setup.code, 0) << setup.err;
  const fs::path root = tmp_.path / "root";
  const fs::path folder = DataFolder("服务器 数据/KvPDM 库");

  const RunResult first = Run(SetUpLines(folder) + "click CmdExit\nmenu MnuExit\n");
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_TRUE(Has(first.out, kSuccess)) << first.out;
  EXPECT_EQ(TablespaceLocation(), folder.string());
  {
    auto admin = Connect("postgres");
    Recordset rs;
    rs.Open("SELECT datcollate::text AS c, pg_encoding_to_char(encoding)::text AS e, t.spcname::text AS s "
            "FROM pg_database d JOIN pg_tablespace t ON t.oid = d.dattablespace WHERE datname = ?",
            *admin, kDatabase);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("c").Text(), "C");
    EXPECT_EQ(rs.Fields("e").Text(), "UTF8");
    EXPECT_EQ(rs.Fields("s").Text(), "KvPDM_DATA");
  }

  // Every table of the local database, with as many rows.
  Connection local;
  local.OpenLocalFile(root / "KvCAD" / "DB" / "KvCAD.db");
  std::vector<std::string> localTables;
  {
    Recordset rs;
    rs.Open("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", local);
    for (; !rs.Eof(); rs.MoveNext()) localTables.push_back(rs.Fields("name").Text());
  }
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  ASSERT_EQ(sorted(Tables()), sorted(localTables));
  const auto counts = RowCounts(*Connect(kDatabase), localTables);
  EXPECT_EQ(counts, RowCounts(local, localTables));
  EXPECT_GT(counts.at("GB5782_5783"), 0);
  local.Close();

  const RunResult second = Run(SetUpLines(folder));
  EXPECT_EQ(second.code, 0) << second.out << second.err;
  EXPECT_TRUE(Has(second.out, kAlready)) << second.out;
  EXPECT_EQ(RowCounts(*Connect(kDatabase), localTables), counts);

  // The libraries' login role gets its rights as docs/install.md says.
  {
    auto admin = Connect("postgres");
    admin->Execute("CREATE ROLE kv_srvprep_lib LOGIN PASSWORD 'Lib-pw;7'");
    admin->Execute(std::string("GRANT CONNECT ON DATABASE \"") + kDatabase + "\" TO kv_srvprep_lib");
    auto cat = Connect(kDatabase);
    cat->Execute("GRANT USAGE ON SCHEMA public TO kv_srvprep_lib");
    cat->Execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO kv_srvprep_lib");
    cat->Execute("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO kv_srvprep_lib");
  }
  // A server installation: no local database to fall back on.
  kv::registry::Store settings(root / "KvCAD" / "kvcad.reg");
  const auto key = settings.OpenKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
  settings.SetValue(key, "用户类型", "网络用户");
  settings.SetValue(key, "SQLServer服务器IP地址", Address());
  kv::registry::Credentials creds(root / "KvCAD" / "credentials");
  creds.Set("DatabaseUser", "kv_srvprep_lib");
  creds.Set("DatabasePassword", "Lib-pw;7");
  fs::remove(root / "KvCAD" / "DB" / "KvCAD.db");

  const std::string bolt = "command Bolt.GB5782\ndialog FrmGB5782\nchoose CboDia 12\nclick CmdOK\npoint 150,100\n";
  kvtest::WriteText(tmp_.path / "bolt.kvs", bolt);
  const fs::path ran = tmp_.path / "ran.dxf";
  const RunResult run = kvtest::Kvcad(
      {"run", "--root", root.string(), "--script", (tmp_.path / "bolt.kvs").string(), "--out", ran.string()});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const fs::path shelled = tmp_.path / "shell.dxf";
  const RunResult shell = kvtest::KvcadFed(
      {"shell", "--root", root.string()},
      "Bolt.GB5782\nchoose CboDia 16\nclick CmdOK\n150,100\nsaveas " + shelled.string() + "\nquit\n");
  ASSERT_EQ(shell.code, 0) << shell.out << shell.err;
  for (const fs::path& dxf : {ran, shelled}) {
    const auto facts = kvtest::EzdxfFacts(dxf);
    EXPECT_EQ(kvtest::Fact(facts, "audit_errors"), 0) << dxf;
    EXPECT_EQ(kvtest::Fact(facts, "modelspace.INSERT"), 1) << dxf;
    bool bolt = false;
    for (const auto& f : facts) bolt = bolt || (f.rfind("block.GB5782", 0) == 0 && Has(f, ".LINE="));
    EXPECT_TRUE(bolt) << dxf;
  }
}

// The batch rule on a real server: only a line that is exactly GO separates, a trailing batch
// runs, and a run the server rejects leaves neither the catalogue nor its tablespace.
TEST_F(ServerTest, ScriptsRunBatchByBatchOrNotAtAll) {
  const struct {
    const char* what;
    const char* script;
    bool ok;
  } cases[] = {
      {"GO with blanks around", "CREATE TABLE t1 (x int)\n \t GO  \nCREATE TABLE t2 (x int)\nGO\n", true},
      {"no GO at the end", "CREATE TABLE t1 (x int)\nGO\nCREATE TABLE t2 (x int)", true},
      {"go", "CREATE TABLE t1 (x int)\ngo\nCREATE TABLE t2 (x int)\nGO\n", false},
      {"Go", "CREATE TABLE t1 (x int)\nGo\nCREATE TABLE t2 (x int)\nGO\n", false},
      {"GO;", "CREATE TABLE t1 (x int)\nGO;\nCREATE TABLE t2 (x int)\nGO\n", false},
  };
  for (const auto& c : cases) {
    const fs::path folder = DataFolder(std::string("batches ") + c.what);
    const RunResult r = Run(SetUpLines(folder), ProgramWith(c.script));
    EXPECT_EQ(r.code, c.ok ? 0 : 1) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(Has(r.out, kSuccess), c.ok) << c.what << "\n" << r.out;
    EXPECT_EQ(Has(r.out, "[出错信息] KvCAD.SQL 第 1 批："), !c.ok) << c.what << "\n" << r.out;
    EXPECT_EQ(DatabaseExists(), c.ok) << c.what;
    EXPECT_EQ(TablespaceLocation().has_value(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(Tables(), (std::vector<std::string>{"t1", "t2"})) << c.what;
    } else {
      EXPECT_TRUE(Empty(folder)) << c.what;
    }
    Clean();
  }
}

// A batch the server rejects takes every earlier batch with it, in a new catalogue and in one
// that was there (empty) before; once the cause is gone the same run succeeds, and a further
// one changes nothing and says so.
TEST_F(ServerTest, RejectedRunLeavesNothingAndCanSimplyRunAgain) {
  const std::string script =
      "CREATE TABLE t1 (x int)\nGO\nINSERT INTO t1 VALUES (1)\nGO\nGRANT SELECT ON t1 TO kv_srvprep_reader\nGO\n";
  for (const bool existed : {false, true}) {
    const std::string what = existed ? "catalogue there before" : "new catalogue";
    if (existed) Connect("postgres")->Execute(std::string("CREATE DATABASE \"") + kDatabase + "\"");
    const fs::path folder = DataFolder("again " + what);
    const fs::path program = ProgramWith(script);
    const RunResult rejected = Run(SetUpLines(folder), program);
    EXPECT_EQ(rejected.code, 1) << what << rejected.out;
    EXPECT_TRUE(Has(rejected.out, "[出错信息] KvCAD.SQL 第 3 批：")) << rejected.out;
    EXPECT_TRUE(Has(rejected.out, "kv_srvprep_reader")) << rejected.out;
    EXPECT_EQ(DatabaseExists(), existed) << what;
    if (existed) {
      EXPECT_TRUE(Tables().empty()) << what;
    }
    EXPECT_FALSE(TablespaceLocation()) << what;

    Connect("postgres")->Execute("CREATE ROLE kv_srvprep_reader");
    const RunResult again = Run(SetUpLines(folder), program);
    EXPECT_EQ(again.code, 0) << what << again.out;
    EXPECT_TRUE(Has(again.out, kSuccess)) << again.out;
    EXPECT_EQ(RowCounts(*Connect(kDatabase), {"t1"}).at("t1"), 1) << what;
    const RunResult third = Run(SetUpLines(folder), program);
    EXPECT_EQ(third.code, 0) << what << third.out;
    EXPECT_TRUE(Has(third.out, kAlready)) << third.out;
    EXPECT_EQ(RowCounts(*Connect(kDatabase), {"t1"}).at("t1"), 1) << what;
    Clean();
  }
}

// A catalogue holding only some of the tables gets the others and the rows of its empty
// tables; rows already there stay as they are.
TEST_F(ServerTest, PartlySetUpCatalogueGetsWhatItLacks) {
  {
    Connect("postgres")->Execute(std::string("CREATE DATABASE \"") + kDatabase + "\"");
    auto cat = Connect(kDatabase);
    cat->Execute("CREATE TABLE t1 (x int)");
    cat->Execute("INSERT INTO t1 VALUES (7)");
  }
  const fs::path program = ProgramWith("CREATE TABLE IF NOT EXISTS t1 (x int)\nGO\nCREATE TABLE IF NOT EXISTS t2 (y text)\nGO\n",
                                       {{"t1.csv", "x\n1\n2\n"}, {"t2.csv", "y\n甲\n乙\n"}});
  const RunResult r = Run(SetUpLines(DataFolder("partly")), program);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, kSuccess)) << r.out;
  EXPECT_EQ(Tables(), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(RowCounts(*Connect(kDatabase), {"t1", "t2"}), (std::map<std::string, long>{{"t1", 1}, {"t2", 2}}));
  EXPECT_FALSE(TablespaceLocation());  // the catalogue was there: nothing new made for it
}

// A catalogue set up before a table was seeded (or whose seeded table was emptied) gets that
// table's rows on the next run, and says it set the server up; rows elsewhere stay.
TEST_F(ServerTest, SetUpCatalogueGetsTheRowsOfItsEmptySeededTables) {
  const fs::path program = ProgramWith("CREATE TABLE IF NOT EXISTS t1 (x int)\nGO\nCREATE TABLE IF NOT EXISTS t2 (y text)\nGO\n",
                                       {{"t1.csv", "x\n1\n2\n"}, {"t2.csv", "y\n甲\n乙\n"}});
  const fs::path folder = DataFolder("emptied");
  ASSERT_EQ(Run(SetUpLines(folder), program).code, 0);
  {
    auto cat = Connect(kDatabase);
    cat->Execute("DELETE FROM t2");
    cat->Execute("INSERT INTO t1 VALUES (9)");
  }
  const RunResult refilled = Run(SetUpLines(folder), program);
  EXPECT_EQ(refilled.code, 0) << refilled.out << refilled.err;
  EXPECT_TRUE(Has(refilled.out, kSuccess)) << refilled.out;
  EXPECT_EQ(RowCounts(*Connect(kDatabase), {"t1", "t2"}), (std::map<std::string, long>{{"t1", 3}, {"t2", 2}}));
  const RunResult again = Run(SetUpLines(folder), program);
  EXPECT_TRUE(Has(again.out, kAlready)) << again.out;
  EXPECT_EQ(RowCounts(*Connect(kDatabase), {"t1", "t2"}), (std::map<std::string, long>{{"t1", 3}, {"t2", 2}}));
}

// A tablespace that is there already is used where it lies and never dropped by a run that
// did not make it; one in another folder than the one typed is refused, naming its folder.
TEST_F(ServerTest, ExistingTablespaceIsUsedOnlyWhereItLies) {
  const fs::path there = DataFolder("表空间 已有"), other = DataFolder("other");
  const fs::path program = ProgramWith("CREATE TABLE t1 (x int)\nGO\n");
  for (const bool same : {false, true}) {
    Connect("postgres")->Execute("CREATE TABLESPACE \"KvPDM_DATA\" LOCATION '" + there.string() + "'");
    const RunResult r = Run(SetUpLines(same ? fs::path(there.string() + "/") : other), program);
    EXPECT_EQ(r.code, same ? 0 : 1) << r.out;
    EXPECT_EQ(Has(r.out, kSuccess), same) << r.out;
    EXPECT_EQ(Has(r.out, "[出错信息] 服务器上的表空间“KvPDM_DATA”已经建在目录“" + there.string() + "”中"), !same) << r.out;
    EXPECT_EQ(DatabaseExists(), same);
    EXPECT_EQ(TablespaceLocation(), there.string());
    EXPECT_TRUE(Empty(other));
    Clean();
  }
}

// Logins: a wrong password is the server's refusal, never shown again; an empty one lets
// libpq find the password file; a role that is no superuser cannot make the tablespace.
TEST_F(ServerTest, LoginsAreTheServersToRefuse) {
  const fs::path pgpass = tmp_.path / "pgpass";
  kvtest::WriteText(pgpass, host_ + ":" + port_ + ":*:" + user_ + ":" + password_ + "\n");
  fs::permissions(pgpass, fs::perms::owner_read | fs::perms::owner_write);
  Connect("postgres")->Execute("CREATE ROLE kv_srvprep_plain LOGIN CREATEDB PASSWORD 'Plain-pw9'");
  const struct {
    const char* what;
    std::optional<std::string> user, password, passfile;
    const char* shown;  // in the one message box
  } cases[] = {
      {"wrong password", {}, std::string("Wrong'Pw;x9"), {}, "password authentication failed"},
      {"no password, none in a file", {}, std::string(), (tmp_.path / "none").string(), "password"},
      {"no password, the password file", {}, std::string(), pgpass.string(), "SQLServer服务器已成功完成设置！"},
      {"no superuser", std::string("kv_srvprep_plain"), std::string("Plain-pw9"), {}, "permission denied to create tablespace"},
  };
  for (const auto& c : cases) {
    kvtest::EnvVar file("PGPASSFILE", c.passfile);
    kvtest::EnvVar inline_("PGPASSWORD", std::nullopt);
    const fs::path folder = DataFolder(std::string("login ") + c.what);
    const RunResult r = Run(SetUpLines(folder, c.user, c.password), ProgramWith("CREATE TABLE t1 (x int)\nGO\n"));
    const bool ok = Has(c.shown, "成功");
    EXPECT_EQ(r.code, ok ? 0 : 1) << c.what << "\n" << r.out << r.err;
    EXPECT_TRUE(Has(r.out, c.shown)) << c.what << "\n" << r.out;
    if (!ok) {
      EXPECT_TRUE(Has(r.out, "msgbox: [出错信息] ")) << c.what;
    }
    EXPECT_EQ(DatabaseExists(), ok) << c.what;
    EXPECT_EQ(TablespaceLocation().has_value(), ok) << c.what;
    // The password only ever shows as "(hidden)"; the connection text never.
    const std::string all = r.out + r.err;
    if (c.password && !c.password->empty()) {
      EXPECT_FALSE(Has(all, *c.password)) << all;
      EXPECT_TRUE(Has(r.out, "action: FrmSQLServer: set TxtPwd (hidden)")) << r.out;
    }
    EXPECT_FALSE(Has(all, password_)) << all;
    for (const char* part : {"Provider=", "Password=", "password=", "host=", "sslmode"})
      EXPECT_FALSE(Has(all, part)) << part << "\n" << all;
    Clean();
    Connect("postgres")->Execute("CREATE ROLE kv_srvprep_plain LOGIN CREATEDB PASSWORD 'Plain-pw9'");
  }
}

// A person at the terminal: the menu, the boxes, the password typed unseen, the folder picker
// (確定 before a pick is refused), the set-up, then 退出 and the menu's 退出.
TEST_F(ServerTest, AdministratorAtTheTerminal) {
  const fs::path folder = DataFolder("终端");
  const std::string input = "help\nmenu MnuSQLServer\nset TxtIP " + Address() + "\nset TxtPwd\n" + password_ +
                            "\nclick CmdBrowse\nclick CmdAct\n\nset FolderTview " + folder.string() +
                            "\nclick CmdAct\nclick CmdAct\n\nclick CmdExit\nforms\nmenu MnuExit\n";
  const fs::path file = tmp_.path / "typed";
  kvtest::WriteText(file, input);
  const RunResult r = kvtest::Spawn(ProgramWith("CREATE TABLE t1 (x int)\nGO\n").string(), {}, &input);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "--- [反馈信息] ---\n请先完成目录选择工作，操作被中断！")) << r.out;
  EXPECT_TRUE(Has(r.out, "--- [反馈信息] ---\nSQLServer服务器已成功完成设置！")) << r.out;
  EXPECT_TRUE(Has(r.out, "TxtSQLServerDir TextBox       \"" + folder.string() + "\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "TxtPwd        TextBox       \"" + std::string(password_.size(), '*') + "\"")) << r.out;
  EXPECT_FALSE(Has(r.out + r.err, password_)) << r.out;
  EXPECT_EQ(TablespaceLocation(), folder.string());
  EXPECT_EQ(Tables(), std::vector<std::string>{"t1"});
}

TEST(Program, TakesOnlyTheScriptArgument) {
  kvtest::TempDir t;
  kvtest::WriteText(t.path / "after.kvs", "menu MnuExit\nmenu MnuSQLServer\n");
  kvtest::WriteText(t.path / "stray.kvs", "answer ok\n");
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--help"}, "usage: SrvPrep [--script FILE]"},
      {{"--script"}, "usage: SrvPrep [--script FILE]"},
      {{"--script", (t.path / "none.kvs").string()}, "none.kvs"},
      {{"--script", (t.path / "after.kvs").string(), "x"}, "usage"},
      {{"--script", (t.path / "after.kvs").string()}, "after.kvs line 2: no window is open for \"menu MnuSQLServer\""},
      {{"--script", (t.path / "stray.kvs").string()}, "stray.kvs line 1: \"answer ok\" is no window action"},
  };
  for (const auto& c : cases) {
    const RunResult r = kvtest::Spawn(SRVPREP_EXE, c.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_TRUE(Has(r.err, c.err)) << r.err;
  }
}

}  // namespace
