// The seeded design tables as the calculators read them, on both engines: their keys hold,
// every datum length has its factor, every rated diameter is a datum diameter of its type,
// ratings run from the first tabulated speed without a hole, the ratio bands leave no gap, and
// the tolerance zones cover their steps without a gap.
#include <map>
#include <set>

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace db = kv::db;

// Reads the seeded tables with plain SQL through the connection from Home() and checks them mostly
// as text. Rows turns a query into text rows and Types splits the lists of belt types; the tests
// then compare the result with literal rows, or build maps per type and hold one table against
// another. Where the order of rows matters, the query brings its own ORDER BY, because the
// neighbour and prefix comparisons rely on it.
class DriveTables : public DeskTest {
 protected:
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    db::Recordset rs;
    rs.Open(sql, Home());
    std::vector<std::vector<std::string>> out;
    for (; !rs.Eof(); rs.MoveNext()) {
      std::vector<std::string> row;
      // A null becomes the text "<null>", which keeps it apart from an empty text; the open last
      // ratio band is recognised by it.
      for (int f = 0; f < rs.FieldCount(); ++f) row.push_back(rs.Fields(f).IsNull() ? "<null>" : rs.Fields(f).Text());
      out.push_back(row);
    }
    return out;
  }
  // The types a series row lists ("/Z/A" gives Z and A).
  static std::vector<std::string> Types(const std::string& list) {
    std::vector<std::string> out;
    // Starting at 1 skips the leading slash, so a list without one would lose its first letter.
    // For "/Z/A" the slash at 2 ends "Z", then no slash is found, "A" is taken and at becomes 5,
    // past the size of 4, which ends the loop. An empty list gives no types.
    for (size_t at = 1; at <= list.size(); ) {
      const size_t next = list.find('/', at);
      out.push_back(list.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next == std::string::npos ? list.size() + 1 : next + 1;
    }
    return out;
  }
};

TEST_P(DriveTables, TheChainTablesHoldEveryCodeChainAndOfferedHub) {
  EXPECT_EQ(Rows(R"(SELECT "动力类型" || "载荷类型", "工况系数" FROM "滚子链工况系数" ORDER BY "序")"),
            (std::vector<std::vector<std::string>>{{"LRYDW", "1"}, {"LRYDZ", "1.2"}, {"LRYDY", "1.4"},
                                                   {"DDQLW", "1"}, {"DDQLZ", "1.3"}, {"DDQLY", "1.5"},
                                                   {"LRJXW", "1.2"}, {"LRJXZ", "1.4"}, {"LRJXY", "1.7"}}));
  const auto chains = Rows(R"(SELECT "链号", "节距", "极限拉伸载荷", "质量" FROM "滚子链规格" ORDER BY "序")");
  // Must stop the test on a wrong count, since front() and back() on an empty vector are
  // undefined.
  ASSERT_EQ(chains.size(), 10u);
  EXPECT_EQ(chains.front(), (std::vector<std::string>{"08A", "12.7", "13900", "0.6"}));
  EXPECT_EQ(chains.back(), (std::vector<std::string>{"40A", "63.5", "347000", "16.1"}));
  for (const auto& c : chains) {
    // The pitch goes into the SQL as the unquoted number it was read as, for example 12.7 for 08A.
    const auto hubs = Rows(R"(SELECT "齿数" FROM "滚子链轮毂孔最大许用直径" WHERE "节距" = )" + c[1] + R"( ORDER BY "齿数")");
    if (c[0] == "36A") {
      EXPECT_TRUE(hubs.empty());
    } else {
      EXPECT_EQ(hubs, (std::vector<std::vector<std::string>>{{"17"}, {"19"}, {"21"}, {"23"}, {"25"}})) << c[0];
    }
  }
}

TEST_P(DriveTables, EveryDatumLengthHasItsFactorAndEveryRatedDiameterIsADatumDiameter) {
  std::map<std::string, std::set<double>> lengths, factors, diameters;
  for (const auto& r : Rows(R"(SELECT "型号", "长度" FROM "V型带基准长度" ORDER BY "序")")) {
    // The length is stored as text, and std::stod stops quietly at the first character that is no
    // digit: "1000mm" would pass as 1000 without this check.
    EXPECT_EQ(r[1].find_first_not_of("0123456789"), std::string::npos) << "a whole-number text: " << r[1];
    for (const auto& t : Types(r[0])) lengths[t].insert(std::stod(r[1]));
  }
  for (const auto& r : Rows(R"(SELECT "型号", "基准长度" FROM "V型带长度系数")")) factors[r[0]].insert(std::stod(r[1]));
  for (const auto& r : Rows(R"(SELECT "型号", "直径" FROM "V型带基准直径")"))
    for (const auto& t : Types(r[0])) diameters[t].insert(std::stod(r[1]));
  // Comparing whole maps works both ways: a length without a factor, a factor without a length and
  // a type found in one table alone all fail.
  EXPECT_EQ(lengths, factors);
  ASSERT_EQ(lengths.size(), 10u);
  std::map<std::string, std::vector<double>> speeds;  // every speed of a type, ascending
  for (const auto& r : Rows(R"(SELECT DISTINCT "型号", "小轮转速" FROM "V型带额定功率" ORDER BY "型号", "小轮转速")"))
    speeds[r[0]].push_back(std::stod(r[1]));
  std::map<std::pair<std::string, double>, std::vector<double>> rated;
  for (const auto& r : Rows(R"(SELECT "型号", "小轮直径", "小轮转速", "额定功率" FROM "V型带额定功率" ORDER BY "型号", "小轮直径", "小轮转速")")) {
    // For a type without datum diameters operator[] supplies an empty set, so the row is reported
    // here instead of throwing.
    EXPECT_TRUE(diameters[r[0]].count(std::stod(r[1]))) << r[0] << " " << r[1];
    EXPECT_GT(std::stod(r[3]), 0);
    rated[{r[0], std::stod(r[1])}].push_back(std::stod(r[2]));
  }
  for (const auto& [key, ns] : rated) {
    const auto& all = speeds[key.first];
    EXPECT_GE(ns.size(), 2u);
    // The speeds of one diameter must be a prefix of all speeds of its type. With type speeds 200,
    // 400, 700, a diameter rated at 200 and 700 is compared with 200, 400 and fails; one rated at
    // 200 and 400 passes. The end iterator stays in range as long as no speed occurs twice for a
    // diameter, because the type's list gathers the speeds of all its diameters.
    EXPECT_EQ(ns, std::vector<double>(all.begin(), all.begin() + static_cast<long>(ns.size())))
        << key.first << " " << key.second << ": from the first speed, without a hole";
  }
  EXPECT_EQ(speeds.size(), 10u);
}

TEST_P(DriveTables, RatioBandsLeaveNoGapAndTheLastIsOpen) {
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::string>>> bands;
  for (const auto& r : Rows(R"(SELECT "型号", "小轮转速", "最小传动比", "最大传动比" FROM "V型带额定功率增量" ORDER BY "型号", "小轮转速", "最小传动比")"))
    bands[{r[0], r[1]}].emplace_back(r[2], r[3]);
  ASSERT_FALSE(bands.empty());
  for (const auto& [key, bs] : bands) {
    SCOPED_TRACE(key.first + " " + key.second);
    ASSERT_EQ(bs.size(), 10u);
    EXPECT_EQ(bs.front().first, "1");
    EXPECT_EQ(bs.back().second, "<null>");
    // The bounds are compared as text, so the upper bound of a band and the lower bound of the
    // next must also print alike. Writing i + 1 < size() keeps the unsigned arithmetic from
    // wrapping.
    for (size_t i = 0; i + 1 < bs.size(); ++i) EXPECT_EQ(bs[i].second, bs[i + 1].first);
  }
  EXPECT_EQ(Rows(R"(SELECT COUNT(*) FROM "V型带工况系数")"), (std::vector<std::vector<std::string>>{{"24"}}));
  const auto angles = Rows(R"(SELECT MIN("小轮包角"), MAX("小轮包角"), COUNT(*) FROM "V型带包角系数")");
  // Compared as numbers, so it does not matter whether an aggregate prints as 90 or 90.0.
  EXPECT_EQ(std::stod(angles[0][0]), 90);
  EXPECT_EQ(std::stod(angles[0][1]), 180);
  EXPECT_EQ(angles[0][2], "19");
}

TEST_P(DriveTables, TheKeysRefuseASecondRow) {
  // The key columns repeat values that are already seeded, while other columns may differ: LRYD
  // with W is stored with the factor 1, and offering it with 2 must still be refused. A changed
  // seed value has to be changed here too, or the insert succeeds and the test fails.
  const char* duplicates[] = {
      R"(INSERT INTO "滚子链规格" ("序", "链号", "节距") VALUES (99, '08A', 12.7))",
      R"(INSERT INTO "滚子链工况系数" ("序", "动力类型", "载荷类型", "工况系数") VALUES (99, 'LRYD', 'W', 2))",
      R"(INSERT INTO "滚子链轮毂孔最大许用直径" ("序", "节距", "齿数") VALUES (99, 12.7, 17))",
      R"(INSERT INTO "V型带工况系数" ("序", "工作机类型", "每天工作小时数", "载荷类型") VALUES (99, 'L', '10', 'W'))",
      R"(INSERT INTO "V型带基准直径" ("序", "型号", "直径") VALUES (99, '/B', 100))",
      R"(INSERT INTO "V型带基准长度" ("序", "型号", "长度") VALUES (99, '/B', '1000'))",
      R"(INSERT INTO "V型带额定功率" ("序", "型号", "小轮直径", "小轮转速") VALUES (99, 'A', 100, 1450))",
      R"(INSERT INTO "V型带额定功率增量" ("序", "型号", "最小传动比", "小轮转速") VALUES (99, 'A', 1, 1450))",
      R"(INSERT INTO "V型带包角系数" ("序", "小轮包角") VALUES (99, 180))",
      R"(INSERT INTO "V型带长度系数" ("序", "型号", "基准长度") VALUES (99, 'A', 1600))",
      R"(INSERT INTO "V型带每米重量" ("序", "型号") VALUES (99, 'A'))",
  };
  for (const char* sql : duplicates) EXPECT_THROW(Home().Execute(sql), kv::vb::Error) << sql;
}

TEST_P(DriveTables, EveryToleranceZoneCoversItsStepsWithoutAGap) {
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<double, double>>> zones;
  for (const auto& r : Rows(R"(SELECT "公差带名", "类型", "直径最小值", "直径最大值" FROM "公差信息" ORDER BY "公差带名", "类型", "直径最小值")"))
    zones[{r[0], r[1]}].emplace_back(std::stod(r[2]), std::stod(r[3]));
  // Guards the loop below, which would pass without checking anything if the table were empty.
  ASSERT_GT(zones.size(), 50u);
  // The standard defines these classes only from a size up.
  const std::map<std::string, double> from = {{"t5", 24}, {"t6", 24}, {"t7", 24}, {"T6", 24}, {"T7", 24},
                                              {"v6", 14}, {"y6", 18}};
  for (const auto& [zone, steps] : zones) {
    SCOPED_TRACE(zone.first);
    // A zone missing from the map must begin at 0; t5, for instance, must begin at 24. The lookup
    // uses at() because the map is const.
    EXPECT_EQ(steps.front().first, from.count(zone.first) ? from.at(zone.first) : 0.0);
    EXPECT_EQ(steps.back().second, 500);
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i].second, steps[i + 1].first);
  }
}

KV_DESK_BOTH_ENGINES(DriveTables);

}  // namespace
}  // namespace KvCADLib03::testing
