#include <gtest/gtest.h>

#include <filesystem>

#include "BomFixture.h"
#include "drafting/bom/FrmBJ.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace KvCADLib02::testing {
namespace {

TEST(SizeEntries, OneEntryPerLengthAsTheListHoldsIt) {
  const SizeList bolt{"GB5782_5783", "GB5782", {"d", "L"}, "M", true, false};
  const SizeList key{"GB1096", "", {"b", "h", "L"}, "", true, false};
  const SizeList ring{"GB8931", "", {"d0"}, "", false, false};
  const SizeList nut{"GB6170_6172", "", {"d"}, "M", false, true};
  const struct {
    const SizeList* list;
    std::vector<std::string> values;
    std::vector<std::string> entries;
  } cases[] = {
      {&bolt, {"10", "40,45,50"}, {"M10×40", "M10×45", "M10×50"}},
      {&bolt, {"10", ""}, {"M10×"}},
      {&bolt, {"10", "40,,50"}, {"M10×40", "M10×", "M10×50"}},
      {&bolt, {"10", "40, 45"}, {"M10×40", "M10× 45"}},
      {&bolt, {"10", "40,"}, {"M10×40", "M10×"}},
      {&key, {"18", "11", "50,56"}, {"18×11×50", "18×11×56"}},
      {&ring, {"8"}, {"8"}},
      {&nut, {"2.5"}, {"M2.5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeEntries(*c.list, c.values), c.entries) << c.values.back();
}

TEST(SizeLists, TwentyFiveCodesNoMore) {
  const auto codes = SizeListCodes();
  EXPECT_EQ(codes.size(), 25u);
  for (const char* none : {"GB93-87", "GB5780-86", "GB8-88", "gb5782-86", "GB5782"})
    EXPECT_EQ(FindSizeList(none), nullptr) << none;
}

class SizeListTest : public BomTest {};

TEST_F(SizeListTest, EveryCodeReadsItsSeededTable) {
  kv::db::Connection cn;
  cn.OpenLocalFile(BomKvCAD::DatabaseFile);
  kv::db::Recordset rs;
  const struct {
    const char* code;
    const char* letter;
  } prefixes[] = {{"GB117-86", "A"}, {"GB118-86", "A"}, {"GB119-86", "D"}, {"GB5782-86", "M"},
                  {"GB6170-86", "M"}, {"GB810-88", "M"}};
  for (const auto& code : SizeListCodes()) {
    bool complete = false;
    const auto entries = ReadSizeList(rs, cn, code, complete);
    EXPECT_TRUE(complete) << code;
    EXPECT_FALSE(entries.empty()) << code << " has no sizes in the seeded table";
    for (const auto& e : entries) {
      EXPECT_EQ(e.find('x'), std::string::npos) << code << ": " << e;
    }
  }
  for (const auto& p : prefixes) {
    bool complete = false;
    const auto entries = ReadSizeList(rs, cn, p.code, complete);
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) EXPECT_EQ(e.rfind(p.letter, 0), 0u) << p.code << ": " << e;
  }
  bool complete = false;
  const auto nuts = ReadSizeList(rs, cn, "GB6170-86", complete);
  EXPECT_EQ(nuts, ReadSizeList(rs, cn, "GB6172-86", complete));
  std::vector<std::string> unique = nuts;
  std::sort(unique.begin(), unique.end());
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "each d once";
  // The rows of the other standard of a shared table stay out.
  const auto full = ReadSizeList(rs, cn, "GB5783-86", complete);
  const auto partial = ReadSizeList(rs, cn, "GB5782-86", complete);
  EXPECT_NE(full, partial);
  EXPECT_EQ(ReadSizeList(rs, cn, "GB93-87", complete).size(), 0u);
}

TEST_F(SizeListTest, AFailedReadKeepsWhatCameAndSaysSo) {
  const auto file = std::filesystem::path(BomKvCAD::DatabaseFile).parent_path() / "broken.db";
  std::filesystem::remove(file);
  kv::db::Connection cn;
  cn.CreateLocalFile(file);
  cn.Execute(R"(CREATE TABLE "GB5782_5783" ("序" INTEGER, "kind" TEXT, "d" REAL, "L" TEXT))");
  cn.Execute(R"(INSERT INTO "GB5782_5783" VALUES (1, 'GB5782', 8, '30,35'), (2, 'GB5782', 10, NULL))");
  kv::db::Recordset rs;
  bool complete = true;
  EXPECT_EQ(ReadSizeList(rs, cn, "GB5782-86", complete), (std::vector<std::string>{"M8×30", "M8×35"}));
  EXPECT_FALSE(complete);
  EXPECT_TRUE(ReadSizeList(rs, cn, "GB70-85", complete).empty()) << "a missing table";
  EXPECT_FALSE(complete);
  cn.Close();
}

}  // namespace
}  // namespace KvCADLib02::testing
