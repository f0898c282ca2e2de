// Part block names: the standard's word and the sizes, unique over every row of every table.
#include <functional>
#include <set>

#include "fasteners/Lib04.h"
#include "fasteners/bearings/Bearing.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "smallparts/PartNames.h"
#include "tests/fasteners/bolts/BoltFixture.h"

namespace kv::testing {
namespace {

using KvCADLib04::PartBlockName;

// A name is the word, the diameter, the length and the view letter run together, with whole sizes
// written without a decimal point and 2.5 kept as 2.5. Without a length that piece is left out, as
// in GB578212C. GB801 takes a hyphen after its word: without it, d 6 by 20 in view Z would read
// GB801620Z, which is the name of GB80 with d 16 by 20.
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

// The pieces are joined in the order prefix, series, variant and size; the needle bearings add
// their width, so 20 by 17 ends in 2017. The closing N keeps the form without inner ring apart
// from a bearing of the same series and sizes, which would otherwise get the same name.
TEST(PartBlockNames, BearingsAsTheirSectionsNameThem) {
  using KvCADLib04::BearingName;
  EXPECT_EQ(BearingName("Bear60000", "02", "A", 20), "Bear6000002A20");
  EXPECT_EQ(BearingName("Bear60000N", "02", "B", 20), "Bear60000N02B20");
  EXPECT_EQ(BearingName("Bear8000", "11", "A", 10), "Bear800011A10");
  EXPECT_EQ(BearingName("Bear30000", "02", "A", 17.5), "Bear3000002A17.5");
  EXPECT_EQ(BearingName("BearGZ", "NA49", "A", 20, 17), "BearGZNA49A2017");
  EXPECT_EQ(BearingName("BearGZ", "RNA49", "B", 20, 12.5), "BearGZRNA49B2012.5");
  // without inner ring, in a series that holds both ring types
  EXPECT_EQ(BearingName("BearGZ", "NA49", "A", 22, 17, true), "BearGZNA49A2217N");
}

// Blanks are dropped at the two ends of the whole text, not around each piece, so " 25 " in the
// middle keeps its own. A closing comma leaves an empty last piece, and an empty text gives one
// empty piece, not an empty list.
TEST(LengthLists, PiecesAsTheListShowsThem) {
  using V = std::vector<std::string>;
  struct Case { const char* text; V want; };
  const Case cases[] = {{"20,25,30", {"20", "25", "30"}}, {"20, 25 ,30 ", {"20", " 25 ", "30"}},
                        {"20,25,", {"20", "25", ""}},      {"", {""}},
                        {" 40 ", {"40"}}};
  for (const auto& c : cases) EXPECT_EQ(KvCADLib04::LengthEntries(c.text), c.want) << c.text;
}

// Every row of every part table, each listed length, every view: no two parts share a name.
TEST_F(BoltTest, NoTwoPartsShareABlockName) {
  // An empty kind reads the whole table; a filled one picks the rows of one standard out of a
  // shared table such as GB71_78_80. Standards without twoViews pass an empty view, so their names
  // end in the length.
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
  // Key of a name to the part that claimed it first. The small parts and the bearings further down
  // use the same map, so a clash between families is found as well as one within a table.
  std::map<std::string, std::string> owner;
  int parts = 0;
  for (const auto& s : standards) {
    kv::db::Recordset rs;
    // Only the filtered statement has a placeholder, so only it is opened with a value to bind.
    if (*s.kind)
      rs.Open(std::string("SELECT \"d\", \"L\" FROM \"") + s.table + "\" WHERE \"kind\" = ?", cn, std::string(s.kind));
    else
      rs.Open(std::string("SELECT \"d\", \"L\" FROM \"") + s.table + "\"", cn);
    for (; !rs.Eof(); rs.MoveNext()) {
      const double d = rs.Fields("d").Double();
      std::vector<std::string> names;
      for (const auto& len : KvCADLib04::LengthEntries(rs.Fields("L").Text()))
        names.push_back(PartBlockName(s.word, d, kv::vb::CDbl(len), s.twoViews ? "Z" : ""));
      // The end view looks the same at each length, so its name has no length and is added once
      // per row. Added inside the loop over the lengths, the second one would already count as a
      // clash.
      if (s.twoViews) names.push_back(PartBlockName(s.word, d, std::nullopt, "C"));
      for (const auto& name : names) {
        const std::string what = std::string(s.word) + " d " + rs.Fields("d").Text();
        // emplace leaves an existing entry alone and returns it, so on a clash the iterator still
        // points at the earlier owner and the message can name both parts.
        const auto [it, fresh] = owner.emplace(kv::cad::NameKey(name), what);
        EXPECT_TRUE(fresh) << name << " of " << what << " is already " << it->second;
        EXPECT_TRUE(kv::cad::IsValidSymbolName(name)) << name;
        ++parts;
      }
    }
  }
  // With empty tables the loops above would check nothing and pass; the lower bound turns that
  // into a failure.
  EXPECT_GT(parts, 500);

  // The small parts share the block table: every row, length, view, series, type and angle.
  using namespace KvCADLib01;
  auto add = [&](const std::string& name, const std::string& what) {
    const auto [it, fresh] = owner.emplace(kv::cad::NameKey(name), what);
    EXPECT_TRUE(fresh) << name << " of " << what << " is already " << it->second;
    EXPECT_TRUE(kv::cad::IsValidSymbolName(name)) << name;
    ++parts;
  };
  // The callback sees the recordset at the current row and must leave it there, since the loop
  // here does the moving.
  auto rows = [&](const std::string& sql, const std::function<void(kv::db::Recordset&)>& each) {
    kv::db::Recordset rs;
    rs.Open(sql, cn);
    for (; !rs.Eof(); rs.MoveNext()) each(rs);
  };
  auto lengths = [](kv::db::Recordset& rs) {
    std::vector<double> out;
    for (const auto& len : KvCADLib04::LengthEntries(rs.Fields("L").Text())) out.push_back(kv::vb::CDbl(len));
    return out;
  };
  // Remembers the count so far, so that the bound further down measures the small parts alone.
  const int bolts = parts;
  rows("SELECT \"d0\" FROM \"GB8931\"", [&](auto& rs) { add(GB8931Name(rs.Fields("d0").Double()), "GB8931"); });
  rows("SELECT \"d0\" FROM \"GB8941\"", [&](auto& rs) { add(GB8941Name(rs.Fields("d0").Double()), "GB8941"); });
  rows("SELECT \"d\" FROM \"GB971\"", [&](auto& rs) { add(GB971Name(rs.Fields("d").Double()), "GB971"); });
  rows("SELECT \"d\" FROM \"GB93\"", [&](auto& rs) { add(GB93Name(rs.Fields("d").Double()), "GB93"); });
  rows("SELECT \"kind\", \"d\" FROM \"GB886\"", [&](auto& rs) {
    for (const char* type : {"A", "B"})
      add(GB886Name(rs.Fields("d").Double(), rs.Fields("kind").Text(), type), "GB886");
  });
  rows("SELECT \"kind\", \"d\", \"L\" FROM \"GB117_118_119\"", [&](auto& rs) {
    for (double L : lengths(rs))
      add(TaperOrParallelPinName(rs.Fields("kind").Text(), rs.Fields("d").Double(), L), rs.Fields("kind").Text());
  });
  rows("SELECT \"d\", \"L\" FROM \"GB878\"", [&](auto& rs) {
    for (double L : lengths(rs)) add(GB878Name(rs.Fields("d").Double(), L), "GB878");
  });
  // Each length gives six names, two angles by three views, so a row with three lengths adds
  // eighteen. The angle has to show in the name, or the two turns of a view would clash.
  rows("SELECT \"b\", \"h\", \"L\" FROM \"GB1096\"", [&](auto& rs) {
    for (double L : lengths(rs))
      for (double angle : {0.0, 90.0})
        for (const char* view : {"Z", "F", "C"})
          add(GB1096Name(rs.Fields("b").Double(), rs.Fields("h").Double(), L, angle, view), "GB1096");
  });
  // HexNutName is not told the kind, so a row of another kind with the same diameter would produce
  // the same names again; the filter keeps to one kind. Each row gives four names.
  rows("SELECT \"d\" FROM \"GB6170_6172\" WHERE \"kind\" = 'GB6172'", [&](auto& rs) {
    for (const char* type : {"B", "H"})
      for (const char* view : {"Z", "C"}) add(HexNutName(rs.Fields("d").Double(), view, type), "GB617072");
  });
  rows("SELECT \"kind\", \"d\" FROM \"GB810_812\"", [&](auto& rs) {
    const std::string size = rs.Fields("d").Text();
    // Keeps the digits before the multiplication sign, whose two UTF-8 bytes are spelled out here:
    // a text such as 20×1.5 gives 20. Without the sign, find returns npos and substr keeps the
    // whole text.
    const double d = kv::vb::CDbl(size.substr(0, size.find("\xC3\x97")));
    // View Z is added at angle 0 only, view C at both angles: three names a row.
    add(RoundNutName(rs.Fields("kind").Text(), d, 0, "Z"), rs.Fields("kind").Text());
    for (double angle : {0.0, 90.0}) add(RoundNutName(rs.Fields("kind").Text(), d, angle, "C"), rs.Fields("kind").Text());
  });
  rows("SELECT \"kind\", \"d\", \"L\" FROM \"GB867_869\"", [&](auto& rs) {
    for (double L : lengths(rs)) add(RivetName(rs.Fields("kind").Text(), rs.Fields("d").Double(), L), "rivet");
  });
  rows("SELECT \"d\", \"L\" FROM \"GB870\"", [&](auto& rs) {
    for (double L : lengths(rs)) add(RivetName("GB870", rs.Fields("d").Double(), L), "GB870");
  });
  EXPECT_GT(parts - bolts, 1000);

  // The bearings too: every row of every table in both variants, the needles with their width.
  using KvCADLib04::BearingName;
  const int smallParts = parts;
  // Left the value of the type column, right the prefix of the block name. The prefix can't be
  // worked out from the type, as 51000 with Bear8000 shows, so both are listed.
  const std::pair<const char*, const char*> structure[] = {
      {"60000", "Bear60000"}, {"51000", "Bear8000"}, {"70000", "Bear70000"}, {"10000", "Bear10000"},
      {"00000", "Bear00000"}, {"双列圆柱滚子", "BearSLGZ"}, {"圆柱滚子", "BearYZGZ"}};
  for (const auto& [kind, prefix] : structure) {
    // Counts the rows of this type and hides the rows helper inside the loop. The helper takes
    // plain SQL with no value to bind, so the recordset is opened directly here.
    int rows = 0;
    kv::db::Recordset rs;
    rs.Open("SELECT \"系列号\", \"d\" FROM \"轴承结构参数\" WHERE \"类型\" = ?", cn, std::string(kind));
    for (; !rs.Eof(); rs.MoveNext(), ++rows)
      for (const char* variant : {"A", "B"})
        add(BearingName(prefix, rs.Fields("系列号").Text(), variant, rs.Fields("d").Double()), prefix);
    // Checked per type: a type text that matches no row would go unnoticed in the total if the
    // other types still reached it.
    EXPECT_GT(rows, 0) << kind;
  }
  rows("SELECT \"系列号\", \"d\" FROM \"轴承60000N\"", [&](auto& rs) {
    for (const char* variant : {"A", "B"})
      add(BearingName("Bear60000N", rs.Fields("系列号").Text(), variant, rs.Fields("d").Double()), "Bear60000N");
  });
  rows("SELECT \"系列号\", \"d\" FROM \"轴承30000\"", [&](auto& rs) {
    for (const char* variant : {"A", "B"})
      add(BearingName("Bear30000", rs.Fields("系列号").Text(), variant, rs.Fields("d").Double()), "Bear30000");
  });
  // The width is part of the name, so two rows with the same series and diameter but different
  // widths stay apart.
  rows("SELECT \"系列号\", \"d\", \"b\" FROM \"轴承滚针\"", [&](auto& rs) {
    for (const char* variant : {"A", "B"})
      add(BearingName("BearGZ", rs.Fields("系列号").Text(), variant, rs.Fields("d").Double(), rs.Fields("b").Double()),
          "BearGZ");
  });
  EXPECT_GT(parts - smallParts, 1500);
}

}  // namespace
}  // namespace kv::testing
