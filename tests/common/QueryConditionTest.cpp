// The free search condition: what it shows, the SQL and parameters it runs, and the rows that
// statement finds in a 零件属性 on both engines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/QueryCondition.h"
#include "data/setup/DbSetup.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"
#include "tests/platform/db/DbFixture.h"

namespace {

using kv::libcore::QueryCondition;
using Strings = std::vector<std::string>;

// A list of items written compactly: {column, operator, value} terms and {"And"} joiners.
struct ItemSpec {
  ItemSpec(const char* joiner) : a(joiner) {}  // NOLINT: {"And"} reads as the joiner
  ItemSpec(std::string column, std::string op_, std::string value_)
      : a(std::move(column)), op(std::move(op_)), value(std::move(value_)) {}
  std::string a, op, value;
};
QueryCondition Build(const std::vector<ItemSpec>& items) {
  QueryCondition q;
  for (const auto& i : items) {
    if (i.op.empty())
      q.AddJoiner(i.a);
    else
      q.AddTerm(i.a, i.op, i.value);
  }
  return q;
}

const std::vector<kv::db::ColumnInfo> kSomeColumns{{"代号", kv::db::ColumnKind::Text},
                                                   {"名称", kv::db::ColumnKind::Text},
                                                   {"外购", kv::db::ColumnKind::Integer}};

TEST(QueryCondition, ShowsEachItemFollowedByABlank) {
  const struct {
    std::vector<ItemSpec> items;
    const char* text;
  } cases[] = {
      {{{"代号", "=", "Q738-102"}}, "代号 = 'Q738-102' "},
      {{{"名称", "包含", "轴"}}, "名称 like  '%轴%' "},
      {{{"名称", "=", "   "}}, "名称 is NULL "},
      {{{"名称", "=", ""}}, "名称 is NULL "},
      {{{"名称", "=", " 轴 "}}, "名称 = ' 轴 ' "},
      {{{"日期", ">", ""}}, "日期 > '' "},
      {{{"Not"}, {"设计", ">=", "a'b"}, {"Or"}, {"幅面", "<", "A3"}}, "Not 设计 >= 'a'b' Or 幅面 < 'A3' "},
      {{{"And"}, {"And"}}, "And And "},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.items).Text(), c.text);
}

TEST(QueryCondition, OnlyTermsJoinedByAndOrWithNotBeforeATermAreValid) {
  const struct {
    std::vector<ItemSpec> items;
    bool valid;
  } cases[] = {
      {{{"代号", "=", "x"}}, true},
      {{{"Not"}, {"代号", "=", "x"}}, true},
      {{{"Not"}, {"Not"}, {"代号", "=", "x"}}, true},
      {{{"代号", "=", "x"}, {"And"}, {"Not"}, {"名称", "包含", ""}, {"Or"}, {"外购", "=", ""}}, true},
      {{}, false},
      {{{"代号", "=", "x"}, {"名称", "=", "y"}}, false},
      {{{"And"}, {"代号", "=", "x"}}, false},
      {{{"Or"}, {"代号", "=", "x"}}, false},
      {{{"代号", "=", "x"}, {"And"}}, false},
      {{{"代号", "=", "x"}, {"Not"}}, false},
      {{{"代号", "=", "x"}, {"Not"}, {"名称", "=", "y"}}, false},
      {{{"代号", "=", "x"}, {"And"}, {"And"}, {"名称", "=", "y"}}, false},
      {{{"Not"}}, false},
  };
  for (const auto& c : cases) {
    const auto q = Build(c.items);
    EXPECT_EQ(q.IsValid(), c.valid) << q.Text();
    if (!c.valid) {
      EXPECT_THROW(q.Where(kv::db::Dialect(kv::db::Engine::SQLite), kSomeColumns), kv::vb::Error) << q.Text();
    }
  }
}

TEST(QueryCondition, ColumnsComeOnlyFromTheListAndValuesOnlyAsParameters) {
  const kv::db::Dialect pg(kv::db::Engine::PostgreSQL), lite(kv::db::Engine::SQLite);
  auto q = Build({{"代号", "=", "x' OR '1'='1"}, {"And"}, {"名称", "包含", "50%_a\\b"}, {"Or"},
                  {"Not"}, {"外购", "=", " "}, {"And"}, {"外购", "<", "1"}});
  const auto sql = q.Where(pg, kSomeColumns);
  EXPECT_EQ(sql.where,
            R"(("代号" = ?) AND ("名称" ILIKE ? ESCAPE '\') OR NOT ("外购" IS NULL) AND )"
            R"((CAST("外购" AS TEXT) COLLATE "C" < ?))");
  ASSERT_EQ(sql.params.size(), 3u);
  EXPECT_EQ(sql.params[0].AsString(), "x' OR '1'='1");
  EXPECT_EQ(sql.params[1].AsString(), "%50%_a\\\\b%") << "% and _ stay wildcards, \\ is literal";
  EXPECT_EQ(sql.params[2].AsString(), "1");
  EXPECT_EQ(q.Where(lite, kSomeColumns).where,
            R"(("代号" = ?) AND ("名称" LIKE ? ESCAPE '\') OR NOT ("外购" IS NULL) AND (CAST("外购" AS TEXT) < ?))");
  // A name the list does not hold never reaches the statement; quotes in listed names double.
  EXPECT_THROW(Build({{"名称\" = '' OR \"代号", "=", "x"}}).Where(lite, kSomeColumns), kv::vb::Error);
  EXPECT_EQ(Build({{"a\"b", "=", "x"}}).Where(lite, {{"a\"b", kv::db::ColumnKind::Text}}).where,
            R"(("a""b" = ?))");
  QueryCondition bad;
  EXPECT_THROW(bad.AddTerm("代号", "LIKE", "x"), kv::vb::Error);
  EXPECT_THROW(bad.AddJoiner("AND"), kv::vb::Error);
  EXPECT_TRUE(bad.Empty());
}

class QueryConditionRows : public kvtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    kv::dbsetup::CreateSchema(cn, std::filesystem::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
    const struct {
      const char* code;
      const char* name;
      const char* designer;
      const char* date;
      int bought;
    } rows[] = {
        {"Q738-101", "轴", "张三", "2008.03.01", 0},      {"Q738-102", "轴承座", "李四", "2008.03.05", 0},
        {"Q738-103", "端盖'甲", "张三", nullptr, 0},      {"Q738-104", "100%合格", "王五", "2008.04.01", 1},
        {"Q738-105", "a_b", "王五", "", 0},               {"Q738-106", "axb", "王五", "2008.01.01", 0},
        {"Q738-107", nullptr, "赵六", "2008.01.02", 0},   {"Q738-108", " ", "赵六", "2008.01.03", 0},
        {"Q738-109", "反斜\\杠", "赵六", "2008.01.04", 0}, {"Q800-201", "支架", "张三", "2009.01.01", 0},
    };
    for (const auto& r : rows)
      cn.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "设计", "日期", "外购") VALUES (?, ?, ?, ?, ?))", r.code,
                 r.name ? kv::vb::Variant(r.name) : kv::db::DbNull(), r.designer,
                 r.date ? kv::vb::Variant(r.date) : kv::db::DbNull(), r.bought);
  }
  Strings Find(const QueryCondition& q) {
    const auto sql = q.Where(cn.SqlDialect(), cn.Columns("零件属性"));
    kv::db::Recordset rs;
    rs.OpenParams(R"(SELECT "代号" FROM "零件属性" WHERE )" + sql.where + R"( ORDER BY "代号")", cn, sql.params);
    Strings out;
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text().substr(5));
    return out;
  }
};

TEST_P(QueryConditionRows, FindTheSameRowsOnBothEngines) {
  const struct {
    std::vector<ItemSpec> items;
    Strings found;  // codes less "Q738-" / "Q800-"
  } cases[] = {
      {{{"代号", "=", "Q738-102"}}, {"102"}},
      {{{"名称", "包含", "'甲"}}, {"103"}},
      {{{"名称", "=", "端盖'甲"}}, {"103"}},
      {{{"名称", "包含", "0%合"}}, {"104"}},
      {{{"名称", "包含", "a_b"}}, {"105", "106"}},  // _ is any one character
      {{{"名称", "=", "a_b"}}, {"105"}},             // but not in a comparison
      {{{"名称", "包含", "\\"}}, {"109"}},            // a backslash is itself
      {{{"名称", "包含", "A_B"}}, {"105", "106"}},   // letters without regard to case
      {{{"名称", "=", "   "}}, {"107"}},             // blanks only: the null test
      {{{"名称", "=", " "}}, {"107"}},
      {{{"名称", "包含", ""}}, {"101", "102", "103", "104", "105", "106", "108", "109", "201"}},
      {{{"设计", "=", "张三"}, {"And"}, {"Not"}, {"日期", "包含", "03"}}, {"201"}},
      {{{"设计", "=", "张三"}, {"Or"}, {"设计", "=", "李四"}, {"And"}, {"日期", ">", "2008.03.02"}},
       {"101", "102", "103", "201"}},
      {{{"日期", ">", "2008.03.01"}}, {"102", "104", "201"}},
      {{{"日期", ">", ""}}, {"101", "102", "104", "106", "107", "108", "109", "201"}},
      {{{"日期", "<=", "2008.01.02"}}, {"105", "106", "107"}},
      {{{"外购", "=", "1"}}, {"104"}},
      {{{"外购", "包含", "1"}}, {"104"}},
      {{{"Not"}, {"Not"}, {"代号", ">=", "Q8"}}, {"201"}},
  };
  for (const auto& c : cases) {
    const auto q = Build(c.items);
    EXPECT_EQ(Find(q), c.found) << q.Text();
  }
}

KV_DB_INSTANTIATE(QueryConditionRows);

}  // namespace
