#include <gtest/gtest.h>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/Numbering.h"

namespace KvCADLib02::testing {
namespace {

TEST(FirstFreeNumber, FollowsTheSortRule) {
  const struct {
    std::vector<int> used;
    int result;
  } cases[] = {
      {{}, 0}, {{1, 2, 3}, 3}, {{1, 3}, 1}, {{2, 3}, 0}, {{1, 1, 2}, 3}, {{3, 1, 2}, 3},
      {{1, 2, 4}, 2}, {{999, 998}, 0},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int n : c.used) text += std::to_string(n) + " ";
    EXPECT_EQ(FirstFreeNumber(c.used), c.result) << text;
  }
  std::vector<int> repeated{1, 1, 2};
  SortIntArray(repeated);
  EXPECT_EQ(repeated, (std::vector<int>{1, 2, 3}));
}

TEST(BalloonNumber, ReadsTheWholeTailAfterPrefixAndCode) {
  const struct {
    const char* name;
    const char* prefix;
    const char* code;
    bool circle;
    int number;  // 0: no number
  } cases[] = {
      {"ZnBomItem201007", "ZnBomItem", "201", false, 7},
      {"znbomitem201012", "ZnBomItem", "201", false, 12},
      {"ZnBomItem2011000", "ZnBomItem", "201", false, 1000},
      {"ZnBomItem101001", "ZnBomItem", "201", false, 1},  // another assembly's balloon
      {"ZnBomItem201", "ZnBomItem", "201", false, 0},
      {"ZnBomItem201ABC", "ZnBomItem", "201", false, 0},   // a prefix but no numeric tail
      {"ZnBomItem201&3004", "ZnBomItem", "201&3", false, 4},
      {"ZnBomWG201002", "ZnBomItem", "201", false, 0},
      {"ZnBomBJ201001#R", "ZnBomBJ", "201", true, 1},
      {"ZnBomBJ2011000&L", "ZnBomBJ", "201", true, 1000},
      {"ZnBomBJ201002##ZnBomBJ201001R", "ZnBomBJ", "201", true, 2},
      {"ZnBomBJ201002R", "ZnBomBJ", "201", true, 0},
      {"ZnBomBJ101003#R", "ZnBomBJ", "201", true, 0},
  };
  for (const auto& c : cases) {
    const auto n = BalloonNumber(c.name, c.prefix, c.code, c.circle);
    EXPECT_EQ(n.value_or(0), c.number) << c.name;
  }
  EXPECT_EQ(Format000(7), "007");
  EXPECT_EQ(Format000(1000), "1000");
}

class NumberingTest : public BomTest {};

TEST_F(NumberingTest, NewBalloonsTakeTheFirstFreeNumberAcrossAssemblies) {
  Attach();
  lib().AsmCode = "201";
  EXPECT_EQ(AddOwnBalloon("20101", {0, 0, 0})->Name(), "ZnBomItem201001");
  EXPECT_EQ(AddOwnBalloon("20102", {0, 30, 0})->Name(), "ZnBomItem201002");
  auto third = AddOwnBalloon("20103", {0, 60, 0});
  EXPECT_EQ(third->Name(), "ZnBomItem201003");
  // A gap is filled first.
  lib().BalloonKind = "Item";
  RemoveBalloon(lib(), third);
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomItem201005");
  EXPECT_EQ(AddOwnBalloon("20104", {0, 90, 0})->Name(), "ZnBomItem201003");
  EXPECT_EQ(AddOwnBalloon("20106", {0, 120, 0})->Name(), "ZnBomItem201004");
  EXPECT_EQ(AddOwnBalloon("20107", {0, 150, 0})->Name(), "ZnBomItem201006");
  // Another assembly's balloons share the numbering; names without a number are skipped.
  lib().AsmCode = "301";
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomItemXYZ");
  EXPECT_EQ(AddOwnBalloon("30101", {50, 0, 0})->Name(), "ZnBomItem301007");
}

TEST_F(NumberingTest, NumberNineHundredNinetyNineIsFollowedByOneThousand) {
  Attach();
  lib().AsmCode = "201";
  auto& blocks = doc().GetBlocks();
  for (int n = 1; n <= 999; ++n) blocks.Add({0, 0, 0}, "ZnBomItem201" + Format000(n));
  EXPECT_EQ(AddOwnBalloon("20199", {0, 0, 0})->Name(), "ZnBomItem2011000");
  EXPECT_EQ(AddOwnBalloon("20198", {0, 30, 0})->Name(), "ZnBomItem2011001");
}

}  // namespace
}  // namespace KvCADLib02::testing
