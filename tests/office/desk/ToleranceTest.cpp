// The limits-and-fits lookups on the seeded 公差信息 of both engines: the diameter as typed
// decides the step, the kind comes from the first letter or the box, the fit limits are
// formatted, and every failure is said.
#include "office/desk/FrmSearchTol.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

using namespace KvCADLib03::desk;
namespace forms = kv::forms;

// Works the single-zone search and the fit search on their open dialogs and compares the box texts
// and the messages raised. Run takes a finished script, while RunSteps takes callbacks that are
// handed the open form, so boxes can be read between two actions. What Act types lands in the
// shared dialog that Instance() returns. Messages come back in r.boxes as title and text. The last
// test alters the seeded table, drops it, and then sets DeskKvCAD::Down for a second command.
class FitsLookup : public DeskTest {};

// The diameter is not rounded before the step is chosen: 10 still gives 0.015, while 10.4 already
// gives 0.018, as do 10.5, 10.6 and 11.5. A capital first letter means a hole and a small one a
// shaft, so at 10.5 H7 reads 0.018 and 0, but h7 reads 0 and -0.018.
TEST_P(FitsLookup, TheTypedDiameterChoosesTheStepAndTheFirstLetterTheKind) {
  const struct {
    const char* dia;
    const char* zone;
    const char* upper;  // "" when nothing is found
    const char* lower;
  } cases[] = {{"10", "H7", "0.015", "0"},     {"10.4", "H7", "0.018", "0"}, {"10.5", "H7", "0.018", "0"},
               {"10.6", "H7", "0.018", "0"},   {"11.5", "H7", "0.018", "0"}, {"10.5", "h7", "0", "-0.018"},
               {"25", "g6", "-0.007", "-0.020"}, {"25", "7H", "", ""},      {"40000", "H7", "", ""},
               {"0.5", "H7", "0.010", "0"}};
  auto& dlg = FrmSearchTol::Instance();
  std::vector<std::string> seen;
  const auto r = RunSteps("Tolerance.SearchTol", {[&](forms::Form& f) {
                            for (const auto& c : cases) {
                              Act(f, std::string("set TxtDia ") + c.dia);
                              Act(f, std::string("set TxtTol ") + c.zone);
                              Act(f, "click CmdAct");
                              // An enabled TxtMax is the sign of a hit. A miss records a bar and
                              // both input boxes, so the lone bar expected below also proves that
                              // the dialog emptied them.
                              const bool found = dlg.TxtMax.Enabled();
                              seen.push_back(found ? dlg.TxtMax.Text() + "|" + dlg.TxtMin.Text()
                                                   : "|" + dlg.TxtDia.Text() + dlg.TxtTol.Text());
                            }
                            Act(f, "click CmdBack");
                          }});
  EXPECT_EQ(r.error, 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(seen[i], *cases[i].upper ? std::string(cases[i].upper) + "|" + cases[i].lower : "|")
        << cases[i].dia << " " << cases[i].zone;
  EXPECT_EQ(r.boxes, (std::vector<std::string>(2, "[反馈信息] 库中不存在符合条件的公差带！")));
}

TEST_P(FitsLookup, EmptyOrBadEntriesAreSaidAndLookUpNothing) {
  const auto r = Run("Tolerance.SearchTol", "dialog FrmSearchTol\nset TxtTol H7\nclick CmdAct\nanswer ok\n"
                                            "set TxtDia 1O\nclick CmdAct\nanswer ok\nclick CmdBack\n");
  EXPECT_EQ(r.boxes, (std::vector<std::string>{"[反馈信息] 直径/公差带名皆不可为空，请重新输入！",
                                               "[反馈信息] 直径输入有误，请重新输入！"}));
  // Each round mends one fault and leaves another: no diameter, then x, then the hole X9, then the
  // shaft z99. The 25 is not typed again after X9 is refused, so a miss in this dialog keeps the
  // entries.
  const auto fit = Run("Tolerance.SearchAsmTol",
                       "dialog FrmSearchAsmTol\nset TxtTolHole H7\nset TxtTolShaft g6\nclick CmdAct\nanswer ok\n"
                       "set TxtDia x\nclick CmdAct\nanswer ok\nset TxtDia 25\nset TxtTolHole X9\nclick CmdAct\nanswer ok\n"
                       "set TxtTolHole H7\nset TxtTolShaft z99\nclick CmdAct\nanswer ok\nclick CmdBack\n");
  EXPECT_EQ(fit.boxes, (std::vector<std::string>{"[反馈信息] 直径/孔公差带/轴公差带皆不可为空，请重新输入！",
                                                 "[反馈信息] 直径输入有误，请重新输入！",
                                                 "[反馈信息] 未找到符合条件的孔公差带，请重新输入！",
                                                 "[反馈信息] 未找到符合条件的轴公差带，请重新输入！"}));
}

TEST_P(FitsLookup, AFitShowsBothZonesAndItsLimitsAndTypingSetsTheFirstLettersCase) {
  auto& dlg = FrmSearchAsmTol::Instance();
  std::vector<std::string> typed, shown, kept;
  const auto r = RunSteps("Tolerance.SearchAsmTol", {[&](forms::Form& f) {
                            // Typing corrects the first letter alone: h7 turns into H7 in the hole
                            // box and F7 into f7 in the shaft box, but the capital S of jS stays.
                            Act(f, "set TxtTolHole h7");
                            typed.push_back(dlg.TxtTolHole.Text());
                            Act(f, "set TxtTolShaft F7");
                            typed.push_back(dlg.TxtTolShaft.Text());
                            Act(f, "set TxtTolShaft jS");
                            typed.push_back(dlg.TxtTolShaft.Text());
                            Act(f, "set TxtTolShaft g6");
                            Act(f, "set TxtDia 25");
                            Act(f, "click CmdAct");
                            // The suffix makes a disabled box fail the comparison. The fit limits
                            // follow from the zones: 0.021 - (-0.020) = 0.041 at most and 0 -
                            // (-0.007) = 0.007 at least.
                            for (auto* box : {&dlg.TxtHoleMax, &dlg.TxtHoleMin, &dlg.TxtShaftMax, &dlg.TxtShaftMin,
                                              &dlg.TxtAsmMax, &dlg.TxtAsmMin})
                              shown.push_back(box->Text() + (box->Enabled() ? "" : " (disabled)"));
                            Act(f, "set TxtTolShaft q6");  // not in the table
                            Act(f, "click CmdAct");
                            // A miss leaves the earlier result standing, so 0.041 is read again.
                            // With k6 the limits become 0.021 - 0.002 = 0.019 and 0 - 0.015 =
                            // -0.015.
                            kept.push_back(dlg.TxtAsmMax.Text());
                            Act(f, "set TxtTolShaft k6");  // corrected
                            Act(f, "click CmdAct");
                            kept.push_back(dlg.TxtAsmMax.Text());
                            kept.push_back(dlg.TxtAsmMin.Text());
                            Act(f, "close");
                          }});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(typed, (std::vector<std::string>{"H7", "f7", "jS"}));
  // "0.#####" keeps its point when no decimal is left, as the picture writes a zero.
  EXPECT_EQ(shown, (std::vector<std::string>{"0.021", "0.", "-0.007", "-0.02", "0.041", "0.007"}));
  // k6 over 18-30: es 0.015, ei 0.002: 0.019 and -0.015 (an interference).
  EXPECT_EQ(kept, (std::vector<std::string>{"0.041", "0.019", "-0.015"}));
  EXPECT_EQ(r.boxes, std::vector<std::string>{"[反馈信息] 未找到符合条件的轴公差带，请重新输入！"});
}

TEST_P(FitsLookup, ALookupThatFailsIsSaidUnderItsReason) {
  // A diameter of 25 falls in the step that begins at 18, so H7 is still found there, but its
  // empty lower limit must be reported as no number and not be taken as 0.
  Home().Execute(R"(UPDATE "公差信息" SET "下公差" = '' WHERE "公差带名" = 'H7' AND "直径最小值" = 18)");
  const auto r = RunSteps("Tolerance.SearchAsmTol", {[&](forms::Form& f) {
                            for (const char* a : {"set TxtDia 25", "set TxtTolHole H7", "set TxtTolShaft g6",
                                                  "click CmdAct"})
                              Act(f, a);
                            EXPECT_FALSE(FrmSearchAsmTol::Instance().TxtAsmMax.Enabled());
                            // The table goes away while the dialog is open.
                            Home().Execute(R"(DROP TABLE "公差信息")");
                            Act(f, "set TxtDia 40");
                            Act(f, "click CmdAct");
                            Act(f, "click CmdBack");
                          }});
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.boxes.size(), 2u) << r.transcript;
  EXPECT_EQ(r.boxes[0], "[出错信息] 公差信息中H7的下公差不是数值：“”");
  EXPECT_EQ(r.boxes[1].rfind("[出错信息] ", 0), 0u) << r.boxes[1];
  // Set after the dialog run, which still needs the database. The script holds an answer and no
  // dialog line, because the command itself reports the failed connection.
  DeskKvCAD::Down = true;
  const auto down = Run("Tolerance.SearchTol", "answer ok\n");
  EXPECT_EQ(down.boxes, std::vector<std::string>{"[出错信息] 无法连接数据库服务器 127.0.0.1:1（连接被拒绝）"});
}

KV_DESK_BOTH_ENGINES(FitsLookup);

}  // namespace
}  // namespace KvCADLib03::testing
