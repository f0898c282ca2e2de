#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "DbFixture.h"
#include "data/setup/Csv.h"
#include "data/setup/DbSetup.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"

using kv::db::Connection;
using kv::db::Engine;
using kv::db::Recordset;
namespace fs = std::filesystem;
namespace setup = kv::dbsetup;

namespace {

const fs::path kData = fs::path(KVCAD_SOURCE_DIR) / "data";

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

long Count(Connection& cn, const std::string& table) {
  Recordset rs;
  rs.Open("SELECT count(*) AS n FROM " + kv::db::Dialect::Quote(table), cn);
  return rs.Fields("n").Long();
}

TEST(Csv, ReadsRfc4180) {
  const auto recs = setup::ParseCsv(
      "\xEF\xBB\xBF" "d,L,kind\r\n3,\"4,5,6\",GB5782\n\"say \"\"hi\"\"\",\"two\nlines\",\n\n,\"\",x",
      "t.csv");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].fields[0].text, "d");
  EXPECT_EQ(recs[1].fields[1].text, "4,5,6");
  EXPECT_EQ(recs[2].fields[0].text, "say \"hi\"");
  EXPECT_EQ(recs[2].fields[1].text, "two\nlines");
  EXPECT_TRUE(recs[2].fields[2].text.empty());
  EXPECT_FALSE(recs[2].fields[2].quoted);
  EXPECT_EQ(recs[3].line, 6);  // after the record that spans two lines and a blank line
  EXPECT_FALSE(recs[3].fields[0].quoted);
  EXPECT_TRUE(recs[3].fields[1].quoted);
}

TEST(Csv, MalformedTextNamesTheLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"a,b\n1,\"open\n", "第 2 行"},
      {"a,b\n1,\"x\"y\n", "第 2 行"},
      {"a,b\n\n1,x\"y\n", "第 3 行"},
  };
  for (const auto& c : cases) {
    try {
      setup::ParseCsv(c.text, "f.csv");
      ADD_FAILURE() << c.text;
    } catch (const kv::vb::Error& e) {
      EXPECT_NE(e.Description().find(std::string("f.csv ") + c.line), std::string::npos) << e.Description();
    }
  }
}

class SetupTest : public kvtest::DbTest {
 protected:
  void CreateSchema() { setup::CreateSchema(cn, kData / "KvCAD.SQL"); }
  fs::path Seed(const std::map<std::string, std::string>& files) {
    const fs::path d = dir.path() / ("seed" + std::to_string(seeds_++));
    fs::create_directories(d);
    for (const auto& [name, text] : files) Write(d / name, text);
    return d;
  }
  int seeds_ = 0;
};
KV_DB_INSTANTIATE(SetupTest);

TEST_P(SetupTest, SchemaCreatesEveryTableAndRunsTwice) {
  CreateSchema();
  CreateSchema();
  EXPECT_EQ(cn.ColumnNames("零件属性"),
            (std::vector<std::string>{"代号", "名称", "材料", "重量", "类型", "备注", "外购", "底漆",
                                      "打腻子", "涂漆", "涂漆备注", "涂漆件", "设计", "校对", "主管设计",
                                      "审定", "标准审查", "工艺审查", "日期", "比例", "编码", "幅面",
                                      "页数", "图样", "图纸类型", "入库帐号", "读", "写", "删", "改"}));
  const struct {
    const char* table;
    std::vector<std::string> columns;
  } cases[] = {
      {"GB5782_5783", {"序", "kind", "d", "L", "b", "k", "s", "dj"}},
      {"GB8941", {"序", "d0", "df", "D", "c", "L", "R", "B1", "B2", "r1", "d1", "r2", "R3"}},
      {"普通螺纹基本尺寸", {"序", "d", "kind", "p", "dj"}},
      {"产品结构入库人员信息表", {"结合部代号", "入库者", "入库帐号", "入库密码", "入库时间", "备注"}},
      {"产品结构", {"结合部代号", "结点代号", "结点类型", "结点序号", "结点数量", "借用件", "备注",
                    "顺序号", "备件数量", "结点编码", "结点编号"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cn.ColumnNames(c.table), c.columns) << c.table;
  for (const char* t : {"材料名称", "外购件分类编码", "标件信息", "技术要求", "公差信息", "GB70", "GB818",
                        "GB2673", "GB8931", "GB1096", "GB810_812", "GB870", "轴承结构参数", "轴承60000N",
                        "轴承30000", "轴承滚针", "公告牌", "名片信息", "产品档案库", "滚子链规格",
                        "V型带额定功率增量", "V型带每米重量"})
    EXPECT_TRUE(cn.TableExists(t)) << t;
}

TEST_P(SetupTest, SchemaKeysHold) {
  CreateSchema();
  // The node number is assigned by the database in insertion order.
  for (const char* node : {"Q517-101", "Q517-102", "GB5782-86#M10×40#六角头螺栓"})
    cn.Execute("INSERT INTO \"产品结构\" (\"结合部代号\", \"结点代号\", \"结点序号\") VALUES (?, ?, ?)",
               "Q517-20100", node, 0);
  Recordset rs;
  rs.Open("SELECT \"结点代号\", \"结点编号\" FROM \"产品结构\" ORDER BY \"结点编号\"", cn);
  double last = 0;
  std::vector<std::string> order;
  for (; !rs.Eof(); rs.MoveNext()) {
    EXPECT_GT(rs.Fields("结点编号").Double(), last);
    last = rs.Fields("结点编号").Double();
    order.push_back(rs.Fields("结点代号").Text());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Q517-101", "Q517-102", "GB5782-86#M10×40#六角头螺栓"}));
  // Unique codes.
  const struct {
    const char* table;
    const char* column;
  } keys[] = {{"零件属性", "代号"}, {"产品档案库", "代号"}, {"产品结构入库人员信息表", "结合部代号"}};
  for (const auto& k : keys) {
    const std::string sql = "INSERT INTO " + kv::db::Dialect::Quote(k.table) + " (" +
                            kv::db::Dialect::Quote(k.column) + ") VALUES (?)";
    cn.Execute(sql, "Q517-20100");
    EXPECT_THROW(cn.Execute(sql, "Q517-20100"), kv::vb::Error) << k.table;
  }
  // The password column takes the full stored form.
  const std::string hash = "pbkdf2-sha256$100000$" + std::string(32, 'a') + "$" + std::string(64, 'b');
  ASSERT_EQ(hash.size(), 118u);
  cn.Execute("UPDATE \"产品结构入库人员信息表\" SET \"入库密码\" = ?, \"入库时间\" = ?", hash,
             kv::vb::Date{39448});
  rs.Open("SELECT \"入库密码\", \"入库时间\" FROM \"产品结构入库人员信息表\"", cn);
  EXPECT_EQ(rs.Fields("入库密码").Text(), hash);
  EXPECT_EQ(rs.Fields("入库时间").Text(), "2008-01-01");
  // Business cards get their ID from the database.
  cn.Execute("INSERT INTO \"名片信息\" (\"姓名\") VALUES (?)", "张三");
  cn.Execute("INSERT INTO \"名片信息\" (\"姓名\") VALUES (?)", "李四");
  EXPECT_EQ(Column("SELECT \"姓名\" FROM \"名片信息\" ORDER BY \"ID\""), (std::vector<std::string>{"张三", "李四"}));
}

TEST_P(SetupTest, SchemaTextSortsByCodePoint) {
  CreateSchema();
  int i = 0;
  for (const char* m : {"Q235-A", "45", "HT200", "啊", "中", "h62"})
    cn.Execute("INSERT INTO \"材料名称\" VALUES (?, ?)", ++i, m);
  EXPECT_EQ(Column("SELECT \"材料名称\" FROM \"材料名称\" ORDER BY \"材料名称\""),
            (std::vector<std::string>{"45", "HT200", "Q235-A", "h62", "中", "啊"}));
  if (engine() == Engine::PostgreSQL) {
    // Whatever the server database's own collation, every text column compares by code point.
    Recordset rs;
    rs.Open("SELECT count(*) AS n FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND data_type = 'text' AND coalesce(collation_name, '') <> 'C'", cn);
    EXPECT_EQ(rs.Fields("n").Long(), 0);
    rs.Open("SELECT count(*) AS n FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND data_type = 'text'", cn);
    EXPECT_GT(rs.Fields("n").Long(), 100);
  }
}

TEST_P(SetupTest, SeedLoadsInFileOrderAndOnlyOnce) {
  CreateSchema();
  const fs::path seed = Seed({
      {"GB5782_5783.csv", "kind,d,L,b,k,s,dj\nGB5782,10,\"40,45,50\",26,6.4,16,8.376\nGB5782,1.6,,9,1.1,3.2,1.221\n"
                          "GB5783,10,\"20,25\",,6.4,16,8.376\n"},
      {"材料名称.csv", "材料名称\n\"Q235-A\"\n45\n\"\"\n"},
      {"ORDER", "材料名称.csv\n# then the bolts\nGB5782_5783.csv\n"},
  });
  const auto report = setup::LoadSeed(cn, seed);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].table, "材料名称");
  EXPECT_EQ(report[0].rows, 3);
  EXPECT_EQ(report[1].rows, 3);
  Recordset rs;
  rs.Open("SELECT \"序\", \"d\", \"L\", \"b\", \"k\" FROM \"GB5782_5783\" ORDER BY \"序\"", cn);
  const struct {
    int order;
    double d;
    const char* L;
    bool bNull;
  } expect[] = {{1, 10, "40,45,50", false}, {2, 1.6, "", false}, {3, 10, "20,25", true}};
  for (const auto& e : expect) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("序").Long(), e.order);
    EXPECT_DOUBLE_EQ(rs.Fields("d").Double(), e.d);
    EXPECT_EQ(rs.Fields("L").Text(), e.L);
    EXPECT_EQ(rs.Fields("b").IsNull(), e.bNull);
    rs.MoveNext();
  }
  // A fractional size is found by its decimal value.
  rs.Open("SELECT \"k\" FROM \"GB5782_5783\" WHERE \"kind\" = 'GB5782' AND \"d\" = ?", cn, 1.6);
  ASSERT_FALSE(rs.Eof());
  EXPECT_DOUBLE_EQ(rs.Fields("k").Double(), 1.1);
  // A quoted empty field is an empty text, not NULL.
  rs.Open("SELECT \"材料名称\" FROM \"材料名称\" WHERE \"序\" = 3", cn);
  ASSERT_FALSE(rs.Eof());
  EXPECT_FALSE(rs.Fields("材料名称").IsNull());

  const auto again = setup::LoadSeed(cn, seed);
  for (const auto& t : again) EXPECT_TRUE(t.skipped) << t.table;
  EXPECT_EQ(Count(cn, "GB5782_5783"), 3);
}

// The forms inside the caller's transaction: schema and seed stand or fall with what else
// the caller puts into it, and without a transaction they refuse before changing anything.
TEST_P(SetupTest, SchemaAndSeedRunInsideTheCallersTransaction) {
  const fs::path seed = Seed({{"材料名称.csv", "材料名称\nQ235-A\n45\n"}});
  const fs::path script = kData / "KvCAD.SQL";
  const auto refused = [&](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const kv::vb::Error& e) {
      return e.Number();
    }
    return 0;
  };
  EXPECT_EQ(refused([&] { setup::CreateSchemaInTransaction(cn, script); }), 5);
  EXPECT_FALSE(cn.TableExists("材料名称"));

  for (const bool commit : {false, true}) {
    {
      kv::db::Transaction t(cn);
      setup::CreateSchemaInTransaction(cn, script);
      const auto report = setup::LoadSeedInTransaction(cn, seed);
      ASSERT_EQ(report.size(), 1u);
      EXPECT_EQ(report[0].rows, 2);
      cn.Execute("CREATE TABLE \"调用者的表\" (\"x\" INTEGER)");
      EXPECT_TRUE(cn.InTransaction());  // still the caller's to end
      if (commit) t.Commit();
    }
    EXPECT_EQ(cn.TableExists("材料名称"), commit);
    EXPECT_EQ(cn.TableExists("调用者的表"), commit);
  }
  EXPECT_EQ(Count(cn, "材料名称"), 2);
  EXPECT_EQ(refused([&] { setup::LoadSeedInTransaction(cn, seed); }), 5);
  EXPECT_EQ(Count(cn, "材料名称"), 2);
}

TEST_P(SetupTest, BadSeedNamesTheSpotAndLoadsNothing) {
  CreateSchema();
  const std::string good = "材料名称\nQ235-A\n";
  const struct {
    const char* file;
    const char* text;
    std::vector<std::string> mentions;
  } cases[] = {
      {"GB70.csv", "d,L,b\n8,\"12,16\",22\nM8,\"12\",22\n", {"GB70.csv", "第 3 行", "“d”", "M8"}},
      {"GB70.csv", "d,L,b,x\n8,12,22,1\n", {"GB70.csv", "第 1 行", "“x”"}},
      {"GB70.csv", "d,L,序\n8,12,1\n", {"GB70.csv", "“序”"}},
      {"GB70.csv", "d,L\n8,12,22\n", {"GB70.csv", "第 2 行"}},
      {"GB70.csv", "d,d\n8,8\n", {"GB70.csv", "重复"}},
      {"没有的表.csv", "a\n1\n", {"没有的表"}},
      {"产品结构.csv", "结点序号\n1.5\n", {"产品结构.csv", "第 2 行", "整数"}},
      // a second row for a size key
      {"轴承滚针.csv", "系列号,d,b,da,r,有无内圈\nNA49,20,17,37,0.3,Y\nNA49,20,17,38,0.3,N\n", {"轴承滚针.csv", "第 3 行"}},
  };
  for (const auto& c : cases) {
    const fs::path seed = Seed({{"A材料.csv", ""}, {c.file, c.text}});
    fs::remove(seed / "A材料.csv");
    Write(seed / "材料名称.csv", good);
    Write(seed / "ORDER", "材料名称.csv\n");
    try {
      setup::LoadSeed(cn, seed);
      ADD_FAILURE() << c.file << ": " << c.text;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      for (const auto& m : c.mentions) EXPECT_NE(e.Description().find(m), std::string::npos) << e.Description();
    }
    EXPECT_FALSE(cn.InTransaction());
    EXPECT_EQ(Count(cn, "材料名称"), 0) << c.text;  // loaded before the bad file, then undone
    EXPECT_EQ(Count(cn, "GB70"), 0) << c.text;
  }
}

TEST(LocalDatabase, CreatedWholeOrNotAtAll) {
  kvtest::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data / "seed");
  fs::copy_file(kData / "KvCAD.SQL", data / "KvCAD.SQL");
  Write(data / "seed" / "材料名称.csv", "材料名称\n45\nQ235-A\n");
  Write(data / "seed" / "GB70.csv", "d,L\nbad,1\n");
  const fs::path file = dir.path() / "KvCAD" / "DB" / "KvCAD.db";
  EXPECT_THROW(setup::CreateLocalDatabase(file, data), kv::vb::Error);
  EXPECT_TRUE(fs::is_empty(file.parent_path())) << "no file, not even a half-built one";

  Write(data / "seed" / "GB70.csv", "d,L\n8,\"12,16\"\n");
  auto report = setup::CreateLocalDatabase(file, data);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(report.size(), 2u);
  report = setup::CreateLocalDatabase(file, data);  // again: nothing added
  for (const auto& t : report) EXPECT_TRUE(t.skipped) << t.table;
  Connection cn;
  cn.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (file.parent_path() / "KvCAD.mdb").string() +
          ";Persist Security Info=False;Jet OLEDB:Database Password=x");
  EXPECT_EQ(Count(cn, "材料名称"), 2);
}

// The shipped seed in both engines: the same rows, in the same order, with the same values.
TEST(ShippedSeed, BothEnginesHoldTheSameRows) {
  const fs::path seed = kData / "seed";
  bool any = false;
  for (const auto& e : fs::directory_iterator(seed)) any = any || e.path().extension() == ".csv";
  if (!any) GTEST_SKIP() << "data/seed holds no tables yet";
  kvtest::TempDir dir;
  Connection lite;
  kvtest::OpenFresh(lite, Engine::SQLite, dir);
  setup::CreateSchema(lite, kData / "KvCAD.SQL");
  const auto report = setup::LoadSeed(lite, seed);
  for (const auto& t : report) EXPECT_GT(t.rows, 0) << t.file;
  if (!kvtest::PgConnectionString()) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  Connection pg;
  const std::string schema = kvtest::OpenFresh(pg, Engine::PostgreSQL, dir);
  setup::CreateSchema(pg, kData / "KvCAD.SQL");
  setup::LoadSeed(pg, seed);
  for (const auto& t : report) {
    EXPECT_EQ(Count(pg, t.table), t.rows) << t.table;
    const std::string sql = "SELECT * FROM " + kv::db::Dialect::Quote(t.table) + " ORDER BY \"序\"";
    Recordset a, b;
    a.Open(sql, lite);
    b.Open(sql, pg);
    ASSERT_EQ(a.FieldNames(), b.FieldNames()) << t.table;
    for (; !a.Eof() && !b.Eof(); a.MoveNext(), b.MoveNext())
      for (int i = 0; i < a.FieldCount(); ++i)
        ASSERT_EQ(a.Fields(i).Text(), b.Fields(i).Text()) << t.table << "." << a.FieldNames()[i];
  }
  kvtest::DropFresh(pg, schema);
}

}  // namespace
