#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DbFixture.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"

using kv::db::Connection;
using kv::db::Dialect;
using kv::db::Engine;
using kv::db::Recordset;
using kv::db::Transaction;
namespace fs = std::filesystem;

namespace {

int ErrorNumber(const std::function<void()>& fn, std::string* text = nullptr) {
  try {
    fn();
  } catch (const kv::vb::Error& e) {
    if (text) *text = e.Description();
    return e.Number();
  }
  return 0;
}

TEST(LocalFile, MissingFileRaises53AndCreatesNothing) {
  kvtest::TempDir dir;
  const fs::path missing = dir.path() / "KvCAD" / "DB" / "KvCAD.db";
  Connection cn;
  std::string text;
  EXPECT_EQ(ErrorNumber([&] {
              cn.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                      (dir.path() / "KvCAD" / "DB" / "KvCAD.mdb").string() +
                      ";Persist Security Info=False;Jet OLEDB:Database Password=Pw1");
            }, &text),
            53);
  EXPECT_NE(text.find("KvCAD.db"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pw1"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(cn.State(), kv::db::kStateClosed);
}

TEST(LocalFile, NotADatabaseRaises440) {
  kvtest::TempDir dir;
  const fs::path p = dir.path() / "KvCAD.db";
  { std::ofstream(p) << "this is no database, just some text that is long enough to matter"; }
  Connection cn;
  EXPECT_EQ(ErrorNumber([&] { cn.OpenLocalFile(p); }), 440);
  EXPECT_FALSE(cn.IsOpen());
}

TEST(LocalFile, CreateRefusesAnExistingFile) {
  kvtest::TempDir dir;
  const fs::path p = dir.path() / "KvCAD.db";
  { Connection cn; cn.CreateLocalFile(p); cn.Execute("CREATE TABLE t (x TEXT)"); }
  Connection cn;
  EXPECT_EQ(ErrorNumber([&] { cn.CreateLocalFile(p); }), 58);
  cn.OpenLocalFile(p);
  EXPECT_TRUE(cn.TableExists("t"));
}

TEST(Server, FailuresNameWhatFailedAndNeverThePassword) {
  // Port 1 on loopback refuses at once; no server is needed.
  const std::string pw = "Pw;'\"1secret";
  std::string quoted = "'";
  for (char c : pw) { if (c == '\'') quoted += '\''; quoted += c; }
  quoted += "'";
  const std::string cs = "Provider=SQLOLEDB.1;Password=" + quoted +
                         ";Persist Security Info=True;User ID='kv';Initial Catalog=Kv信息库;"
                         "Data Source=127.0.0.1,1";
  Connection cn;
  std::string text;
  EXPECT_EQ(ErrorNumber([&] { cn.Open(cs); }, &text), 440);
  EXPECT_NE(text.find("127.0.0.1:1"), std::string::npos) << text;
  EXPECT_NE(text.find("SQLServer服务器IP地址"), std::string::npos) << text;
  EXPECT_EQ(text.find("1secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("Provider"), std::string::npos) << text;
}

TEST(Server, UnknownRoleOrDatabaseIsNamed) {
  auto base = kvtest::PgConnectionString();
  if (!base) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  const std::string host = std::getenv("KV_PG_HOST");
  const std::string port = std::getenv("KV_PG_PORT") ? std::getenv("KV_PG_PORT") : "5432";
  const struct {
    std::string user, db;
    const char* expect;
  } cases[] = {
      {"nobody_here", std::getenv("KV_PG_DB") ? std::getenv("KV_PG_DB") : "kvtest", "拒绝了登录"},
      {std::getenv("KV_PG_USER") ? std::getenv("KV_PG_USER") : "kvtest", "no_such_db_x", "no_such_db_x"},
  };
  for (const auto& c : cases) {
    Connection cn;
    std::string text;
    EXPECT_EQ(ErrorNumber([&] {
                cn.Open("Provider=SQLOLEDB.1;Password='Hidden;pw7';User ID='" + c.user +
                        "';Initial Catalog=" + c.db + ";Data Source=" + host + "," + port);
              }, &text),
              440);
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden;pw7"), std::string::npos) << text;
  }
}

TEST(Server, CommandTimeoutBoundsEveryStatement) {
  auto base = kvtest::PgConnectionString();
  if (!base) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  const struct {
    std::string extra;
    const char* shown;
  } cases[] = {{"", "5min"}, {";Connect Timeout=15;Command Timeout=30", "30s"}};
  for (const auto& c : cases) {
    Connection cn;
    cn.Open(*base + c.extra);
    Recordset rs;
    rs.Open("SHOW statement_timeout", cn);
    EXPECT_EQ(rs.Fields(0).Text(), c.shown) << c.extra;
  }
}

// The TLS mode of a target reaches libpq: the test server offers no TLS, so "require" is
// refused by libpq itself and "prefer" falls back to a plain connection.
TEST(Server, TlsModeOfTheTargetIsAskedFor) {
  auto base = kvtest::PgConnectionString();
  if (!base) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  kv::db::ConnectionTarget t = kv::db::ParseTarget(*base);
  t.sslMode = "prefer";
  Connection plain;
  plain.Open(t);
  EXPECT_TRUE(plain.IsOpen());
  t = kv::db::ParseTarget(*base);
  t.sslMode = "require";
  Connection tls;
  std::string text;
  EXPECT_EQ(ErrorNumber([&] { tls.Open(t); }, &text), 440);
  EXPECT_NE(text.find("SSL"), std::string::npos) << text;
  EXPECT_FALSE(tls.IsOpen());
}

class ConnectionTest : public kvtest::DbTest {};
KV_DB_INSTANTIATE(ConnectionTest);

TEST_P(ConnectionTest, ParametersRoundTrip) {
  cn.Execute("CREATE TABLE \"样表\" (\"序\" INTEGER, \"名称\" TEXT, \"d\" DOUBLE PRECISION, \"n\" INTEGER)");
  const struct {
    const char* text;
    double d;
  } cases[] = {
      {"六角头螺栓 M10×40", 4.5},
      {"it's \"quoted\"; DROP TABLE x; --", 0.1},
      {"a ? b :p1 $1", -2.5},
      {"", 1e-7},
      {"GB5782-86#M10×40#六角头螺栓", 12},
      {"1/3", 1.0 / 3.0},
  };
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    EXPECT_EQ(cn.Execute("INSERT INTO \"样表\" VALUES (?, ?, ?, ?)", i, c.text, c.d, i * 10), 1);
  }
  Recordset rs;
  rs.Open("SELECT \"名称\", \"d\", \"n\" FROM \"样表\" ORDER BY \"序\"", cn);
  EXPECT_EQ(rs.RecordCount(), 6);
  for (const auto& c : cases) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("名称").Text(), c.text);
    EXPECT_EQ(rs.Fields("D").Double(), c.d);  // exact; and names ignore ASCII case
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.Eof());
  // A parameter compares with the stored number exactly, fractional or whole.
  Recordset one;
  one.Open("SELECT \"n\" FROM \"样表\" WHERE \"d\" = ? AND \"名称\" = ?", cn, 4.5, "六角头螺栓 M10×40");
  ASSERT_FALSE(one.Eof());
  EXPECT_EQ(one.Fields("n").Long(), 10);
  one.Open("SELECT \"n\" FROM \"样表\" WHERE \"d\" = ?", cn, 12);
  ASSERT_FALSE(one.Eof());
  EXPECT_EQ(one.Fields("n").Text(), "50");
}

TEST_P(ConnectionTest, NullReadsAsEmptyTextOrZero) {
  cn.Execute("CREATE TABLE t (a TEXT, b DOUBLE PRECISION, c INTEGER)");
  cn.Execute("INSERT INTO t VALUES (?, ?, ?)", nullptr, kv::db::DbNull(), kv::vb::Variant());
  Recordset rs;
  rs.Open("SELECT a, b, c FROM t", cn);
  ASSERT_FALSE(rs.Eof());
  for (const char* f : {"a", "b", "c"}) {
    EXPECT_TRUE(rs.Fields(f).IsNull()) << f;
    EXPECT_EQ(rs.Fields(f).Text(), "") << f;
    EXPECT_EQ(rs.Fields(f).Double(), 0) << f;
  }
}

TEST_P(ConnectionTest, ExecuteCountsAffectedRows) {
  cn.Execute("CREATE TABLE t (k TEXT, v INTEGER)");
  for (int i = 0; i < 4; ++i) cn.Execute("INSERT INTO t VALUES (?, ?)", i % 2 ? "odd" : "even", i);
  EXPECT_EQ(cn.Execute("UPDATE t SET v = v + 1 WHERE k = ?", "odd"), 2);
  EXPECT_EQ(cn.Execute("DELETE FROM t WHERE k = ?", "none"), 0);
  EXPECT_EQ(cn.Execute("DELETE FROM t"), 4);
}

TEST_P(ConnectionTest, WrongUseRaisesClearErrors) {
  cn.Execute("CREATE TABLE t (x TEXT)");
  const struct {
    const char* what;
    std::function<void()> fn;
    int number;
  } cases[] = {
      {"too few parameters", [&] { cn.Execute("INSERT INTO t VALUES (?)"); }, 5},
      {"too many parameters", [&] { cn.Execute("INSERT INTO t VALUES (?)", "a", "b"); }, 5},
      {"engine error", [&] { cn.Execute("INSERT INTO no_such_table VALUES (?)", "a"); }, 440},
      {"unknown field", [&] { Recordset rs; rs.Open("SELECT x FROM t", cn); cn.Execute("SELECT 1"); rs.Fields("y"); }, 3265},
      {"read at EOF", [&] { Recordset rs; rs.Open("SELECT x FROM t", cn); rs.Fields("x"); }, 3021},
      {"commit without begin", [&] { cn.CommitTrans(); }, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.fn), c.number) << c.what;
  // An engine error names the statement but never the values bound to it.
  std::string text;
  ErrorNumber([&] { cn.Execute("INSERT INTO t (no_such_column) VALUES (?)", "Bound-Secret-9"); }, &text);
  EXPECT_NE(text.find("no_such_column"), std::string::npos) << text;
  EXPECT_EQ(text.find("Bound-Secret-9"), std::string::npos) << text;
  Connection closed;
  EXPECT_EQ(ErrorNumber([&] { closed.Execute("SELECT 1"); }), 3704);
}

TEST_P(ConnectionTest, FailureInsideATransactionKeepsNothing) {
  cn.Execute("CREATE TABLE t (k TEXT PRIMARY KEY)");
  cn.Execute("INSERT INTO t VALUES (?)", "kept");
  EXPECT_THROW(
      {
        Transaction tr(cn);
        cn.Execute("INSERT INTO t VALUES (?)", "new");
        cn.Execute("INSERT INTO t VALUES (?)", "kept");  // duplicate key fails
        tr.Commit();
      },
      kv::vb::Error);
  EXPECT_FALSE(cn.InTransaction());
  EXPECT_EQ(Column("SELECT k FROM t ORDER BY k"), std::vector<std::string>{"kept"});
  {
    Transaction tr(cn);
    cn.Execute("INSERT INTO t VALUES (?)", "committed");
    tr.Commit();
  }
  cn.BeginTrans();
  cn.Execute("INSERT INTO t VALUES (?)", "rolled back");
  cn.RollbackTrans();
  EXPECT_EQ(Column("SELECT k FROM t ORDER BY k"), (std::vector<std::string>{"committed", "kept"}));
}

// A quoted literal reads back as the very text, whatever quotes, backslashes or characters it
// holds; a zero byte cannot be quoted.
TEST_P(ConnectionTest, QuotedLiteralReadsBackAsTheText) {
  for (const std::string& text : {std::string("/srv/数据 目录"), std::string("it's"), std::string("a\\b\\'c"),
                                 std::string("'; DROP TABLE x; --"), std::string("\"$$\""), std::string("why?"), std::string()}) {
    Recordset rs;
    rs.Open("SELECT " + cn.QuoteLiteral(text) + " AS v", cn);
    EXPECT_EQ(rs.Fields("v").Text(), text);
  }
  EXPECT_EQ(ErrorNumber([&] { cn.QuoteLiteral(std::string("a\0b", 3)); }), 5);
  Connection closed;
  EXPECT_EQ(ErrorNumber([&] { closed.QuoteLiteral("x"); }), 3704);
}

TEST_P(ConnectionTest, ColumnNamesInTableOrder) {
  cn.Execute("CREATE TABLE \"名片\" (\"ID\" INTEGER, \"录入人\" TEXT, \"L\" TEXT, \"d\" DOUBLE PRECISION, "
             "\"Mail\" TEXT, \"备注\" TEXT)");
  EXPECT_EQ(cn.ColumnNames("名片"),
            (std::vector<std::string>{"ID", "录入人", "L", "d", "Mail", "备注"}));
  const auto cols = cn.Columns("名片");
  EXPECT_EQ(cols[0].kind, kv::db::ColumnKind::Integer);
  EXPECT_EQ(cols[1].kind, kv::db::ColumnKind::Text);
  EXPECT_EQ(cols[3].kind, kv::db::ColumnKind::Real);
  EXPECT_EQ(ErrorNumber([&] { cn.ColumnNames("没有的表"); }), 440);
  EXPECT_TRUE(cn.TableExists("名片"));
  EXPECT_FALSE(cn.TableExists("名"));
}

TEST_P(ConnectionTest, LikeIgnoresAsciiCaseAndHonoursTheEscape) {
  cn.Execute("CREATE TABLE t (\"序\" INTEGER, v TEXT)");
  const char* rows[] = {"Q517-201", "q517-202", "Q5170", "50%", "50x", "a_b", "axb", "a\\b", "螺栓Ab"};
  int i = 0;
  for (const char* r : rows) cn.Execute("INSERT INTO t VALUES (?, ?)", ++i, r);
  const Dialect d = cn.SqlDialect();
  const struct {
    std::string pattern;
    std::vector<std::string> expect;
  } cases[] = {
      {"q517-%", {"Q517-201", "q517-202"}},
      {"%" + Dialect::LikeEscape("50%"), {"50%"}},
      {Dialect::LikeKeepWildcards("50%"), {"50%", "50x"}},
      {Dialect::LikeEscape("a_b"), {"a_b"}},
      {Dialect::LikeKeepWildcards("a_b"), {"a_b", "axb", "a\\b"}},
      {Dialect::LikeEscape("a\\b"), {"a\\b"}},
      {"%" + Dialect::LikeEscape("螺栓ab"), {"螺栓Ab"}},
  };
  for (const auto& c : cases) {
    Recordset rs;
    rs.Open("SELECT v FROM t WHERE " + d.Like("v") + " ORDER BY \"序\"", cn, c.pattern);
    std::vector<std::string> got;
    for (; !rs.Eof(); rs.MoveNext()) got.push_back(rs.Fields("v").Text());
    EXPECT_EQ(got, c.expect) << c.pattern;
  }
  // Equality compares codes as stored.
  EXPECT_EQ(Column("SELECT v FROM t WHERE v = 'q517-201'"), std::vector<std::string>{});
}

TEST_P(ConnectionTest, OrderColumnAndCodePointOrder) {
  cn.Execute("CREATE TABLE t (\"序\" INTEGER, v TEXT)");
  const char* seeded[] = {"啊", "中", "b", "B", "a", "Ａ", "10", "9"};
  int i = 0;
  for (const char* s : seeded) cn.Execute("INSERT INTO t VALUES (?, ?)", ++i, s);
  EXPECT_EQ(Column("SELECT v FROM t ORDER BY \"序\""),
            std::vector<std::string>(std::begin(seeded), std::end(seeded)));
  const Dialect d = cn.SqlDialect();
  EXPECT_EQ(Column("SELECT v FROM t ORDER BY " + d.OrderText("v")),
            (std::vector<std::string>{"10", "9", "B", "a", "b", "中", "啊", "Ａ"}));
}

TEST_P(ConnectionTest, DistinctListsKeepSeedOrder) {
  cn.Execute("CREATE TABLE \"轴承\" (\"序\" INTEGER, \"类型\" TEXT, \"系列号\" TEXT, \"长度\" TEXT)");
  const struct {
    const char* kind;
    const char* series;
    const char* length;
  } rows[] = {{"60000", "03", "1000"}, {"60000", "02", "250"}, {"51000", "11", "90"},
              {"60000", "03", "1250"}, {"60000", "04", "1000"}, {"60000", "02", "315"}};
  int i = 0;
  for (const auto& r : rows) {
    ++i;
    cn.Execute("INSERT INTO \"轴承\" VALUES (?, ?, ?, ?)", i, r.kind, r.series, r.length);
  }
  Recordset rs;
  rs.Open(Dialect::DistinctInTableOrder("系列号", "\"轴承\"", "\"类型\" = ?"), cn, "60000");
  std::vector<std::string> got;
  for (; !rs.Eof(); rs.MoveNext()) got.push_back(rs.Fields("系列号").Text());
  EXPECT_EQ(got, (std::vector<std::string>{"03", "02", "04"}));
  EXPECT_EQ(Column("SELECT \"长度\" FROM \"轴承\" WHERE \"系列号\" IN ('02', '03') ORDER BY " +
                   Dialect::AsNumber("\"长度\"")),
            (std::vector<std::string>{"250", "315", "1000", "1250"}));
}

TEST_P(ConnectionTest, StringFunctionsAgree) {
  cn.Execute("CREATE TABLE t (\"序\" INTEGER, v TEXT)");
  int i = 0;
  for (const char* s : {"Q517-20100", "Q620-101/300", "无横线"}) cn.Execute("INSERT INTO t VALUES (?, ?)", ++i, s);
  const Dialect d = cn.SqlDialect();
  EXPECT_EQ(Column("SELECT " + d.Before("v", "'-'") + " FROM t ORDER BY \"序\""),
            (std::vector<std::string>{"Q517", "Q620", "无横线"}));
  EXPECT_EQ(Column("SELECT " + d.InStr("v", "'-'") + " FROM t ORDER BY \"序\""),
            (std::vector<std::string>{"5", "5", "0"}));
  EXPECT_EQ(Column("SELECT " + d.Left("v", "2") + " FROM t ORDER BY \"序\""),
            (std::vector<std::string>{"Q5", "Q6", "无横"}));
  EXPECT_EQ(Column("SELECT DISTINCT " + d.Before("v", "'-'") + " AS p FROM t ORDER BY p" + Dialect::Limit(2)),
            (std::vector<std::string>{"Q517", "Q620"}));
}

}  // namespace

namespace {

// SQLite keeps text typed into a numeric column as text; read as a number it would be 0.
TEST(LocalFile, TextInANumericColumnReadsAsTextAndIsNoNumber) {
  kvtest::TempDir dir;
  Connection cn;
  cn.CreateLocalFile(dir.path() / "KvCAD.db");
  cn.Execute("CREATE TABLE t (\"序\" INTEGER, k DOUBLE PRECISION, n INTEGER)");
  cn.Execute("INSERT INTO t VALUES (1, 2.5, 3), (2, 'x', 'seven'), (3, '4', NULL)");
  for (int run = 0; run < 2; ++run) {  // a new statement, then the kept one
    Recordset rs;
    rs.Open("SELECT k, n FROM t WHERE \"序\" > ? ORDER BY \"序\"", cn, 0);
    EXPECT_EQ(rs.Fields("k").Double(), 2.5);
    EXPECT_EQ(rs.Fields("n").Long(), 3);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("k").Text(), "x");
    EXPECT_EQ(ErrorNumber([&] { rs.Fields("k").Double(); }), kv::vb::kErrTypeMismatch);
    EXPECT_EQ(rs.Fields("n").Text(), "seven");
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("k").Double(), 4) << "text that is a number was stored as one";
    EXPECT_TRUE(rs.Fields("n").IsNull());
  }
}

}  // namespace
