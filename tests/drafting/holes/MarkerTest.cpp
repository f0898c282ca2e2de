// The drawing's code and type: asked once, kept as marker definitions, refused answers ending
// the command with nothing drawn.
#include <gtest/gtest.h>

#include "tests/drafting/holes/HoleFixture.h"

namespace KvCADLib02::testing {
namespace {

class MarkerTest : public HoleTest {};

TEST_F(MarkerTest, CodeAnswers) {
  struct Case {
    const char* answer;  // script line
    const char* marker;  // the marker written, "" for none
    const char* box;     // the message, "" for none
  };
  const Case cases[] = {
      {"string Q604-101", "ZnHCode101", ""},
      {"string Q604-1-2", "ZnHCode1-2", ""},  // a second "-" stays in the code
      {"string 101", "", "[反馈信息] 图纸代号输入有误！"},
      {"string Q604-", "", "[反馈信息] 图纸代号输入有误！"},
      {"enter", "", "[反馈信息] 图纸代号输入有误！"},
      {"string Q604-1/2", "", "[反馈信息] 图纸代号输入有误！"},
      {"string Q604-A:B", "", "[反馈信息] 图纸代号输入有误！"},
      {"string Q604-a|b", "", "[反馈信息] 图纸代号输入有误！"},
      {"esc", "", "[出错信息] 输入格式有误！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    const bool accepted = *c.marker != 0;
    const auto out = Run("HoleDesign.AddHole", std::string(c.answer) + "\n" + (*c.box ? "answer ok\n" : "") +
                                                  (accepted ? "dialog FrmAddHoleDesign\nclick CmdCancel\n" : ""));
    EXPECT_EQ(Boxes(out), *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    // A refused answer ends the command: no dialog, no marker, nothing drawn.
    EXPECT_EQ(out.transcript.find("dialog: FrmAddHoleDesign") != std::string::npos, accepted);
    EXPECT_EQ(BlockNames(), accepted ? std::vector<std::string>{c.marker} : std::vector<std::string>{});
    EXPECT_EQ(ms().Count(), 0);
    TearDown();
  }
}

TEST_F(MarkerTest, TypeAnswers) {
  struct Case {
    const char* answer;
    const char* marker;
  };
  const Case cases[] = {{"string m", "ZnHSortMold"}, {"string P", "ZnHSortProcess"}, {"string MP", ""},
                        {"enter", ""},               {"string X", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    const bool accepted = *c.marker != 0;
    // DelHole asks the type, then a pick (Esc ends it).
    const auto out = Run("HoleGY.DelHole", std::string(c.answer) + "\n" + (accepted ? "esc\n" : "answer ok\n"));
    EXPECT_EQ(Boxes(out), accepted ? std::vector<std::string>{}
                                   : std::vector<std::string>{"[反馈信息] 图纸类型输入有误！（只能是“M”或者“P”）"});
    EXPECT_EQ(BlockNames(), accepted ? std::vector<std::string>{c.marker} : std::vector<std::string>{});
    EXPECT_EQ(Prompts(out).size(), accepted ? 2u : 1u);
    TearDown();
  }
}

TEST_F(MarkerTest, MarkersInTheDrawingAreReadWithoutAsking) {
  // Prefixes in any letter case; the value is the rest of the name as written, an old empty
  // code marker included.
  doc().GetBlocks().Add({0, 0, 0}, "znhsortMOLD");
  doc().GetBlocks().Add({0, 0, 0}, "ZNHCODE");
  const auto c = AddCircle(0, 0, 5);
  const auto out = Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer no\ndialog FrmAddHoleGY\nclick CmdMore\n");
  ASSERT_EQ(Prompts(out), std::vector<std::string>{"选择对象:"});
  ASSERT_EQ(Refs("ZnHole").size(), 1u);
  EXPECT_EQ(Refs("ZnHole")[0]->Name(), "ZnHole001");
  // "MOLD" is not "Mold": the marks are made as on a process drawing.
  EXPECT_EQ(Refs("ZnHole")[0]->GetAttributes()[3]->TagString(), "Memo");
}

TEST_F(MarkerTest, TheFirstMarkerOfAKindWins) {
  doc().GetBlocks().Add({0, 0, 0}, "ZnHCode7");
  doc().GetBlocks().Add({0, 0, 0}, "ZnHCode8");
  const auto c = AddCircle(0, 0, 5);
  AddDesignMarks("1", "", {c});
  EXPECT_EQ(Refs("ZnHole")[0]->Name(), "ZnHole7001");
}

}  // namespace
}  // namespace KvCADLib02::testing
