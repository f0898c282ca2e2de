// Part block names: the standard's word and the sizes, unique over every row of every table.
#include <set>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "tests/fasteners/bolts/BoltFixture.h"

namespace kv::testing {
namespace {

using KvCADLib04::PartBlockName;

TEST(PartBlockNames, WholeAndFractionalSizes) {
  struct Case { const char* word; double d; std::optional<double> L; const char* view; const char* want; };
  const Case cases[] = {
      {"GB5782", 12, 60, "Z", "GB57821260Z"}, {"GB5782", 12, std::nullopt, "C", "GB578212C"},
      {"GB71", 8, 20, "", "GB71820"},         {"GB5782", 2.5, 20, "Z", "GB57822.520Z"},
      {"GB70", 8, 30, "Z", "GB70830Z"},       {"GB80", 16, 20, "Z", "GB801620Z"},
      {"GB801", 6, 20, "Z", "GB801-620Z"},    {"GB801", 6, std::nullopt, "C", "GB801-6C"},
      {"GB14", 10, 50, "Z", "GB141050Z"},     {"GB2673", 10, 16, "", "GB26731016"},
  };
  for (const auto& c : cases) EXPECT_EQ(PartBlockName(c.word, c.d, c.L, c.view), c.want);
}

TEST(LengthLists, PiecesAsTheListShowsThem) {
  using V = std::vector<std::string>;
  struct Case { const char* text; V want; };
  const Case cases[] = {{"20,25,30", {"20", "25", "30"}}, {"20, 25 ,30 ", {"20", " 25 ", "30"}},
                        {"20,25,", {"20", "25", ""}},      {"", {""}},
                        {" 40 ", {"40"}}};
  for (const auto& c : cases) EXPECT_EQ(KvCADLib04::LengthEntries(c.text), c.want) << c.text;
}

// Every row of every bolt table, each listed length, both views: no two parts share a name.
TEST_F(BoltTest, NoTwoPartsShareABlockName) {
  struct Standard { const char* word; const char* table; const char* kind; bool twoViews; };
  const Standard standards[] = {
      {"GB5782", "GB5782_5783", "GB5782", true}, {"GB5783", "GB5782_5783", "GB5783", true},
      {"GB70", "GB70", "", true},                {"GB71", "GB71_78_80", "GB71", false},
      {"GB75", "GB75_79", "GB75", false},        {"GB78", "GB71_78_80", "GB78", true},
      {"GB79", "GB75_79", "GB79", true},         {"GB80", "GB71_78_80", "GB80", true},
      {"GB819", "GB819", "", false},             {"GB14", "GB14_801", "GB14", true},
      {"GB801", "GB14_801", "GB801", true},      {"GB818", "GB818", "", false},
      {"GB2673", "GB2673", "", false}};
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  std::map<std::string, std::string> owner;
  int parts = 0;
  for (const auto& s : standards) {
    kv::db::Recordset rs;
    if (*s.kind)
      rs.Open(std::string("SELECT \"d\", \"L\" FROM \"") + s.table + "\" WHERE \"kind\" = ?", cn, std::string(s.kind));
    else
      rs.Open(std::string("SELECT \"d\", \"L\" FROM \"") + s.table + "\"", cn);
    for (; !rs.Eof(); rs.MoveNext()) {
      const double d = rs.Fields("d").Double();
      std::vector<std::string> names;
      for (const auto& len : KvCADLib04::LengthEntries(rs.Fields("L").Text()))
        names.push_back(PartBlockName(s.word, d, kv::vb::CDbl(len), s.twoViews ? "Z" : ""));
      if (s.twoViews) names.push_back(PartBlockName(s.word, d, std::nullopt, "C"));
      for (const auto& name : names) {
        const std::string what = std::string(s.word) + " d " + rs.Fields("d").Text();
        const auto [it, fresh] = owner.emplace(kv::cad::NameKey(name), what);
        EXPECT_TRUE(fresh) << name << " of " << what << " is already " << it->second;
        EXPECT_TRUE(kv::cad::IsValidSymbolName(name)) << name;
        ++parts;
      }
    }
  }
  EXPECT_GT(parts, 500);
}

}  // namespace
}  // namespace kv::testing
