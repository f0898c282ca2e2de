// The code rules of the product structure, the report file names, and the tally's sums on
// their own: remarks that look like the old use texts, decimals, large counts.
#include <gtest/gtest.h>

#include "office/productdata/Codes.h"
#include "office/productdata/StructureReport.h"
#include "office/productdata/StructureTally.h"
#include "platform/vb/Error.h"

namespace KvCADLib03::testing {
namespace {

using namespace productdata;

// Only the ending decides: "00B" passes with nothing in front, "0B" lacks a second zero, "100AB"
// has one letter too many, and neither a small letter nor a Greek capital counts as the closing
// capital.
TEST(Codes, AssemblyCodesEndInTwoZerosOrTwoZerosAndOneCapital) {
  const struct {
    const char* code;
    bool assembly;
  } cases[] = {{"Q517-20100", true}, {"20100", true}, {"100A", true}, {"100Z", true}, {"00", true},
               {"100AB", false},     {"10", false},   {"100a", false}, {"1000Ω", false}, {"0", false},
               {"", false},          {"A00B", true},  {"00B", true},   {"0B", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAssemblyCode(c.code), c.assembly) << c.code;
  // The slash belongs to the ending, so N_7-1500 fails although its last three digits are 500.
  EXPECT_TRUE(IsPassThrough("N_7-1/500"));
  EXPECT_FALSE(IsPassThrough("N_7-1/501"));
  EXPECT_FALSE(IsPassThrough("N_7-1500"));
}

TEST(Codes, NodeTextsAndTheTwoWaysBackToAWholeCode) {
  EXPECT_EQ(WithoutProduct("N_7-200", "N_7"), "200");
  EXPECT_EQ(WithoutProduct("Q738-102", "N_7"), "Q738-102");
  // Taking "N_7-" out of "N_7-20N_7-1" twice leaves "20" and "1", which join to "201".
  EXPECT_EQ(WithoutProduct("N_7-20N_7-1", "N_7"), "201") << "every occurrence goes";
  EXPECT_EQ(WithoutProduct("N_7-", "N_7"), "");
  const struct {
    const char* text;
    const char* byN;
    const char* byD;
  } cases[] = {{"200", "N_7-200", "N_7-200"},
               {"QN8-100", "QN8-100", "QN8-100"},
               {"Q738-102", "N_7-Q738-102", "Q738-102"},
               {"N100", "N100", "N_7-N100"}};
  // In these rows WholeByN leaves the two texts holding an N alone, and WholeByD the two holding a
  // dash. The last two rows are where they disagree, so one cannot replace the other.
  for (const auto& c : cases) {
    EXPECT_EQ(WholeByN(c.text, "N_7"), c.byN) << c.text;
    EXPECT_EQ(WholeByD(c.text, "N_7"), c.byD) << c.text;
  }
}

TEST(Codes, NodeCodesSplitAtTheirFirstTwoHashes) {
  const struct {
    const char* code;
    const char* first;
    const char* second;
    const char* third;
  } cases[] = {{"GB5782-86#M10×40#六角头螺栓", "GB5782-86", "M10×40", "六角头螺栓"},
               {"6205#Φ25×52#深沟#球轴承", "6205", "Φ25×52", "深沟#球轴承"},
               {"A#B", "A", "B", ""},
               {"ABC", "ABC", "", ""},
               {"##", "", "", ""}};
  // The third field takes everything after the second hash, further hashes included, and a missing
  // field comes back empty. Joining with "|" checks all three at once, so "##" must give "||".
  for (const auto& c : cases) {
    const auto f = SplitNodeCode(c.code);
    EXPECT_EQ(f.first + "|" + f.second + "|" + f.third, std::string(c.first) + "|" + c.second + "|" + c.third)
        << c.code;
  }
  EXPECT_EQ(NodeKey(0), "Key0000");
  EXPECT_EQ(NodeKey(17), "Key0017");
  // Four digits are a minimum width: a larger number makes the key longer and is not cut.
  EXPECT_EQ(NodeKey(10000), "Key10000");
}

TEST(Codes, ReportFilesAreOneNameInTheirFolder) {
  EXPECT_EQ(ReportFile("/u", "N_7-1/500", "零件明细"), "/u/N_7-1_500零件明细.xlsx");
  EXPECT_EQ(ReportFile("/u", "A\\B\tC", "涂漆件明细"), "/u/A_B_C涂漆件明细.xlsx");
  EXPECT_EQ(ReportFile("/u", "a/../b", "零件明细"), "/u/a_.._b零件明细.xlsx") << "a separator never survives";
  // Two dots are accepted inside a name, as in the line before, but a name that begins with them
  // is refused even though its slash could be replaced.
  EXPECT_THROW(ReportFile("/u", "../x", "零件明细"), kv::vb::Error);
  // 300 characters exceed the 255 bytes that common file systems allow for one name.
  EXPECT_THROW(ReportFile("/u", std::string(300, 'A'), "零件明细"), kv::vb::Error);
}

TEST(Tally, ACountRecordedAgainReplacesTheTotalAndKeepsTheFirstRemark) {
  StructureTally t;
  t.Clear("P");
  t.TallyOwnPart("P-100", "根", "P-100", 1, "", "");
  t.TallyOwnPart("P-200", "子", "P-100", 2, "", "首次");
  // The parent is given without its product prefix and still finds P-200, so the total is 2 × 3 =
  // 6.
  t.TallyOwnPart("P-201", "件", "200", 3, "45", "r");
  EXPECT_EQ(t.FindOwnPart("P-201")->totalUses[0].quantity, 6);
  t.TallyOwnPart("P-200", "子", "P-100", 2.5, "", "再次");
  // The child is tallied again after its parent, so its total is taken from the parent's new
  // count: 2.5 × 3 = 7.5. The parent's unit quantity keeps the first value, 2.
  t.TallyOwnPart("P-201", "件", "P-200", 3, "45", "r2");
  const OwnPartEntry& sub = *t.FindOwnPart("P-200");
  // Recording the same parent again must not add a second use; the assertion also guards the index
  // below.
  ASSERT_EQ(sub.totalUses.size(), 1u);
  EXPECT_EQ(sub.totalUses[0].quantity, 2.5) << "fractions are not rounded";
  EXPECT_EQ(sub.totalUses[0].remark, "首次");
  EXPECT_EQ(sub.unitUses[0].quantity, 2);
  EXPECT_EQ(t.FindOwnPart("P-201")->totalUses[0].quantity, 7.5);
  EXPECT_EQ(t.FindOwnPart("P-201")->totalUses[0].remark, "r");
}

TEST(Tally, RemarksHoldingTheOldMarkersAddNothingAndSumsDoNotOverflow) {
  StructureTally t;
  t.Clear("P");
  t.TallyOwnPart("P-100", "", "P-100", 1, "", "");
  t.TallyOwnPart("P-101", "", "P-100", 40000, "", "/NP-100:9件");
  // P-300 was never tallied itself, so it counts once and contributes 30000 × 1. The sum of 70000
  // does not fit in 16 bits.
  t.TallyOwnPart("P-101", "", "P-300", 30000, "", ":5件");
  const auto& uses = t.FindOwnPart("P-101")->totalUses;
  EXPECT_EQ(StructureTally::TotalQty(uses), 70000);
  // Each use reads parent, colon, quantity, 件, then its remark. The product prefix is gone from
  // the remark too, so "/NP-100:9件" shows as "/N100:9件".
  EXPECT_EQ(t.WhereUsedText(uses), "100:40000件/N100:9件300:30000件:5件");
  EXPECT_EQ(StructureTally::QtyForParent(t.FindOwnPart("P-101")->unitUses, "P-300"), 30000);
  EXPECT_FALSE(StructureTally::QtyForParent(uses, "P-999"));
  EXPECT_EQ(t.ParentCount("P-404"), 1) << "a code that is no own part counts once";
}

TEST(Tally, TheSummarySortsKeepTheOrderTheyAlwaysGaveEqualNames) {
  StructureTally t;
  t.Clear("P");
  // Three standard parts, two of one standard: the exchange sort puts the later one first.
  t.TallyStdPart("GB2#M8#甲", "P-100", "1", 1, "");
  t.TallyStdPart("GB2#M6#乙", "P-100", "2", 1, "");
  t.TallyStdPart("GB1#M4#丙", "P-100", "3", 1, "");
  // Exchanging the first entry, GB2 M8, with GB1 M4 moves M8 behind M6. A stable sort would leave
  // M8 before M6 and fail here.
  t.SortStdList();
  std::vector<std::string> order;
  for (const auto& e : t.StdParts()) order.push_back(e.name + e.spec);
  EXPECT_EQ(order, (std::vector<std::string>{"GB1M4", "GB2M6", "GB2M8"}));
  t.TallyStdPart("GB2#M8#甲", "P-200", "4", 2, "");
  EXPECT_EQ(t.StdParts()[2].uses.size(), 2u) << "found again after the sort";
  // Pairs count uses, not parts: 1 + 1 + 2 = 4.
  EXPECT_EQ(t.StdPairs(), 4);
  t.TallyBoughtPart("Z9#S1#X", "P-100", 1, "");
  t.TallyBoughtPart("A1#S2#Y", "P-100", 1, "");
  t.SortBoughtList();
  // The key joins only the first two fields with a space; the third, "Y", is not in it.
  EXPECT_EQ(t.BoughtParts()[0].key, "A1 S2");
  EXPECT_EQ(t.BoughtPairs(), 2);
}

}  // namespace
}  // namespace KvCADLib03::testing
