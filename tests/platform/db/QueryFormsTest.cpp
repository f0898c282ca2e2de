// The statement forms the commands send, run against the shipped schema on both homes, so a
// column type or an engine difference that would change a result shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "data/setup/DbSetup.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"

using kv::db::Dialect;
using kv::db::Params;
using kv::db::Recordset;
using kv::vb::Variant;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

class QueryFormsTest : public kvtest::DbTest {
 protected:
  void SetUp() override {
    kvtest::DbTest::SetUp();
    if (IsSkipped()) return;
    kv::dbsetup::CreateSchema(cn, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  }
  // The first column of every row, as text.
  Rows Query(const std::string& sql, const Params& params = {}) {
    Recordset rs;
    rs.OpenParams(sql, cn, params);
    Rows out;
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
    return out;
  }
  void Cards() {
    // 录入人, 录入日期, 姓名, 职务, 单位名称, 手机
    const char* rows[][6] = {
        {"王工", "2008/01/15", "张三", "工程师", "北方机械厂", "139"},
        {"王工", "2008/02/01", "李四", nullptr, "北方机械厂", nullptr},
        {"赵工", "2007/12/31", "王五", "Manager", "ACME 50% Ltd", "138"},
        {"赵工", "2008/01/15", "陈六", "manager", "南方_公司", "137"},
    };
    for (const auto& r : rows) {
      Params p;
      for (const char* v : r) p.push_back(v ? Variant(std::string(v)) : kv::db::DbNull());
      cn.ExecuteParams("INSERT INTO \"名片信息\" (\"录入人\", \"录入日期\", \"姓名\", \"职务\", \"单位名称\", "
                       "\"手机\") VALUES (?, ?, ?, ?, ?, ?)",
                       p);
    }
  }
};
KV_DB_INSTANTIATE(QueryFormsTest);

TEST_P(QueryFormsTest, TextComparisonsNullsAndPrecedence) {
  Cards();
  const std::string sel = "SELECT \"姓名\" FROM \"名片信息\" WHERE ";
  const std::string order = " ORDER BY \"ID\"";
  const struct {
    std::string where;
    Params params;
    Rows expect;
  } cases[] = {
      {"\"录入日期\" = ?", {Variant("2008/01/15")}, {"张三", "陈六"}},
      {"\"录入日期\" > ?", {Variant("2008/01/15")}, {"李四"}},
      {"\"录入日期\" >= ?", {Variant("2008/01/15")}, {"张三", "李四", "陈六"}},
      {"\"录入日期\" < ?", {Variant("2008/01/15")}, {"王五"}},
      {"\"录入日期\" <= ?", {Variant("2008/01")}, {"王五"}},  // a prefix sorts before its extensions
      {"\"手机\" < ?", {Variant("138")}, {"陈六"}},          // text, not numbers
      {"\"职务\" IS NULL", {}, {"李四"}},
      {"\"手机\" IS NULL AND \"职务\" IS NULL", {}, {"李四"}},
      {"\"职务\" = ?", {Variant("manager")}, {"陈六"}},  // equality is exact
      {"\"职务\" > ?", {Variant("Z")}, {"张三", "陈六"}},  // by code point: lower case, then CJK
      // AND binds tighter than OR, NOT tighter than both, on either engine.
      {"\"录入人\" = ? OR \"录入人\" = ? AND \"职务\" = ?",
       {Variant("王工"), Variant("赵工"), Variant("Manager")},
       {"张三", "李四", "王五"}},
      {"NOT \"录入人\" = ? AND \"录入日期\" > ?", {Variant("王工"), Variant("2008/01/01")}, {"陈六"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Query(sel + c.where + order, c.params), c.expect) << c.where;
}

TEST_P(QueryFormsTest, LikeFormsBuiltInTheStatement) {
  Cards();
  const Dialect d = cn.SqlDialect();
  // A contains-search where the user's % and _ keep their wildcard meaning.
  const std::string contains =
      "SELECT \"姓名\" FROM \"名片信息\" WHERE " + d.Like("\"单位名称\"", "'%' || ? || '%'") + " ORDER BY \"ID\"";
  const struct {
    std::string typed;
    Rows expect;
  } searches[] = {
      {"机械", {"张三", "李四"}},
      {"acme", {"王五"}},           // ASCII case ignored
      {"50%", {"王五"}},            // % stays a wildcard
      {"_公司", {"陈六"}},
      {"南方_", {"陈六"}},          // _ matches the literal _ as any character
      {"北方%厂", {"张三", "李四"}},
      {"\\", {}},                   // a typed backslash is plain text, not an error
      {"", {"张三", "李四", "王五", "陈六"}},
  };
  for (const auto& s : searches)
    EXPECT_EQ(Query(contains, {Variant(Dialect::LikeKeepWildcards(s.typed))}), s.expect) << s.typed;

  // The nodes of a product: every assembly code that starts with "<code>-".
  for (const char* code : {"Q517-20000", "Q517-20100", "Q517-20100-1", "Q517-2010", "Q51-20100", "q517-20100"})
    cn.Execute("INSERT INTO \"产品结构\" (\"结合部代号\", \"结点代号\") VALUES (?, ?)", code, "x");
  const std::string prefix = "SELECT \"结合部代号\" FROM \"产品结构\" WHERE " +
                             d.Like("\"结合部代号\"", "? || '-%'") + " ORDER BY \"结点编号\"";
  EXPECT_EQ(Query(prefix, {Variant(Dialect::LikeEscape("Q517"))}),
            (Rows{"Q517-20000", "Q517-20100", "Q517-20100-1", "Q517-2010", "q517-20100"}));
  EXPECT_EQ(Query(prefix, {Variant(Dialect::LikeEscape("Q517-20100"))}), (Rows{"Q517-20100-1"}));

  // Membership in a "/"-prefixed type list.
  const struct {
    const char* types;
    double diameter;
  } belts[] = {{"/Z/A", 75}, {"/A/B", 125}, {"/SPZ", 63}, {"/B/C/SPB", 140}};
  int i = 0;
  for (const auto& b : belts)
    cn.Execute("INSERT INTO \"V型带基准直径\" VALUES (?, ?, ?)", ++i, b.types, b.diameter);
  const std::string member = "SELECT \"直径\" FROM \"V型带基准直径\" WHERE " +
                             d.Like("\"型号\"", "'%/' || ? || '%'") + " ORDER BY \"序\"";
  const struct {
    const char* type;
    Rows expect;
  } types[] = {{"A", {"75", "125"}}, {"B", {"125", "140"}}, {"SPZ", {"63"}}, {"SP", {"63", "140"}}, {"E", {}}};
  for (const auto& t : types) EXPECT_EQ(Query(member, {Variant(std::string(t.type))}), t.expect) << t.type;
}

TEST_P(QueryFormsTest, NumericKeysRangesAndSeriesLookups) {
  const struct {
    double d;
    const char* kind;
    double p;
    double dj;
  } threads[] = {{4, "粗", 0.7, 3.242}, {4.5, "粗", 0.75, 3.688}, {10, "粗", 1.5, 8.376},
                 {10, "细", 1.25, 8.647}, {10, "细", 1, 8.917}};
  int i = 0;
  for (const auto& t : threads)
    cn.Execute("INSERT INTO \"普通螺纹基本尺寸\" VALUES (?, ?, ?, ?, ?)", ++i, t.d, t.kind, t.p, t.dj);
  // A fractional size and a whole one, bound as a double or as an integer.
  const std::string pitch = "SELECT \"p\" FROM \"普通螺纹基本尺寸\" WHERE \"d\" = ? AND \"kind\" = ? ORDER BY \"序\"";
  EXPECT_EQ(Query(pitch, {Variant(4.5), Variant("粗")}), Rows{"0.75"});
  EXPECT_EQ(Query(pitch, {Variant(int16_t{10}), Variant("粗")}), Rows{"1.5"});
  EXPECT_EQ(Query(pitch, {Variant(int32_t{10}), Variant("细")}), (Rows{"1.25", "1"}));
  EXPECT_EQ(Query("SELECT \"dj\" FROM \"普通螺纹基本尺寸\" WHERE \"d\" = ? AND \"p\" = ?", {Variant(10.0), Variant(1.0)}),
            Rows{"8.917"});

  // Deviations keep the decimals they were stored with; the bounds are exclusive below.
  const struct {
    double lo, hi;
    const char* zone;
    const char* es;
    const char* ei;
  } fits[] = {{10, 18, "H7", "+0.018", "0"}, {18, 30, "H7", "+0.021", "0"}, {18, 30, "JS7", "+0.0105", "-0.0105"},
              {30, 50, "H7", "+0.025", "0"}, {18, 30, "H8", "+0.033", "0.000"}};
  i = 0;
  for (const auto& f : fits)
    cn.Execute("INSERT INTO \"公差信息\" VALUES (?, ?, ?, ?, ?, ?, ?)", ++i, f.lo, f.hi, f.zone, "Hole", f.es, f.ei);
  const std::string fit = "SELECT \"上公差\", \"下公差\" FROM \"公差信息\" WHERE \"直径最小值\" < ? AND \"直径最大值\" >= ? "
                          "AND \"公差带名\" = ? AND \"类型\" = ? ORDER BY \"序\"";
  const struct {
    double size;
    const char* zone;
    Rows expect;
  } lookups[] = {{18, "H7", {"+0.018"}}, {18.001, "H7", {"+0.021"}}, {30, "H7", {"+0.021"}},
                 {10, "H7", {}},         {25, "JS7", {"+0.0105"}},   {25, "H8", {"+0.033"}}};
  for (const auto& l : lookups) {
    const Params p{Variant(l.size), Variant(l.size), Variant(l.zone), Variant("Hole")};
    EXPECT_EQ(Query(fit, p), l.expect) << l.size << " " << l.zone;
  }
  Recordset rs;
  rs.Open(fit, cn, 25.0, 25.0, "H8", "Hole");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields("下公差").Text(), "0.000");

  // Largest not above and smallest not below, with the row's other column.
  i = 0;
  for (const char* len : {"630", "1000", "1250", "800", "2000"})
    cn.Execute("INSERT INTO \"V型带基准长度\" VALUES (?, ?, ?)", ++i, "/A/B", len);
  const std::string n = Dialect::AsNumber("\"长度\"");
  const std::string below = "SELECT \"长度\", \"序\" FROM \"V型带基准长度\" WHERE " + n + " <= ? ORDER BY " + n +
                            " DESC" + Dialect::Limit(1);
  const std::string above = "SELECT \"长度\", \"序\" FROM \"V型带基准长度\" WHERE " + n + " >= ? ORDER BY " + n +
                            Dialect::Limit(1);
  const struct {
    double wanted;
    Rows notAbove, notBelow;
  } series[] = {{900, {"800"}, {"1000"}}, {1000, {"1000"}, {"1000"}}, {500, {}, {"630"}}, {2500, {"2000"}, {}}};
  for (const auto& s : series) {
    EXPECT_EQ(Query(below, {Variant(s.wanted)}), s.notAbove) << s.wanted;
    EXPECT_EQ(Query(above, {Variant(s.wanted)}), s.notBelow) << s.wanted;
  }
  rs.Open(below, cn, 900.0);
  EXPECT_EQ(rs.Fields("序").Long(), 4);
  EXPECT_EQ(Query("SELECT \"长度\" FROM \"V型带基准长度\" ORDER BY " + n),
            (Rows{"630", "800", "1000", "1250", "2000"}));
}

TEST_P(QueryFormsTest, ProductTreeJoinAndProductList) {
  const Dialect d = cn.SqlDialect();
  const char* parts[][2] = {{"Q517-101", "底板"}, {"Q517-102", "盖"}, {"Q620-101", "轴"}};
  for (const auto& p : parts) cn.Execute("INSERT INTO \"零件属性\" (\"代号\", \"名称\") VALUES (?, ?)", p[0], p[1]);
  const char* nodes[][3] = {{"Q517-20100", "Q517-102", "2"}, {"Q517-20100", "Q517-101", "1"},
                            {"Q517-20100", "GB5782-86#M10×40", "3"}, {"Q620-20000", "Q620-101", "1"},
                            {"Q517-20000", "Q517-20100", "1"}};
  for (const auto& n : nodes)
    cn.Execute("INSERT INTO \"产品结构\" (\"结合部代号\", \"结点代号\", \"结点序号\") VALUES (?, ?, ?)", n[0], n[1],
               std::stoi(n[2]));
  EXPECT_EQ(Query("SELECT p.\"名称\" FROM \"产品结构\" s INNER JOIN \"零件属性\" p ON p.\"代号\" = s.\"结点代号\" "
                  "WHERE s.\"结合部代号\" = ? ORDER BY s.\"结点序号\"",
                  {Variant("Q517-20100")}),
            (Rows{"底板", "盖"}));
  EXPECT_EQ(Query("SELECT DISTINCT " + d.Before("\"结合部代号\"", "'-'") + " AS \"产品\" FROM \"产品结构\" "
                  "ORDER BY \"产品\""),
            (Rows{"Q517", "Q620"}));
  EXPECT_EQ(Query("SELECT count(*) FROM \"产品结构\" WHERE EXISTS (SELECT 1 FROM \"产品结构\" WHERE \"结点代号\" = ?)",
                  {Variant("Q620-101")}),
            Rows{"5"});
}

TEST_P(QueryFormsTest, DatabaseAssignedNumbersComeBack) {
  std::vector<long> ids;
  for (const char* name : {"张三", "李四"}) {
    Recordset rs;
    rs.Open("INSERT INTO \"名片信息\" (\"姓名\") VALUES (?) RETURNING \"ID\"", cn, name);
    ASSERT_FALSE(rs.Eof()) << name;
    ids.push_back(rs.Fields("id").Long());
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_GT(ids[1], ids[0]);
  EXPECT_EQ(Query("SELECT \"姓名\" FROM \"名片信息\" WHERE \"ID\" = ?", {Variant(static_cast<int32_t>(ids[1]))}),
            Rows{"李四"});
  EXPECT_EQ(cn.Execute("UPDATE \"名片信息\" SET \"职务\" = ? WHERE \"ID\" = ?", "工程师", static_cast<int32_t>(ids[0])), 1);
  EXPECT_EQ(cn.Execute("DELETE FROM \"名片信息\" WHERE \"ID\" = ?", static_cast<int32_t>(ids[1])), 1);
  Recordset node;
  node.Open("INSERT INTO \"产品结构\" (\"结合部代号\", \"结点代号\") VALUES (?, ?) RETURNING \"结点编号\"", cn,
            "Q517-20100", "Q517-101");
  ASSERT_FALSE(node.Eof());
  EXPECT_GT(node.Fields("结点编号").Long(), 0);
  // A deleted card's number is not handed out again.
  Recordset next;
  next.Open("INSERT INTO \"名片信息\" (\"姓名\") VALUES (?) RETURNING \"ID\"", cn, "王五");
  EXPECT_GT(next.Fields("ID").Long(), ids[1]);
}

TEST_P(QueryFormsTest, SearchableColumnsInTableOrder) {
  EXPECT_EQ(cn.ColumnNames("名片信息"),
            (Rows{"ID", "录入人", "录入日期", "姓名", "性别", "职务", "职称", "单位名称", "单位地址", "单位电话",
                  "单位邮编", "宅电", "手机", "传真", "Mail", "类型", "备注"}));
  EXPECT_EQ(cn.ColumnNames("产品档案库"),
            (Rows{"代号", "名称", "立项时间", "预计完成时间", "实际完成时间", "设计主管SID", "工艺主管SID",
                  "电气主管SID", "主要性能指标", "主要技术特点", "备注", "入库帐号", "读", "写", "删", "改",
                  "入库时间"}));
  // Columns compared as numbers are numbers; deviations and length lists stay text.
  const struct {
    const char* table;
    const char* column;
    kv::db::ColumnKind kind;
  } kinds[] = {
      {"公差信息", "直径最小值", kv::db::ColumnKind::Real}, {"公差信息", "上公差", kv::db::ColumnKind::Text},
      {"公差信息", "下公差", kv::db::ColumnKind::Text},     {"普通螺纹基本尺寸", "d", kv::db::ColumnKind::Real},
      {"GB5782_5783", "L", kv::db::ColumnKind::Text},      {"GB810_812", "d", kv::db::ColumnKind::Text},
      {"GB8941", "L", kv::db::ColumnKind::Real},           {"轴承结构参数", "系列号", kv::db::ColumnKind::Text},
      {"V型带基准长度", "长度", kv::db::ColumnKind::Text},  {"产品结构", "结点序号", kv::db::ColumnKind::Integer},
      {"产品结构", "结点数量", kv::db::ColumnKind::Text},   {"名片信息", "ID", kv::db::ColumnKind::Integer},
  };
  for (const auto& k : kinds) {
    bool found = false;
    for (const auto& c : cn.Columns(k.table))
      if (c.name == k.column) {
        found = true;
        EXPECT_EQ(c.kind, k.kind) << k.table << "." << k.column;
      }
    EXPECT_TRUE(found) << k.table << "." << k.column;
  }
}

TEST_P(QueryFormsTest, SizeKeysRefuseASecondRowForTheSameSize) {
  const struct {
    std::string insert;
    Params first, clash, other;
  } cases[] = {
      {"INSERT INTO \"GB70\" (\"序\", \"d\", \"L\") VALUES (?, ?, ?)",
       {Variant(1), Variant(2.5), Variant("4,5,6")}, {Variant(2), Variant(2.5), Variant("8")},
       {Variant(3), Variant(3.0), Variant("8")}},
      {"INSERT INTO \"GB6170_6172\" (\"序\", \"kind\", \"d\") VALUES (?, ?, ?)",
       {Variant(1), Variant("GB6170"), Variant(10.0)}, {Variant(2), Variant("GB6170"), Variant(10.0)},
       {Variant(3), Variant("GB6172"), Variant(10.0)}},
      {"INSERT INTO \"GB810_812\" (\"序\", \"kind\", \"d\") VALUES (?, ?, ?)",
       {Variant(1), Variant("GB812"), Variant("16×1.5")}, {Variant(2), Variant("GB812"), Variant("16×1.5")},
       {Variant(3), Variant("GB812"), Variant("18×1.5")}},
      // The round nuts are found by the diameter before "×": one pitch per diameter.
      {"INSERT INTO \"GB810_812\" (\"序\", \"kind\", \"d\") VALUES (?, ?, ?)",
       {Variant(4), Variant("GB812"), Variant("20×1.5")}, {Variant(5), Variant("GB812"), Variant("20×2")},
       {Variant(6), Variant("GB812"), Variant("200×3")}},
      // The key's height is found by its width alone.
      {"INSERT INTO \"GB1096\" (\"序\", \"b\", \"h\") VALUES (?, ?, ?)",
       {Variant(1), Variant(8.0), Variant(7.0)}, {Variant(2), Variant(8.0), Variant(8.0)},
       {Variant(3), Variant(10.0), Variant(8.0)}},
      // One coarse pitch per diameter; fine pitches may be many, but each only once.
      {"INSERT INTO \"普通螺纹基本尺寸\" (\"序\", \"d\", \"kind\", \"p\") VALUES (?, ?, ?, ?)",
       {Variant(1), Variant(10.0), Variant("粗"), Variant(1.5)}, {Variant(2), Variant(10.0), Variant("粗"), Variant(1.25)},
       {Variant(3), Variant(10.0), Variant("细"), Variant(1.25)}},
      {"INSERT INTO \"普通螺纹基本尺寸\" (\"序\", \"d\", \"kind\", \"p\") VALUES (?, ?, ?, ?)",
       {Variant(4), Variant(12.0), Variant("细"), Variant(1.5)}, {Variant(5), Variant(12.0), Variant("细"), Variant(1.5)},
       {Variant(6), Variant(12.0), Variant("细"), Variant(1.25)}},
      // The bearings: one row per type, series and bore; the needles per width too.
      {"INSERT INTO \"轴承结构参数\" (\"序\", \"类型\", \"系列号\", \"d\") VALUES (?, ?, ?, ?)",
       {Variant(1), Variant("60000"), Variant("02"), Variant(20.0)},
       {Variant(2), Variant("60000"), Variant("02"), Variant(20.0)},
       {Variant(3), Variant("70000"), Variant("02"), Variant(20.0)}},
      {"INSERT INTO \"轴承60000N\" (\"序\", \"系列号\", \"d\") VALUES (?, ?, ?)",
       {Variant(1), Variant("02"), Variant(20.0)}, {Variant(2), Variant("02"), Variant(20.0)},
       {Variant(3), Variant("03"), Variant(20.0)}},
      {"INSERT INTO \"轴承30000\" (\"序\", \"系列号\", \"d\") VALUES (?, ?, ?)",
       {Variant(1), Variant("02"), Variant(20.0)}, {Variant(2), Variant("02"), Variant(20.0)},
       {Variant(3), Variant("02"), Variant(17.5)}},
      {"INSERT INTO \"轴承滚针\" (\"序\", \"系列号\", \"d\", \"b\", \"有无内圈\") VALUES (?, ?, ?, ?, ?)",
       {Variant(1), Variant("NA49"), Variant(20.0), Variant(17.0), Variant("Y")},
       {Variant(2), Variant("NA49"), Variant(20.0), Variant(17.0), Variant("N")},
       {Variant(3), Variant("NA49"), Variant(20.0), Variant(30.0), Variant("Y")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cn.ExecuteParams(c.insert, c.first), 1) << c.insert;
    EXPECT_THROW(cn.ExecuteParams(c.insert, c.clash), kv::vb::Error) << c.insert;
    EXPECT_EQ(cn.ExecuteParams(c.insert, c.other), 1) << c.insert;
  }
}

}  // namespace
