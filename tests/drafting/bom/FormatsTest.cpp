#include <gtest/gtest.h>

#include "drafting/bom/Formats.h"

namespace KvCADLib02 {
namespace {

TEST(Formats, MemoPaintAndTypeStrings) {
  EXPECT_EQ(OwnPartMemo("", false, ""), " [备件数量]: ");
  EXPECT_EQ(OwnPartMemo("倒角", true, "2"), "倒角显示[备件数量]: 2");
  EXPECT_EQ(OwnPartMemo("倒角", false, ""), "倒角不显示[备件数量]: ");
  EXPECT_EQ(FlaggedMemo("", true), " ");
  EXPECT_EQ(FlaggedMemo("镀锌", true), "镀锌显示");
  EXPECT_EQ(FlaggedMemo("镀锌", false), "镀锌不显示");
  EXPECT_EQ(PaintDetails(true, false, true, "涂黑漆"), "/底漆/涂漆/漆色/涂黑漆");
  EXPECT_EQ(PaintDetails(false, false, false, "涂印机特灰"), "/漆色/涂印机特灰");
  EXPECT_EQ(PaintDetails(true, true, true, ""), "/底漆/打腻子/涂漆");
  EXPECT_EQ(PaintDetails(false, false, false, ""), "");
  EXPECT_EQ(PartTypeString("标准件改制", "涂漆件", "/底漆"), "标准件改制涂漆件/底漆");
  EXPECT_EQ(PartTypeString("外购", "", "/底漆"), "外购");
  EXPECT_EQ(BlankIfEmpty(""), " ");
  EXPECT_EQ(BlankIfEmpty("x"), "x");
}

TEST(Formats, SplittingAFlaggedMemo) {
  const struct {
    const char* stored;
    const char* memo;
    bool display;
  } cases[] = {
      {"镀锌不显示", "镀锌", false}, {"镀锌显示", "镀锌", true}, {" 镀锌 ", "镀锌", false},
      {" ", "", false},              {"不显示", "", false},      {"显示", "", true},
  };
  for (const auto& c : cases) {
    std::string memo;
    bool display = !c.display;
    SplitFlaggedMemo(c.stored, memo, display);
    EXPECT_EQ(memo, c.memo) << c.stored;
    EXPECT_EQ(display, c.display) << c.stored;
  }
}

}  // namespace
}  // namespace KvCADLib02
