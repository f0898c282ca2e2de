#pragma once
// Every database case runs twice: on a fresh SQLite file and in a private schema of the
// PostgreSQL server named by KV_PG_* (skipped, not passed, when that is absent).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace kvtest {

// The connection string of the test server, as KvCAD.SetCn builds it; none without KV_PG_*.
std::optional<std::string> PgConnectionString();

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opens `cn` on a new empty home of `engine`: a new file in `dir`, or a new schema on the
// server (set as search_path). Returns the schema name for PostgreSQL.
std::string OpenFresh(kv::db::Connection& cn, kv::db::Engine engine, const TempDir& dir);
void DropFresh(kv::db::Connection& cn, const std::string& schema);

class DbTest : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;
  kv::db::Engine engine() const { return GetParam(); }
  // All rows of a one-column query as texts.
  std::vector<std::string> Column(const std::string& sql);

  TempDir dir;
  kv::db::Connection cn;
  std::string schema;
};

std::string EngineParamName(const ::testing::TestParamInfo<kv::db::Engine>& info);

#define KV_DB_INSTANTIATE(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                         \
                           ::testing::Values(kv::db::Engine::SQLite,               \
                                             kv::db::Engine::PostgreSQL),          \
                           kvtest::EngineParamName)

}  // namespace kvtest
