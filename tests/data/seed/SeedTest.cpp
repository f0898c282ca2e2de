// Checks the shipped seed tables: their headers, the conditions every row must
// meet so that the drawing commands can draw it, and that they are what the
// generator writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fasteners/bearings/BearingGeometry.h"
#include "tests/data/seed/SeedCsv.h"

namespace {

using kv::seedtest::LoadTable;
using kv::seedtest::ParseCsv;
using kv::seedtest::Row;
using kv::seedtest::Table;

const Table& T(const std::string& name) {
  static std::map<std::string, Table> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, LoadTable(name)).first;
  return it->second;
}

std::string Key(const Table& t, const Row& r) {
  std::string k;
  for (const char* c : {"kind", "d", "d0", "b"}) {
    for (const auto& h : t.header)
      if (h == c) k += std::string(c) + "=" + t.Text(r, c) + " ";
  }
  return t.name + " " + k;
}

// Minor diameter of the coarse thread by nominal diameter.
std::map<double, double> CoarseMinor() {
  std::map<double, double> m;
  const auto& t = T("普通螺纹基本尺寸");
  for (const auto& r : t.rows)
    if (t.Text(r, "kind") == "粗") m[t.Num(r, "d")] = t.Num(r, "dj");
  return m;
}

TEST(SeedCsvReader, ReadsQuotedFieldsAndLineEnds) {
  auto rows = ParseCsv("a,b\r\n\"1,2\",\"say \"\"x\"\"\"\n,\r\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (Row{"1,2", "say \"x\""}));
  EXPECT_EQ(rows[2], (Row{"", ""}));
  EXPECT_THROW(ParseCsv("\"open"), std::runtime_error);
}

struct HeaderCase {
  const char* table;
  std::vector<std::string> columns;
};

const std::vector<HeaderCase> kHeaders = {
    {"普通螺纹基本尺寸", {"d", "kind", "p", "dj"}},
    {"沉头用沉孔尺寸", {"d", "kind", "d1", "d2", "t"}},
    {"圆柱及六角头用沉孔尺寸", {"d", "kind", "d1", "d2", "t"}},
    {"GB5782_5783", {"kind", "d", "L", "b", "k", "s", "dj"}},
    {"GB70", {"d", "L", "b", "dk", "k", "s", "t"}},
    {"GB71_78_80", {"kind", "d", "L", "dt", "n", "t"}},
    {"GB75_79", {"kind", "d", "L", "dp", "s", "t", "z", "djz"}},
    {"GB819", {"d", "L", "k", "dk"}},
    {"GB14_801", {"kind", "d", "L", "dk", "k", "c", "f", "b"}},
    {"GB818", {"d", "L", "c", "da", "t", "rf", "k", "dk"}},
    {"GB2673", {"d", "L", "k", "dk", "a", "t", "b", "r"}},
    {"GB8931", {"d0", "Da", "c", "d", "Alfa", "R", "d1", "r1", "r2"}},
    {"GB8941", {"d0", "df", "D", "c", "L", "R", "B1", "B2", "r1", "d1", "r2", "R3"}},
    {"GB971", {"d", "d1", "d2", "h"}},
    {"GB93", {"d", "da", "s", "m"}},
    {"GB886", {"kind", "d", "d0", "h"}},
    {"GB117_118_119", {"kind", "d", "L", "a"}},
    {"GB878", {"d", "L", "b", "n", "t", "x", "c"}},
    {"GB1096", {"b", "h", "L", "c"}},
    {"GB6170_6172", {"kind", "d", "m", "s", "dj"}},
    {"GB810_812", {"kind", "d", "dk", "d1", "m", "n", "t", "c", "dj"}},
    {"GB867_869", {"kind", "d", "L", "dk", "b"}},
    {"GB870", {"d", "L", "dk", "b", "k", "w"}},
    {"标件信息", {"标件种类", "标件名称", "标件代号"}},
    {"材料名称", {"材料名称"}},
    {"外购件分类编码", {"大类", "小类", "说明", "编码"}},
    {"轴承结构参数", {"类型", "系列号", "d", "da", "b", "r"}},
    {"轴承60000N", {"系列号", "d", "da", "b", "r", "d3", "c", "b1", "r0"}},
    {"轴承30000", {"系列号", "d", "da", "b", "c", "t", "r"}},
    {"轴承滚针", {"系列号", "d", "b", "da", "r", "有无内圈"}},
};

TEST(SeedTables, HeadersAreTheSchemaColumns) {
  for (const auto& c : kHeaders) {
    SCOPED_TRACE(c.table);
    const auto& t = T(c.table);
    EXPECT_EQ(t.header, c.columns);
    EXPECT_FALSE(t.rows.empty());
  }
}

// Columns a table may leave empty: values its drawings never read.
const std::map<std::string, std::set<std::string>> kOptional = {
    {"GB5782_5783", {"b"}},  // full-thread rows have no thread length
    {"GB75_79", {"djz"}},    // only the socket screw uses it
    {"GB8931", {"r2"}},
    {"GB8941", {"r2", "R3"}},
    {"GB810_812", {"d1"}},   // the small round nut has no chamfer circle
};

TEST(SeedTables, SizeColumnsArePositiveNumbers) {
  for (const auto& c : kHeaders) {
    const auto& t = T(c.table);
    if (t.name.rfind("GB", 0) != 0 && t.name.find("尺寸") == std::string::npos) continue;
    auto opt = kOptional.count(t.name) ? kOptional.at(t.name) : std::set<std::string>{};
    for (const auto& r : t.rows) {
      for (const auto& col : t.header) {
        if (col == "kind" || col == "L" || (t.name == "GB810_812" && col == "d")) continue;
        const auto& cell = t.Text(r, col);
        if (cell.empty() && opt.count(col)) continue;
        auto v = kv::seedtest::ToNumber(cell);
        ASSERT_TRUE(v.has_value()) << Key(t, r) << col << " '" << cell << "'";
        EXPECT_GT(*v, 0) << Key(t, r) << col;
      }
    }
  }
}

TEST(SeedTables, LengthListsAreAscendingNumbersWithoutBlanks) {
  for (const char* name : {"GB5782_5783", "GB70", "GB71_78_80", "GB75_79", "GB819", "GB14_801",
                           "GB818", "GB2673", "GB117_118_119", "GB878", "GB1096", "GB867_869",
                           "GB870"}) {
    const auto& t = T(name);
    for (const auto& r : t.rows) {
      const auto& text = t.Text(r, "L");
      EXPECT_EQ(text.find(' '), std::string::npos) << Key(t, r);
      EXPECT_NE(text.back(), ',') << Key(t, r);
      auto l = t.Lengths(r);
      ASSERT_FALSE(l.empty()) << Key(t, r);
      EXPECT_TRUE(std::adjacent_find(l.begin(), l.end(), std::greater_equal<>()) == l.end())
          << Key(t, r) << text;
    }
  }
}

// The kind words in the order the dialogs list them, then ascending size.
struct OrderCase {
  const char* table;
  const char* sizeColumn;
  std::vector<std::string> kinds;
};

TEST(SeedTables, RowsAreInKindThenSizeOrder) {
  const std::vector<OrderCase> cases = {
      {"普通螺纹基本尺寸", "d", {"粗", "细"}},
      {"沉头用沉孔尺寸", "d", {"螺钉", "木螺钉"}},
      {"圆柱及六角头用沉孔尺寸", "d", {"圆柱头", "六角头"}},
      {"GB5782_5783", "d", {"GB5782", "GB5783"}},
      {"GB70", "d", {}},
      {"GB71_78_80", "d", {"GB71", "GB78", "GB80"}},
      {"GB75_79", "d", {"GB75", "GB79"}},
      {"GB14_801", "d", {"GB14", "GB801"}},
      {"GB886", "d", {"L", "M", "H"}},
      {"GB117_118_119", "d", {"GB117", "GB118", "GB119"}},
      {"GB6170_6172", "d", {"GB6170", "GB6172"}},
      {"GB867_869", "d", {"GB867", "GB869"}},
      {"GB8931", "d0", {}},
      {"GB8941", "d0", {}},
      {"GB1096", "b", {}},
  };
  for (const auto& c : cases) {
    const auto& t = T(c.table);
    int lastKind = -1;
    double lastSize = -1;
    for (const auto& r : t.rows) {
      int kind = 0;
      if (!c.kinds.empty()) {
        auto it = std::find(c.kinds.begin(), c.kinds.end(), t.Text(r, "kind"));
        ASSERT_NE(it, c.kinds.end()) << Key(t, r);
        kind = static_cast<int>(it - c.kinds.begin());
      }
      double size = t.Num(r, c.sizeColumn);
      ASSERT_GE(kind, lastKind) << Key(t, r);
      // Fine threads list several pitches of one diameter.
      if (kind == lastKind) { ASSERT_GE(size, lastSize) << Key(t, r); }
      if (kind == lastKind && t.name != "普通螺纹基本尺寸") { ASSERT_GT(size, lastSize) << Key(t, r); }
      lastKind = kind;
      lastSize = size;
    }
  }
}

TEST(ThreadTable, MinorDiameterFollowsThePitch) {
  const auto& t = T("普通螺纹基本尺寸");
  std::map<double, int> coarseRows;
  for (const auto& r : t.rows) {
    double d = t.Num(r, "d"), p = t.Num(r, "p"), dj = t.Num(r, "dj");
    EXPECT_NEAR(dj, d - 1.0825317547 * p, 0.0006) << Key(t, r);
    if (t.Text(r, "kind") == "粗") ++coarseRows[d];
  }
  for (auto [d, n] : coarseRows) EXPECT_EQ(n, 1) << "d=" << d;
  // Published values that the bolt and hole commands draw with.
  auto m = CoarseMinor();
  EXPECT_DOUBLE_EQ(m.at(10), 8.376);
  EXPECT_DOUBLE_EQ(m.at(12), 10.106);
  EXPECT_DOUBLE_EQ(m.at(24), 20.752);
  EXPECT_DOUBLE_EQ(m.at(4.5), 3.688);
}

TEST(ThreadTable, EveryBoltAndHoleSizeHasACoarseRow) {
  auto m = CoarseMinor();
  for (double d : {3.0, 4.0, 4.5, 5.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 30.0})
    EXPECT_TRUE(m.count(d)) << "threaded-hole size " << d;
  for (const char* name : {"GB5782_5783", "GB70", "GB71_78_80", "GB75_79", "GB819", "GB14_801",
                           "GB818", "GB2673", "GB6170_6172", "GB878"}) {
    const auto& t = T(name);
    for (const auto& r : t.rows) EXPECT_TRUE(m.count(t.Num(r, "d"))) << Key(t, r);
  }
}

TEST(BoltTables, ThreadDiameterColumnsMatchTheThreadTable) {
  auto m = CoarseMinor();
  for (const char* name : {"GB5782_5783", "GB6170_6172"}) {
    const auto& t = T(name);
    for (const auto& r : t.rows) EXPECT_DOUBLE_EQ(t.Num(r, "dj"), m.at(t.Num(r, "d"))) << Key(t, r);
  }
}

TEST(BoltTables, SocketIsDeeperThanItsCornerCurves) {
  const auto& t = T("GB70");
  for (const auto& r : t.rows) {
    double s = std::nearbyint(t.Num(r, "s"));  // the command rounds s, halves to even
    double e = 2 * s / std::sqrt(3.0);
    double s2 = (e - s) / 2 * std::tan(M_PI / 6);
    EXPECT_GT(t.Num(r, "t"), s2) << Key(t, r);
    EXPECT_LT(t.Num(r, "t"), t.Num(r, "k")) << Key(t, r);
    EXPECT_LT(e, t.Num(r, "dk")) << Key(t, r);
  }
}

TEST(BoltTables, SetScrewPointsMeetTheThread) {
  auto m = CoarseMinor();
  const auto& t = T("GB71_78_80");
  for (const auto& r : t.rows) {
    double d = t.Num(r, "d"), dt = t.Num(r, "dt"), dj = m.at(d);
    double shortest = t.Lengths(r).front();
    if (t.Text(r, "kind") == "GB80") {
      EXPECT_LT(dt, dj) << Key(t, r);  // else the thread roots never reach the point chamfer
    } else {
      EXPECT_GT(shortest - (d - dt) / 2, (d - dj) / 2) << Key(t, r);
    }
  }
  const auto& dog = T("GB75_79");
  for (const auto& r : dog.rows) {
    EXPECT_GT(dog.Lengths(r).front(), dog.Num(r, "z")) << Key(dog, r);
    EXPECT_LT(dog.Num(r, "dp"), dog.Num(r, "d")) << Key(dog, r);
    if (dog.Text(r, "kind") == "GB79") { EXPECT_NEAR(dog.Num(r, "djz"), (dog.Num(r, "d") - m.at(dog.Num(r, "d"))) / 2, 0.0006); }
  }
}

TEST(BoltTables, HeadsCanBeDrawn) {
  const auto& csk = T("GB819");
  for (const auto& r : csk.rows) {
    double d = csk.Num(r, "d"), k = csk.Num(r, "k"), dk = csk.Num(r, "dk");
    EXPECT_GT(csk.Lengths(r).front(), k) << Key(csk, r);
    EXPECT_GT(dk, d) << Key(csk, r);
    EXPECT_LT((dk - d) / 2, k) << Key(csk, r);  // the 45 degree cone leaves a rim
  }
  const auto& neck = T("GB14_801");
  for (const auto& r : neck.rows) {
    double k = neck.Num(r, "k"), c = neck.Num(r, "c"), dk = neck.Num(r, "dk");
    EXPECT_LT(k - c, dk / 2) << Key(neck, r);
    EXPECT_LT(c, k) << Key(neck, r);
  }
  const auto& pan = T("GB818");
  for (const auto& r : pan.rows) {
    double d = pan.Num(r, "d"), rf = pan.Num(r, "rf"), k = pan.Num(r, "k"), t = pan.Num(r, "t");
    EXPECT_LT(pan.Num(r, "dk"), 2 * rf) << Key(pan, r);
    EXPECT_LT(pan.Num(r, "c"), 2 * rf) << Key(pan, r);
    EXPECT_LE(d, 2 * rf) << Key(pan, r);
    double xd = rf - k - std::sqrt(rf * rf - d * d / 4);
    EXPECT_GT(t, 0) << Key(pan, r);
    EXPECT_LT(t, -xd) << Key(pan, r);  // the cross line lies on the recess cone
  }
  const auto& lobe = T("GB2673");
  for (const auto& r : lobe.rows) {
    EXPECT_LT(lobe.Num(r, "a"), 2 * lobe.Num(r, "r")) << Key(lobe, r);
    EXPECT_LT(lobe.Num(r, "b"), lobe.Num(r, "k")) << Key(lobe, r);
    EXPECT_LT(lobe.Num(r, "t"), lobe.Num(r, "k")) << Key(lobe, r);
  }
}

TEST(BoltTables, HexBoltThreadLengthOnlyOnPartThreadRows) {
  const auto& t = T("GB5782_5783");
  for (const auto& r : t.rows) {
    bool part = t.Text(r, "kind") == "GB5782";
    EXPECT_EQ(t.Text(r, "b").empty(), !part) << Key(t, r);
    if (part) { EXPECT_DOUBLE_EQ(t.Num(r, "b"), 2 * t.Num(r, "d") + 6) << Key(t, r); }
  }
}

// Points of the bore circlip; false when an arccos argument leaves (-1, 1).
struct BoreClip {
  double px, py, ex, ey, qx, qy;
};
bool BoreClipPoints(const Table& t, const Row& r, BoreClip& out) {
  const double pi = 3.14159;
  double c = t.Num(r, "c"), d = t.Num(r, "d"), R = t.Num(r, "R"), r1 = t.Num(r, "r1");
  double a = t.Num(r, "Alfa") * pi / 180;
  out.px = R * std::sin(a / 2);
  out.py = -R * std::cos(a / 2);
  double argB = (2 * R * R - r1 * r1) / (2 * R * R);
  if (!(argB > -1 && argB < 1)) return false;
  double beta = std::acos(argB);
  out.ex = R * std::sin(a / 2 + beta);
  out.ey = -R * std::cos(a / 2 + beta);
  double dist = std::hypot(out.ex, out.ey + c);
  double argG = ((d / 2) * (d / 2) + dist * dist - r1 * r1) / (d * dist);
  if (!(argG > -1 && argG < 1)) return false;
  double theta = std::atan(out.ex / (-c - out.ey)) + std::acos(argG);
  out.qx = (d / 2) * std::sin(theta);
  out.qy = -c - (d / 2) * std::cos(theta);
  return true;
}

TEST(CirclipTables, BoreRingsHaveLugsThatMeetTheInnerEdge) {
  const auto& t = T("GB8931");
  for (const auto& r : t.rows) {
    BoreClip p{};
    EXPECT_TRUE(BoreClipPoints(t, r, p)) << Key(t, r);
    EXPECT_GT(t.Num(r, "r1"), t.Num(r, "d1") / 2) << Key(t, r);
    EXPECT_LT(t.Num(r, "r1"), 2 * t.Num(r, "R")) << Key(t, r);
    EXPECT_LT(t.Num(r, "d"), t.Num(r, "Da")) << Key(t, r);
  }
}

TEST(CirclipTables, BoreTwentyGivesTheDrawingsCheckPoints) {
  const auto& t = T("GB8931");
  auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const Row& r) { return t.Text(r, "d0") == "20"; });
  ASSERT_NE(it, t.rows.end());
  BoreClip p{};
  ASSERT_TRUE(BoreClipPoints(t, *it, p));
  EXPECT_NEAR(p.px, 2.9414, 1e-4);
  EXPECT_NEAR(p.py, -8.0814, 1e-4);
  EXPECT_NEAR(p.ex, 4.3875, 1e-4);
  EXPECT_NEAR(p.ey, -7.3966, 1e-4);
  EXPECT_NEAR(p.qx, 5.9430, 1e-4);
  EXPECT_NEAR(p.qy, -7.0221, 1e-4);
}

TEST(CirclipTables, ShaftRingsFitTheirLugs) {
  const auto& t = T("GB8941");
  for (const auto& r : t.rows) {
    double df = t.Num(r, "df"), D = t.Num(r, "D"), L = t.Num(r, "L"), R = t.Num(r, "R");
    double B1 = t.Num(r, "B1"), B2 = t.Num(r, "B2"), r1 = t.Num(r, "r1"), d1 = t.Num(r, "d1");
    EXPECT_LT(B1, df) << Key(t, r);
    EXPECT_LT(B1, 2 * R) << Key(t, r);
    EXPECT_LT(L, D) << Key(t, r);
    EXPECT_LT(L, 2 * R) << Key(t, r);
    EXPECT_LT(B2, 2 * r1) << Key(t, r);
    EXPECT_GT(B2 - d1, B1) << Key(t, r);  // a hole never opens into the gap
  }
}

TEST(PinTables, EndsAndSlotsFitThePin) {
  const auto& t = T("GB117_118_119");
  for (const auto& r : t.rows) {
    double d = t.Num(r, "d"), a = t.Num(r, "a");
    EXPECT_GT(a, 0) << Key(t, r);
    EXPECT_GT(t.Lengths(r).front(), 2 * a) << Key(t, r);
    if (t.Text(r, "kind") == "GB117") { EXPECT_LT(a, d / 2) << Key(t, r); }
  }
  const auto& g = T("GB878");
  for (const auto& r : g.rows) {
    double d = g.Num(r, "d"), c = g.Num(r, "c"), n = g.Num(r, "n");
    double free = g.Lengths(r).front() - g.Num(r, "b") - g.Num(r, "x");
    EXPECT_GT(c, 0) << Key(g, r);
    EXPECT_LT(c, d / 2) << Key(g, r);
    EXPECT_LT(n / 2, d / 2 - c) << Key(g, r);
    EXPECT_LT(g.Num(r, "t"), free) << Key(g, r);
    EXPECT_LT(c, free) << Key(g, r);
  }
}

TEST(KeyTable, ChamferLeavesTheRoundEnds) {
  const auto& t = T("GB1096");
  for (const auto& r : t.rows) {
    EXPECT_LT(t.Num(r, "c"), t.Num(r, "b") / 2) << Key(t, r);
    EXPECT_GT(t.Lengths(r).front(), t.Num(r, "b")) << Key(t, r);
  }
}

TEST(NutTables, ThickAndThinRowsOfferTheSameSizes) {
  const auto& t = T("GB6170_6172");
  std::set<double> thick, thin;
  for (const auto& r : t.rows) {
    (t.Text(r, "kind") == "GB6170" ? thick : thin).insert(t.Num(r, "d"));
    EXPECT_GT(t.Num(r, "s"), t.Num(r, "d")) << Key(t, r);
  }
  EXPECT_EQ(thick, thin);
}

TEST(NutTables, RoundNutSizesAreDiameterTimesPitch) {
  const auto& t = T("GB810_812");
  const std::string times = "\xC3\x97";  // U+00D7
  for (const auto& r : t.rows) {
    const auto& d = t.Text(r, "d");
    auto pos = d.find(times);
    ASSERT_NE(pos, std::string::npos) << Key(t, r);
    EXPECT_EQ(d.find_first_of("xX*M "), std::string::npos) << Key(t, r);
    auto D = kv::seedtest::ToNumber(d.substr(0, pos));
    auto P = kv::seedtest::ToNumber(d.substr(pos + times.size()));
    ASSERT_TRUE(D && P) << Key(t, r);
    EXPECT_NEAR(t.Num(r, "dj"), *D - 1.0825317547 * *P, 0.0006) << Key(t, r);
    double dk = t.Num(r, "dk"), n = t.Num(r, "n"), c = t.Num(r, "c");
    EXPECT_LT(n, dk) << Key(t, r);
    if (t.Text(r, "kind") == "GB810") { EXPECT_LT(n, dk - 2 * c) << Key(t, r); }
    else { EXPECT_FALSE(t.Text(r, "d1").empty()) << Key(t, r); }
    for (const char* whole : {"dk", "m"}) EXPECT_EQ(t.Num(r, whole), std::floor(t.Num(r, whole)));
  }
}

// The round-nut commands find a row by the text before "×": one row per nominal size and
// kind, M25×1.5 among the round nuts.
TEST(NutTables, OneRowPerNominalSize) {
  const auto& t = T("GB810_812");
  const std::string times = "\xC3\x97";
  std::set<std::pair<std::string, double>> seen;
  for (const auto& r : t.rows) {
    const auto& d = t.Text(r, "d");
    const auto D = kv::seedtest::ToNumber(d.substr(0, d.find(times)));
    ASSERT_TRUE(D) << Key(t, r);
    EXPECT_TRUE(seen.emplace(t.Text(r, "kind"), *D).second) << Key(t, r);
  }
  EXPECT_TRUE(seen.count({"GB812", 25}));
}

// What the round-nut drawings need beyond their slots: the bore inside the slot bottoms, and
// for GB812 the chamfer circle between the thread and the outer edge, outside the slots.
TEST(NutTables, RoundNutsHaveRoomForTheirThread) {
  const auto& t = T("GB810_812");
  const std::string times = "\xC3\x97";
  for (const auto& r : t.rows) {
    const auto& text = t.Text(r, "d");
    const double d = *kv::seedtest::ToNumber(text.substr(0, text.find(times)));
    const double dk = t.Num(r, "dk"), tt = t.Num(r, "t");
    EXPECT_LT(t.Num(r, "dj"), d) << Key(t, r);
    EXPECT_LT(d, dk - 2 * tt) << Key(t, r);
    if (t.Text(r, "kind") == "GB812") {
      const double d1 = t.Num(r, "d1");
      EXPECT_LT(d, d1) << Key(t, r);
      EXPECT_LT(d1, dk) << Key(t, r);
      EXPECT_GT((dk - d1) / 2, tt) << Key(t, r);
    }
  }
  const auto& hex = T("GB6170_6172");
  for (const auto& r : hex.rows) EXPECT_LT(hex.Num(r, "dj"), hex.Num(r, "d")) << Key(hex, r);
}

// Washers, shoulder rings and keys: the outlines their drawings close.
TEST(RingTables, SectionsAndSplitsFitTheOutline) {
  const auto& plain = T("GB971");
  for (const auto& r : plain.rows) EXPECT_LT(plain.Num(r, "d1"), plain.Num(r, "d2")) << Key(plain, r);
  const auto& spring = T("GB93");
  for (const auto& r : spring.rows) EXPECT_LT(spring.Num(r, "m"), spring.Num(r, "da") / 2) << Key(spring, r);
  const auto& shoulder = T("GB886");
  for (const auto& r : shoulder.rows) EXPECT_LT(shoulder.Num(r, "d"), shoulder.Num(r, "d0")) << Key(shoulder, r);
  const auto& keys = T("GB1096");
  std::set<double> widths;
  for (const auto& r : keys.rows) {
    EXPECT_LT(keys.Num(r, "c"), keys.Num(r, "h") / 2) << Key(keys, r);
    EXPECT_TRUE(widths.insert(keys.Num(r, "b")).second) << "a second height for " << Key(keys, r);
  }
}

TEST(RivetTables, HeadsStayOnTheirSideOfTheFace) {
  const auto& t = T("GB867_869");
  for (const auto& r : t.rows) {
    double b = t.Num(r, "b"), dk = t.Num(r, "dk");
    EXPECT_GT(dk, t.Num(r, "d")) << Key(t, r);
    if (t.Text(r, "kind") == "GB867") {
      EXPECT_GT(b, 0) << Key(t, r);
      EXPECT_LT(b, dk / 2) << Key(t, r);
    }
  }
  const auto& g = T("GB870");
  for (const auto& r : g.rows) {
    double dome = g.Num(r, "k") - g.Num(r, "w");
    EXPECT_GT(dome, 0) << Key(g, r);
    EXPECT_LT(dome, g.Num(r, "dk") / 2) << Key(g, r);
  }
  // The countersunk heads leave a shank at the shortest length.
  for (const Table* table : {&t, &g}) {
    for (const auto& r : table->rows) {
      if (table == &t && table->Text(r, "kind") != "GB869") continue;
      const double head = table->Num(r, "b") + (table->Num(r, "dk") - table->Num(r, "d")) / 2;
      EXPECT_LT(head, table->Lengths(r).front()) << Key(*table, r);
    }
  }
}

struct CheckRow {
  const char* table;
  const char* keyColumn;
  const char* key;
  const char* kind;  // nullptr: table without kind
  std::vector<std::pair<const char*, double>> values;
};

TEST(SeedTables, WorkedCheckRowsOfTheDrawings) {
  const std::vector<CheckRow> cases = {
      {"GB8931", "d0", "20", nullptr,
       {{"Da", 21.5}, {"c", 0.6}, {"d", 17.5}, {"Alfa", 40}, {"R", 8.6}, {"d1", 1.5}, {"r1", 1.6}}},
      {"GB8941", "d0", "20", nullptr,
       {{"D", 23.4}, {"c", 0.5}, {"df", 18.5}, {"L", 6.2}, {"R", 13}, {"d1", 2}, {"r1", 11.4}, {"B1", 2.2}, {"B2", 4.6}}},
      {"GB971", "d", "8", nullptr, {{"d1", 8.4}, {"d2", 16}, {"h", 1.6}}},
      {"GB117_118_119", "d", "6", "GB117", {{"a", 0.8}}},
      {"GB867_869", "d", "6", "GB867", {{"dk", 10.5}, {"b", 3.9}}},
      {"GB867_869", "d", "6", "GB869", {{"dk", 11.2}, {"b", 0.5}}},
      {"GB6170_6172", "d", "6", "GB6170", {{"s", 10}}},
      {"GB1096", "b", "8", nullptr, {{"h", 7}}},
      {"GB818", "d", "5", nullptr, {{"rf", 8}, {"k", 3.7}, {"t", 2}}},
  };
  for (const auto& c : cases) {
    const auto& t = T(c.table);
    auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const Row& r) {
      return t.Text(r, c.keyColumn) == c.key && (!c.kind || t.Text(r, "kind") == c.kind);
    });
    ASSERT_NE(it, t.rows.end()) << c.table << " " << c.key;
    for (auto [col, v] : c.values) EXPECT_DOUBLE_EQ(t.Num(*it, col), v) << c.table << "." << col;
  }
  // The pin of the check also offers the checked length.
  const auto& pins = T("GB117_118_119");
  for (const auto& r : pins.rows)
    if (pins.Text(r, "kind") == "GB117" && pins.Text(r, "d") == "6") {
      auto l = pins.Lengths(r);
      EXPECT_NE(std::find(l.begin(), l.end(), 40.0), l.end());
    }
}

// The bearing tables: types and series in the standards' order, bores ascending within a
// series, one row per lookup key, and every row a section the drawing can make.
struct BearingTable {
  const char* table;
  std::vector<std::string> keys;  // the lookup key's columns
  std::vector<std::pair<std::string, std::vector<std::string>>> series;  // 类型 (or "") and its series
};

const std::vector<BearingTable> kBearingTables = {
    {"轴承结构参数",
     {"类型", "系列号", "d"},
     {{"60000", {"10", "02", "03", "04"}},
      {"51000", {"11", "12", "13", "14"}},
      {"70000", {"10", "02", "03"}},
      {"10000", {"02", "03", "22", "23"}},
      {"00000", {"32", "33"}},
      {"双列圆柱滚子", {"30"}},
      {"圆柱滚子", {"10", "02", "22", "03", "23", "04"}}}},
    {"轴承60000N", {"系列号", "d"}, {{"", {"02", "03"}}}},
    {"轴承30000", {"系列号", "d"}, {{"", {"02", "03", "13", "20", "22", "23", "29", "30", "31", "32"}}}},
    {"轴承滚针", {"系列号", "d", "b"}, {{"", {"NA48", "NA49", "NA69", "RNA48", "RNA49", "RNA69"}}}},
};

KvCADLib04::Section SectionOf(const std::string& table, const std::string& kind) {
  using KvCADLib04::Section;
  if (table == "轴承60000N") return Section::SnapRing;
  if (table == "轴承30000") return Section::Tapered;
  if (table == "轴承滚针") return Section::Needle;
  const std::map<std::string, Section> kinds = {
      {"60000", Section::DeepGroove},   {"51000", Section::Thrust},         {"70000", Section::AngularContact},
      {"10000", Section::SelfAligning}, {"00000", Section::DoubleRowAngular}, {"双列圆柱滚子", Section::DoubleRowCylindrical},
      {"圆柱滚子", Section::Cylindrical}};
  return kinds.at(kind);
}

TEST(BearingTables, SeriesInOrderOneRowPerKeyAndEveryRowDrawable) {
  for (const auto& b : kBearingTables) {
    SCOPED_TRACE(b.table);
    const auto& t = T(b.table);
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& [kind, series] : b.series)
      for (const auto& s : series) order.emplace_back(kind, s);
    const bool typed = !b.series.front().first.empty();
    size_t at = 0;
    double lastBore = -1, lastWidth = -1;
    std::set<std::string> keys;
    for (const auto& r : t.rows) {
      const std::pair<std::string, std::string> group{typed ? t.Text(r, "类型") : "", t.Text(r, "系列号")};
      if (group != order[at]) {
        const auto next = std::find(order.begin() + static_cast<long>(at) + 1, order.end(), group);
        ASSERT_NE(next, order.end()) << Key(t, r) << "系列号=" << group.second << " out of order";
        at = static_cast<size_t>(next - order.begin());
        lastBore = lastWidth = -1;
      }
      const double d = t.Num(r, "d");
      const double width = b.keys.size() == 3 ? t.Num(r, "b") : 0;
      EXPECT_TRUE(d > lastBore || (d == lastBore && width > lastWidth)) << Key(t, r);
      lastBore = d;
      lastWidth = width;
      std::string key;
      for (const auto& k : b.keys) key += t.Text(r, k) + "|";
      EXPECT_TRUE(keys.insert(key).second) << "a second row for " << key;

      KvCADLib04::BearingRow row;
      row.d = d;
      row.da = t.Num(r, "da");
      row.b = t.Num(r, "b");
      row.r = t.Num(r, "r");
      if (t.name == "轴承60000N") {
        row.d3 = t.Num(r, "d3"), row.c = t.Num(r, "c"), row.b1 = t.Num(r, "b1"), row.r0 = t.Num(r, "r0");
      } else if (t.name == "轴承30000") {
        row.c = t.Num(r, "c"), row.t = t.Num(r, "t");
      }
      const auto flaw = KvCADLib04::SectionFlaw(SectionOf(t.name, typed ? group.first : ""), row);
      EXPECT_FALSE(flaw) << Key(t, r) << "系列号=" << group.second << ": " << *flaw;
    }
    EXPECT_EQ(at, order.size() - 1) << "series missing after " << order[at].second;
  }
}

TEST(BearingTables, EveryNeedleSeriesHasOneRingType) {
  const auto& t = T("轴承滚针");
  std::map<std::string, std::string> ring;
  for (const auto& r : t.rows) {
    const auto& inner = t.Text(r, "有无内圈");
    EXPECT_TRUE(inner == "Y" || inner == "N") << Key(t, r);
    EXPECT_EQ(ring.emplace(t.Text(r, "系列号"), inner).first->second, inner) << Key(t, r);
    // NA with inner ring, RNA without
    EXPECT_EQ(inner == "N", t.Text(r, "系列号").rfind("RNA", 0) == 0) << Key(t, r);
  }
}

// Rows the drawings are checked with, and the groove measured to its near wall.
TEST(BearingTables, PublishedRows) {
  struct Check {
    const char* table;
    const char* kind;
    const char* series;
    const char* d;
    std::map<std::string, double> values;
  };
  const Check checks[] = {
      {"轴承结构参数", "60000", "02", "20", {{"da", 47}, {"b", 14}, {"r", 1}}},
      {"轴承结构参数", "10000", "02", "25", {{"da", 52}, {"b", 15}, {"r", 1}}},
      {"轴承结构参数", "51000", "11", "20", {{"da", 35}, {"b", 10}, {"r", 0.3}}},
      {"轴承结构参数", "00000", "32", "20", {{"da", 47}, {"b", 20.6}}},
      {"轴承结构参数", "双列圆柱滚子", "30", "50", {{"da", 80}, {"b", 23}}},
      {"轴承结构参数", "圆柱滚子", "22", "50", {{"da", 90}, {"b", 23}}},
      {"轴承60000N", "", "02", "20", {{"da", 47}, {"d3", 44.6}, {"c", 1.11}, {"b1", 1.35}, {"r0", 0.4}}},
      {"轴承30000", "", "02", "20", {{"da", 47}, {"t", 15.25}, {"b", 14}, {"c", 12}, {"r", 1}}},
      {"轴承滚针", "", "RNA49", "20", {{"da", 37}, {"b", 17}}},
  };
  for (const auto& c : checks) {
    const auto& t = T(c.table);
    auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const Row& r) {
      return t.Text(r, "系列号") == c.series && t.Text(r, "d") == c.d && (!*c.kind || t.Text(r, "类型") == c.kind);
    });
    ASSERT_NE(it, t.rows.end()) << c.table << " " << c.series << " " << c.d;
    for (const auto& [column, value] : c.values)
      EXPECT_DOUBLE_EQ(t.Num(*it, column), value) << c.table << "." << column;
  }
}

TEST(Catalogue, HoldsEveryCodeWithASizeList) {
  const auto& t = T("标件信息");
  std::set<std::string> codes;
  for (const auto& r : t.rows) codes.insert(t.Text(r, "标件代号"));
  for (const char* code :
       {"GB70-85", "GB818-85", "GB819-85", "GB5782-86", "GB5783-86", "GB71-85", "GB78-85", "GB80-85",
        "GB75-85", "GB79-85", "GB117-86", "GB118-86", "GB119-86", "GB878-86", "GB870-86", "GB867-86",
        "GB869-86", "GB6170-86", "GB6172-86", "GB810-88", "GB812-88", "GB893.1-86", "GB894.1-86",
        "GB97.1-85", "GB1096-79"})
    EXPECT_TRUE(codes.count(code)) << code;
}

TEST(Catalogue, FullThreadVariantsUseTheFullWidthDash) {
  const auto& t = T("标件信息");
  const std::string suffix = "\xEF\xBC\x8D\xE5\x85\xA8\xE8\x9E\xBA\xE7\xBA\xB9";  // －全螺纹
  int variants = 0;
  for (const auto& r : t.rows) {
    const auto& name = t.Text(r, "标件名称");
    const auto& code = t.Text(r, "标件代号");
    EXPECT_EQ(code.rfind("GB", 0), 0u) << code;
    EXPECT_NE(code.find('-'), std::string::npos) << code;
    if (name.find("全螺纹") == std::string::npos) continue;
    ++variants;
    ASSERT_GE(name.size(), suffix.size());
    EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix) << name;
  }
  EXPECT_GE(variants, 1);
}

TEST(Catalogue, PurchasedClassCodes) {
  const auto& t = T("外购件分类编码");
  bool electrical = false, bearing = false;
  std::set<std::string> codes;
  for (const auto& r : t.rows) {
    const auto& code = t.Text(r, "编码");
    EXPECT_GT(code.size(), 2u) << code;  // a two-character code is refused by the picker
    EXPECT_TRUE(codes.insert(code).second) << "duplicate " << code;
    electrical |= code.rfind("DQ", 0) == 0;
    bearing |= code.find("ZC") != std::string::npos;
    for (const char* col : {"大类", "小类", "说明"}) EXPECT_FALSE(t.Text(r, col).empty()) << code;
  }
  EXPECT_TRUE(electrical);
  EXPECT_TRUE(bearing);
}

TEST(Catalogue, MaterialNames) {
  const auto& t = T("材料名称");
  std::set<std::string> names;
  for (const auto& r : t.rows) EXPECT_TRUE(names.insert(t.Text(r, "材料名称")).second);
  for (const char* m : {"Q235-A", "45", "40Cr", "20CrMnTi", "65Mn", "HT200", "HT250", "QT450-10", "H62",
                        "ZCuSn10Pb1", "2A12", "ZL102", "尼龙66", "聚四氟乙烯"})
    EXPECT_TRUE(names.count(m)) << m;
}

TEST(SeedGenerator, ShippedFilesAreWhatTheGeneratorWrites) {
  const char* py = std::getenv("KV_PYTHON");
  std::string cmd = std::string(py && *py ? py : "/usr/bin/python3") + " \"" + KVCAD_SOURCE_DIR +
                    "/tools/seed/gen_seed.py\" --check";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
