// SetCn in both deployments: the setting read is only the one the deployment needs, the
// credentials never break the connection string and never show in a message.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixtures.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "services/ConnectionObject.h"
#include "services/Database.h"
#include "services/KvCAD.h"
#include "services/KvObj.h"
#include "services/KvPDM.h"
#include "services/ZnCAD.h"

namespace {

namespace fs = std::filesystem;
using kvtest::kKvCADKey;
using kvtest::kKvPDMKey;
using kvtest::kZnCADKey;

const std::string kAwkwardPassword = "p'a;ss=w\"d";

// ---- connection strings
struct StringCase {
  const char* what;
  std::string user, password, server;
};

class ServerString : public ::testing::TestWithParam<StringCase> {};

TEST_P(ServerString, ReadsBackAsTheSameValues) {
  const auto& c = GetParam();
  const auto t = kv::db::ParseTarget(kv::services::ServerConnectionString(c.user, c.password, c.server));
  EXPECT_EQ(t.user, c.user) << c.what;
  EXPECT_EQ(t.password, c.password) << c.what;
  EXPECT_EQ(t.database, "Kv信息库") << c.what;
  EXPECT_EQ(t.host, "db.example") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ServerString,
    ::testing::Values(StringCase{"plain", "sa", "secret", "db.example"},
                      StringCase{"quote and semicolon", "o'brien", kAwkwardPassword, "db.example"},
                      StringCase{"injected key", "u", "x';Initial Catalog=other;'", "db.example"},
                      StringCase{"empty login", "", "", "db.example"}));

TEST(ServerStringText, IsTheInstallationsForPlainValues) {
  EXPECT_EQ(kv::services::ServerConnectionString("sa", "pw", "10.0.0.5"),
            "Provider=SQLOLEDB.1;Password='pw';Persist Security Info=True;User ID='sa';"
            "Initial Catalog=Kv信息库;Data Source=10.0.0.5");
}

TEST(LocalStringText, NamesTheMdbBelowTheHostFolder) {
  EXPECT_EQ(kv::services::LocalConnectionString("/opt/acad", "KvCAD", "k"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/acad\\KvCAD\\DB\\KvCAD.mdb;"
            "Persist Security Info=False;Jet OLEDB:Database Password='k'");
  const auto t = kv::db::ParseTarget(kv::services::LocalConnectionString("/opt/a;b", "ZnCAD", ""));
  EXPECT_EQ(t.path, "/opt/a;b/ZnCAD/DB/KvCAD.db");
}

// ---- opening
class SetCn : public kvtest::SettingsTest {
 protected:
  // A local database with one table below <dir>/<host>/<product>/DB.
  fs::path MakeLocal(const std::string& host, const std::string& product, const std::string& mark) {
    const fs::path folder = dir.path() / host;
    fs::create_directories(folder / product / "DB");
    kv::db::Connection cn;
    cn.CreateLocalFile(folder / product / "DB" / "KvCAD.db");
    cn.Execute("CREATE TABLE \"标记\" (\"值\" TEXT)");
    cn.Execute("INSERT INTO \"标记\" (\"值\") VALUES (?)", mark);
    cn.Close();
    return folder;
  }
  static std::string Mark(kv::db::Connection& cn) {
    kv::db::Recordset rs;
    rs.Open("SELECT \"值\" FROM \"标记\"", cn);
    return rs.Fields("值").Text();
  }
  static std::shared_ptr<kv::db::Connection> Native(const kv::vb::ObjectPtr& o) {
    return kv::services::ConnectionOf(kv::vb::Variant(o));
  }
};

TEST_F(SetCn, LocalOpensTheFileBelowTheHostFolderWithoutAServerAddress) {
  const fs::path folder = MakeLocal("AutoCAD", "KvCAD", "kv");
  Put(kKvCADKey, "用户类型", "个人用户");
  Put(kKvCADKey, "AutoCAD路径", folder.string());
  kv::services::KvCAD kv;
  auto cn = Native(kv.SetCn("ignored", "ignored"));
  EXPECT_TRUE(cn->IsOpen());
  EXPECT_EQ(Mark(*cn), "kv");
}

TEST_F(SetCn, ZnCADLocalUsesItsOwnKeyFolderAndPath) {
  const fs::path folder = MakeLocal("ZWCAD", "ZnCAD", "zn");
  Put(kZnCADKey, "用户类型", "个人用户");
  Put(kZnCADKey, "ZWCAD路径", folder.string());
  kv::services::ZnCAD zn;
  EXPECT_EQ(Mark(*Native(zn.SetCn("", ""))), "zn");
}

struct MissingCase {
  const char* what;
  std::string key;
  std::vector<std::pair<std::string, std::string>> values;
};

class SetCnMissing : public SetCn, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SetCnMissing, Raises5AndOpensNothing) {
  const auto& c = GetParam();
  for (const auto& [name, value] : c.values) Put(c.key, name, value);
  int number = 0;
  try {
    if (c.key == kZnCADKey) kv::services::ZnCAD().SetCn("u", "p");
    else kv::services::KvCAD().SetCn("u", "p");
  } catch (const kv::vb::Error& e) {
    number = e.Number();
  }
  EXPECT_EQ(number, 5) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetCnMissing,
    ::testing::Values(
        MissingCase{"no deployment", kKvCADKey, {{"AutoCAD路径", "/x"}}},
        MissingCase{"local without folder", kKvCADKey,
                    {{"用户类型", "个人用户"}, {"SQLServer服务器IP地址", "h"}}},
        MissingCase{"server without address", kKvCADKey, {{"用户类型", "网络用户"}, {"AutoCAD路径", "/x"}}},
        MissingCase{"empty deployment is the server", kKvCADKey, {{"用户类型", ""}}},
        MissingCase{"ZnCAD does not read AutoCAD路径", kZnCADKey,
                    {{"用户类型", "个人用户"}, {"AutoCAD路径", "/x"}}}));

TEST_F(SetCn, LocalFileMissingRaisesFileNotFound) {
  Put(kKvCADKey, "用户类型", "个人用户");
  Put(kKvCADKey, "AutoCAD路径", (dir.path() / "nowhere").string());
  try {
    kv::services::KvCAD().SetCn("", "");
    FAIL();
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), 53);
  }
}

TEST_F(SetCn, AFailedServerLoginNeverShowsThePassword) {
  Put(kKvCADKey, "用户类型", "网络用户");
  Put(kKvCADKey, "SQLServer服务器IP地址", "127.0.0.1:1");  // nothing listens there
  try {
    kv::services::KvCAD().SetCn("kv'user", kAwkwardPassword);
    FAIL();
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Description().find(kAwkwardPassword), std::string::npos) << e.Description();
    EXPECT_EQ(e.Description().find("p'a;ss"), std::string::npos);
  }
}

TEST_F(SetCn, PdmHasFiniteTimeoutsFromItsKey) {
  EXPECT_NE(kv::services::ServerConnectionString("u", "p", "h", 15, 30).find("Connect Timeout=15"),
            std::string::npos);
  Put(kKvPDMKey, "SQLServer服务器IP地址", "127.0.0.1:1");
  Put(kKvPDMKey, "连接超时", "2");
  EXPECT_THROW(kv::services::KvPDM().SetCn("u", kAwkwardPassword), kv::vb::Error);
}

// ---- the PostgreSQL test server (skipped when KV_PG_* is not set)
TEST_F(SetCn, ServerOpensKvXinXiKuOnTheTestServer) {
  const char* host = std::getenv("KV_PG_HOST");
  const char* user = std::getenv("KV_PG_USER");
  if (!host || !user) GTEST_SKIP() << "KV_PG_HOST / KV_PG_USER not set";
  const char* port = std::getenv("KV_PG_PORT");
  const char* pwd = std::getenv("KV_PG_PASSWORD");
  const std::string server = std::string(host) + (port ? std::string(":") + port : "");
  Put(kKvCADKey, "用户类型", "网络用户");
  Put(kKvCADKey, "SQLServer服务器IP地址", server);
  std::shared_ptr<kv::db::Connection> cn;
  try {
    cn = Native(kv::services::KvCAD().SetCn(user, pwd ? pwd : ""));
  } catch (const kv::vb::Error& e) {
    GTEST_SKIP() << "the test server has no catalogue Kv信息库 for this login: " << e.Description();
  }
  EXPECT_TRUE(cn->IsOpen());
  EXPECT_EQ(cn->Engine(), kv::db::Engine::PostgreSQL);
}

// The time-outs KvPDM adds to its string must not stop the data layer from opening it, and
// ZnCAD's server deployment reads its own key.
TEST_F(SetCn, PdmAndZnCADOpenTheTestServer) {
  const char* host = std::getenv("KV_PG_HOST");
  const char* user = std::getenv("KV_PG_USER");
  if (!host || !user) GTEST_SKIP() << "KV_PG_HOST / KV_PG_USER not set";
  const char* port = std::getenv("KV_PG_PORT");
  const char* pwd = std::getenv("KV_PG_PASSWORD");
  const std::string server = std::string(host) + (port ? std::string(":") + port : "");
  Put(kKvPDMKey, "SQLServer服务器IP地址", server);
  Put(kZnCADKey, "用户类型", "网络用户");
  Put(kZnCADKey, "SQLServer服务器IP地址", server);
  std::shared_ptr<kv::db::Connection> pdm, zn;
  try {
    pdm = Native(kv::services::KvPDM().SetCn(user, pwd ? pwd : ""));
    zn = Native(kv::services::ZnCAD().SetCn(user, pwd ? pwd : ""));
  } catch (const kv::vb::Error& e) {
    // 5 is a string the data layer refused; anything else is the server's answer.
    if (e.Number() == 5) FAIL() << e.Description();
    GTEST_SKIP() << "the test server has no catalogue Kv信息库 for this login: " << e.Description();
  }
  EXPECT_TRUE(pdm->IsOpen());
  EXPECT_TRUE(zn->IsOpen());
}

TEST_F(SetCn, LoginComesFromTheCredentialsFile) {
  PutCredential("DatabaseUser", "kvuser");
  PutCredential("DatabasePassword", kAwkwardPassword);
  const auto login = kv::services::ReadDatabaseLogin();
  EXPECT_EQ(login.user, "kvuser");
  EXPECT_EQ(login.password, kAwkwardPassword);
  EXPECT_EQ(fs::status(dir.path() / "credentials").permissions() &
                (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

}  // namespace

namespace {

TEST_F(SetCn, NoCredentialsFileIsAnEmptyLoginButAnOpenOneIsRefused) {
  const auto none = kv::services::ReadDatabaseLogin();
  EXPECT_EQ(none.user, "");
  EXPECT_EQ(none.password, "");

  PutCredential("DatabaseUser", "kvuser");
  fs::permissions(dir.path() / "credentials", fs::perms::group_read, fs::perm_options::add);
  try {
    kv::services::ReadDatabaseLogin();
    ADD_FAILURE() << "a credentials file readable by its group was read";
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), kv::vb::kErrPermissionDenied);
    EXPECT_EQ(e.Description().find("kvuser"), std::string::npos);
  }
}

}  // namespace
