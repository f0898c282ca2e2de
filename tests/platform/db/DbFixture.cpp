#include "DbFixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace kvtest {
namespace fs = std::filesystem;

std::optional<std::string> PgConnectionString() {
  const char* host = std::getenv("KV_PG_HOST");
  if (!host || !*host) return std::nullopt;
  auto env = [](const char* k, const char* d) {
    const char* v = std::getenv(k);
    return std::string(v && *v ? v : d);
  };
  auto quote = [](std::string v) {
    std::string out = "'";
    for (char c : v) {
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  };
  return "Provider=SQLOLEDB.1;Password=" + quote(env("KV_PG_PASSWORD", "")) +
         ";Persist Security Info=True;User ID=" + quote(env("KV_PG_USER", "kvtest")) +
         ";Initial Catalog=" + env("KV_PG_DB", "kvtest") + ";Data Source=" + host + "," +
         env("KV_PG_PORT", "5432");
}

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "kvdb-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string OpenFresh(kv::db::Connection& cn, kv::db::Engine engine, const TempDir& dir) {
  if (engine == kv::db::Engine::SQLite) {
    cn.CreateLocalFile(dir.path() / "KvCAD.db");
    return {};
  }
  static std::atomic<int> counter{0};
  std::random_device rd;
  const std::string schema = "kvt_" + std::to_string(::getpid()) + "_" +
                             std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
  cn.Open(*PgConnectionString());
  cn.Execute("CREATE SCHEMA \"" + schema + "\"");
  cn.Execute("SET search_path TO \"" + schema + "\"");
  return schema;
}

void DropFresh(kv::db::Connection& cn, const std::string& schema) {
  if (schema.empty() || !cn.IsOpen()) return;
  if (cn.InTransaction()) cn.RollbackTrans();
  cn.Execute("DROP SCHEMA \"" + schema + "\" CASCADE");
}

void DbTest::SetUp() {
  if (engine() == kv::db::Engine::PostgreSQL && !PgConnectionString())
    GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  schema = OpenFresh(cn, engine(), dir);
}

void DbTest::TearDown() {
  try {
    DropFresh(cn, schema);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "dropping the test schema: " << e.what();
  }
  cn.Close();
}

std::vector<std::string> DbTest::Column(const std::string& sql) {
  kv::db::Recordset rs;
  rs.Open(sql, cn);
  std::vector<std::string> out;
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
  return out;
}

std::string EngineParamName(const ::testing::TestParamInfo<kv::db::Engine>& info) {
  return info.param == kv::db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace kvtest
