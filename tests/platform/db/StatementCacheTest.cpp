// Statements kept prepared between calls must answer exactly as fresh ones would: after new
// parameters, after failures, after schema changes here or on another connection, and when
// more statements run than the connection keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"

using kv::db::Connection;
using kv::db::Engine;
using kv::db::Recordset;
using kv::vb::VarType;
using kv::vb::Variant;

namespace {

int ErrorNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const kv::vb::Error& e) {
    return e.Number();
  }
  return 0;
}

std::vector<std::string> Texts(Recordset& rs, const char* field) {
  std::vector<std::string> out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(field).Text());
  return out;
}

class StatementCacheTest : public kvtest::DbTest {
 protected:
  void SetUp() override {
    kvtest::DbTest::SetUp();
    if (IsSkipped()) return;
    cn.Execute("CREATE TABLE t (\"序\" INTEGER PRIMARY KEY, k TEXT, d DOUBLE PRECISION)");
    const struct {
      int seq;
      const char* k;
      double d;
    } rows[] = {{1, "GB5782", 10}, {2, "GB5782", 12.5}, {3, "GB5783", 10}, {4, "螺母", 0.25}};
    for (const auto& r : rows) cn.Execute("INSERT INTO t VALUES (?, ?, ?)", r.seq, r.k, r.d);
  }

  // A second connection on the same tables.
  void OpenOther(Connection& other) {
    if (engine() == Engine::SQLite) {
      other.OpenLocalFile(dir.path() / "KvCAD.db");
    } else {
      other.Open(*kvtest::PgConnectionString());
      other.Execute("SET search_path TO \"" + schema + "\"");
    }
  }
};
KV_DB_INSTANTIATE(StatementCacheTest);

TEST_P(StatementCacheTest, SameStatementWithOtherParameters) {
  const char* sql = "SELECT \"序\" FROM t WHERE k = ? OR d = ? ORDER BY \"序\"";
  // Alternating values and value types, so a kept statement is reused and rebound each time.
  const struct {
    Variant k, d;
    std::vector<std::string> expect;
  } cases[] = {
      {Variant(std::string("GB5782")), Variant(-1.0), {"1", "2"}},
      {Variant(std::string("none")), Variant(10.0), {"1", "3"}},
      {Variant(std::string("none")), Variant(12.5), {"2"}},
      {Variant(std::string("螺母")), Variant(int32_t{10}), {"1", "3", "4"}},
      {Variant(kv::vb::Null{}), Variant(0.25), {"4"}},
      {Variant(std::string("GB5783")), Variant(kv::vb::Null{}), {"3"}},
      {Variant(std::string("GB5782")), Variant(-1.0), {"1", "2"}},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      Recordset rs;
      rs.Open(sql, cn, c.k, c.d);
      EXPECT_EQ(Texts(rs, "序"), c.expect) << c.k.AsString() << " round " << round;
    }
  }
  EXPECT_LE(cn.PreparedStatementCount(), 6u);
}

TEST_P(StatementCacheTest, FieldTypesAreTheSameWhenReused) {
  cn.Execute("INSERT INTO t VALUES (?, ?, ?)", 5, nullptr, nullptr);
  const struct {
    int seq;
    VarType seqType, kType, dType;
  } cases[] = {
      {1, VarType::Long, VarType::String, VarType::Double},
      {5, VarType::Long, VarType::Null, VarType::Null},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      Recordset rs;
      rs.Open("SELECT \"序\", k, d FROM t WHERE \"序\" = ?", cn, c.seq);
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(rs.Fields("序").Value().Type(), c.seqType) << c.seq << " round " << round;
      EXPECT_EQ(rs.Fields("k").Value().Type(), c.kType) << c.seq << " round " << round;
      EXPECT_EQ(rs.Fields("d").Value().Type(), c.dType) << c.seq << " round " << round;
    }
  }
}

TEST_P(StatementCacheTest, AFailedStatementLeavesTheCacheUsable) {
  const char* insert = "INSERT INTO t VALUES (?, ?, ?)";
  EXPECT_EQ(ErrorNumber([&] { cn.Execute(insert, 1, "duplicate key", 1.5); }), 440);
  EXPECT_EQ(cn.Execute(insert, 6, "after", 1.5), 1);
  // The same inside a transaction, which PostgreSQL aborts on the first error.
  EXPECT_EQ(ErrorNumber([&] {
              kv::db::Transaction tr(cn);
              cn.Execute(insert, 7, "rolled back", 1.5);
              cn.Execute(insert, 1, "duplicate key", 1.5);
              tr.Commit();
            }),
            440);
  EXPECT_EQ(cn.Execute(insert, 8, "after the rollback", 1.5), 1);
  Recordset rs;
  rs.Open("SELECT k FROM t WHERE d = ? ORDER BY \"序\"", cn, 1.5);
  EXPECT_EQ(Texts(rs, "k"), (std::vector<std::string>{"after", "after the rollback"}));
  // A query that fails on one value and not on another.
  const char* division = "SELECT 10 / ? AS q FROM t WHERE \"序\" = 1";
  if (engine() == Engine::PostgreSQL) {
    EXPECT_EQ(ErrorNumber([&] { Recordset r; r.Open(division, cn, 0); }), 440);
  }
  Recordset q;
  q.Open(division, cn, 5);
  EXPECT_EQ(q.Fields("q").Long(), 2);
}

TEST_P(StatementCacheTest, DdlThenTheSameSelect) {
  const char* all = "SELECT * FROM t WHERE \"序\" = ?";
  Recordset rs;
  rs.Open(all, cn, 1);
  EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"序", "k", "d"}));
  EXPECT_GT(cn.PreparedStatementCount(), 0u);

  cn.Execute("ALTER TABLE t ADD COLUMN note TEXT");
  EXPECT_EQ(cn.PreparedStatementCount(), 0u);
  cn.Execute("UPDATE t SET note = ? WHERE \"序\" = ?", "加注", 1);
  rs.Open(all, cn, 1);
  EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"序", "k", "d", "note"}));
  EXPECT_EQ(rs.Fields("note").Text(), "加注");

  // Same name, other columns and types.
  cn.Execute("DROP TABLE t");
  cn.Execute("CREATE TABLE t (\"序\" TEXT, w INTEGER)");
  cn.Execute("INSERT INTO t VALUES (?, ?)", "1", 7);
  rs.Open(all, cn, "1");
  EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"序", "w"}));
  EXPECT_EQ(rs.Fields("w").Value().Type(), VarType::Long);
  EXPECT_EQ(rs.Fields("序").Value().Type(), VarType::String);
}

TEST_P(StatementCacheTest, SchemaChangedByAnotherConnection) {
  const char* all = "SELECT * FROM t WHERE \"序\" = ?";
  Recordset rs;
  rs.Open(all, cn, 2);
  rs.Open(all, cn, 2);
  EXPECT_EQ(rs.FieldCount(), 3);

  Connection other;
  OpenOther(other);
  other.Execute("ALTER TABLE t ADD COLUMN note TEXT");
  other.Execute("UPDATE t SET note = ? WHERE \"序\" = ?", "另一个连接", 2);
  other.Close();

  for (int round = 0; round < 2; ++round) {
    rs.Open(all, cn, 2);
    EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"序", "k", "d", "note"})) << round;
    EXPECT_EQ(rs.Fields("note").Text(), "另一个连接") << round;
  }
}

TEST_P(StatementCacheTest, MoreStatementsThanTheBound) {
  const int n = static_cast<int>(kv::db::kPreparedStatementBound) + 8;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < n; ++i) {
      Recordset rs;
      rs.Open("SELECT d + " + std::to_string(i) + " AS v FROM t WHERE \"序\" = ?", cn, 2);
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(rs.Fields("v").Double(), 12.5 + i) << i << " round " << round;
    }
    EXPECT_EQ(cn.PreparedStatementCount(), kv::db::kPreparedStatementBound);
  }
  cn.Close();
  EXPECT_EQ(cn.PreparedStatementCount(), 0u);
}

TEST_P(StatementCacheTest, ASelectRunByExecuteHoldsNothingOpen) {
  // On SQLite a statement stopped after its first row would keep the table locked.
  const std::size_t kept = cn.PreparedStatementCount();
  cn.Execute("SELECT k FROM t");
  cn.Execute("SELECT k FROM t");
  EXPECT_EQ(cn.PreparedStatementCount(), kept);
  cn.Execute("DROP TABLE t");
  EXPECT_FALSE(cn.TableExists("t"));
}

TEST(StatementCacheServer, NoticesAreNotPrinted) {
  auto cs = kvtest::PgConnectionString();
  if (!cs) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  kvtest::TempDir dir;
  Connection cn;
  const std::string schema = kvtest::OpenFresh(cn, Engine::PostgreSQL, dir);
  testing::internal::CaptureStderr();
  cn.Execute("CREATE TABLE IF NOT EXISTS t (x TEXT)");
  cn.Execute("CREATE TABLE IF NOT EXISTS t (x TEXT)");  // the server says it skipped this
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
  kvtest::DropFresh(cn, schema);
}

}  // namespace
