// Design hole marks: adding on picked circles and arcs, the dialog's checks and focus rules,
// deleting with and without renumbering, and editing a whole group.
#include <gtest/gtest.h>

#include "drafting/holes/FrmAddHoleDesign.h"
#include "tests/drafting/holes/HoleFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
using Strings = std::vector<std::string>;

class DesignTest : public HoleTest {};

TEST_F(DesignTest, ThreeCirclesAsNumberTwo) {
  // The marks are inserted at this scale, so the sizes checked further down are twice those in the
  // block definitions.
  SetDimScale(2);
  const auto a = AddCircle(10, 20, 5), b = AddCircle(40, 20, 6);
  // A radius of 7.5 puts an arc and a fractional radius among the picks: 2 × 7.5 gives a Dia of
  // 15, written without decimals.
  const auto arc = ms().AddArc({70, 20, 0}, 7.5, 0, 1.5);
  // The code Q604-101 answers the prompt of a drawing that holds no marks yet. Its part after the
  // dash returns in the block names, ZnHole101001 to ZnHole101003. The selection comes last
  // because the command asks for it after the dialog has closed.
  const auto out = Run("HoleDesign.AddHole",
                       "string Q604-101\ndialog FrmAddHoleDesign\nset TxtNo 2\nset TxtAsmCode GB97\n"
                       "set TxtAsmName 垫圈\nset TxtNum 1\nclick CmdMore\nselect " +
                           Ref(*a) + " " + Ref(*b) + " " + Ref(*arc) + "\n");
  EXPECT_EQ(Boxes(out), Strings{});
  const auto marks = Refs("ZnHole");
  // This has to stop the test on a wrong count, since the loop indexes three marks.
  ASSERT_EQ(marks.size(), 3u);
  const char* dias[] = {"10", "12", "15"};
  const cad::Point3 centres[] = {{10, 20, 0}, {40, 20, 0}, {70, 20, 0}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& m = marks[i];
    EXPECT_EQ(m->Name(), "ZnHole101" + std::string("00") + std::to_string(i + 1));
    // The remark was never typed, and an empty box is stored as one blank rather than as an empty
    // text.
    EXPECT_EQ(Values(*m), (Strings{"2", "GB97", "垫圈", "1", " ", dias[i]}));
    EXPECT_EQ(m->Layer(), "BOM");
    EXPECT_DOUBLE_EQ(m->XScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(m->YScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(m->ZScaleFactor(), 1);
    // The definition keeps unscaled values, the number at 2,2 with height 7, while the other
    // attributes carry the circle's own centre. The cast to int in the expected text works because
    // these centres are whole numbers.
    EXPECT_EQ(Describe(*m->Definition()),
              (Strings{"ATTDEF No '2' h7 m4 2,2",
                       "ATTDEF Code 'GB97' h7 m1 " + std::to_string(int(centres[i].x)) + ",20",
                       "ATTDEF Name '垫圈' h7 m1 " + std::to_string(int(centres[i].x)) + ",20",
                       "ATTDEF Num '1' h7 m1 " + std::to_string(int(centres[i].x)) + ",20",
                       "ATTDEF Memo ' ' h7 m1 " + std::to_string(int(centres[i].x)) + ",20",
                       "ATTDEF Dia '" + std::string(dias[i]) + "' h7 m1 " +
                           std::to_string(int(centres[i].x)) + ",20"}));
    // The visible number: Romand, colour 7, narrowed to 0.7, 2 × DimScale beside the centre.
    const auto no = m->GetAttributes()[0];
    EXPECT_EQ(no->StyleName(), "Romand");
    EXPECT_EQ(no->Color(), 7);
    EXPECT_DOUBLE_EQ(no->ScaleFactor(), 0.7);
    // At scale 2 the height is 7 × 2 = 14, and the offset of 2 × 2 = 4 puts the first number at
    // 14,24 for the circle at 10,20.
    EXPECT_DOUBLE_EQ(no->Height(), 14);
    EXPECT_DOUBLE_EQ(no->InsertionPoint().x, centres[i].x + 4);
    EXPECT_DOUBLE_EQ(no->InsertionPoint().y, 24);
  }
  // The list gathers the three into one row with the summed quantity.
  Run("HoleDesign.WriteHoleBom", "point 200,0\npoint 200,100\n");
  EXPECT_EQ(lib().HoleList.size(), 1u);
  EXPECT_EQ(lib().HoleList[0].Qty, "3");
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "attrib=ZnHole101003|Dia|15"));
  // The two picked points lie 100 apart in the drawing, and the stored height is that distance
  // divided by the scale: 100 / 2 = 50.
  EXPECT_TRUE(Has(facts, "attrib=ZnBomHole101|Height|50"));
}

// One wrong object refuses the whole selection, so the two valid circles get no marks either.
TEST_F(DesignTest, ASelectionWithALineDrawsNothing) {
  const auto a = AddCircle(0, 0, 5), b = AddCircle(20, 0, 5);
  const auto line = ms().AddLine({0, 10, 0}, {20, 10, 0});
  const auto out = Run("HoleDesign.AddHole",
                       "string Q604-101\ndialog FrmAddHoleDesign\nset TxtNo 1\nclick CmdMore\nselect " + Ref(*a) +
                           " " + Ref(*b) + " " + Ref(*line) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 选择有误，选择目标只能为圆/圆弧！"});
  EXPECT_TRUE(Refs("ZnHole").empty());
  // The code marker is written before the selection is judged, so it remains although nothing was
  // drawn.
  EXPECT_EQ(BlockNames(), Strings{"ZnHCode101"});
}

TEST_F(DesignTest, AnEmptySelectionStillRedrawsTheList) {
  AddDesignMarks("1", "2", {AddCircle(0, 0, 5)});
  Run("HoleDesign.WriteHoleBom", "point 200,0\npoint 200,100\n");
  const auto before = Anchor();
  // No code is given here because the drawing already has one from its first mark. The plain enter
  // ends the selection with nothing in it.
  Run("HoleDesign.AddHole", "dialog FrmAddHoleDesign\nset TxtNo 2\nclick CmdMore\nenter\n");
  EXPECT_EQ(Refs("ZnHole").size(), 1u);
  ASSERT_TRUE(Anchor());
  // Redrawing makes a new table reference instead of changing the old one. The pointer taken
  // before the run keeps the old object readable, so its erased state can still be asked.
  EXPECT_NE(Anchor(), before);
  EXPECT_TRUE(before->IsErased());
}

TEST_F(DesignTest, TheQuantityBoxProposesTheNextNumberAndLocksTheNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    const char* proposed;
  };
  // The proposal is the largest number plus one: 7 + 1 = 8. The repeated 2 and the gap from 3 to 6
  // have no influence.
  const Case cases[] = {{"empty drawing", {}, "1"}, {"after 1, 2, 2, 7", {"1", "2", "2", "7"}, "8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest has already called SetUp once before the body. Each case calls it again for a fresh
    // drawing, because marks left by one case would change the number proposed in the next.
    SetUp();
    double x = 0;
    for (const auto& n : c.existing) AddDesignMarks(n, "", {AddCircle(x += 20, 0, 5)});
    const auto circle = AddCircle(x + 20, 0, 5);
    auto& dlg = FrmAddHoleDesign::Instance();
    // The code prompt comes up only in the empty drawing, so its answer must be left out when
    // marks exist, or the script would be one line out of step.
    Run("HoleDesign.AddHole", std::string(c.existing.empty() ? "string Q604-101\n" : "") + Select({circle}) + "\n",
        {[&](kv::forms::Form& f) {
          EXPECT_TRUE(dlg.TxtNo.HasFocus());
          // Entering the quantity box with the number still empty is what triggers the proposal
          // and locks the number box.
          Act(f, "focus TxtNum");
          EXPECT_EQ(dlg.TxtNo.Text(), c.proposed);
          EXPECT_FALSE(dlg.TxtNo.Enabled());
          Act(f, "set TxtNum 1");
          Act(f, "click CmdMore");
        }});
    EXPECT_EQ(Values(*Refs("ZnHole").back())[0], c.proposed);
    TearDown();
  }
}

TEST_F(DesignTest, AnExistingNumberFillsCodeAndNameAndIsQuestioned) {
  AddDesignMarks("2", "1", {AddCircle(0, 0, 5)}, "Q738-102", "销轴");
  // The second mark shares the number but has another code and name, so the checks below can tell
  // which of the two was used.
  AddDesignMarks("2", "1", {AddCircle(20, 0, 5)}, "Q738-103", "另一个");
  const auto circle = AddCircle(40, 0, 5);
  auto& dlg = FrmAddHoleDesign::Instance();
  // Both runs share these steps, so the filling and the focus jump must work again after the first
  // run was refused.
  auto steps = [&](kv::forms::Form& f) {
    Act(f, "set TxtNo 2");
    Act(f, "focus TxtAsmName");
    // Leaving the number box: the first mark of that number fills code and name, and the
    // focus goes on to the quantity.
    EXPECT_EQ(dlg.TxtAsmCode.Text(), "Q738-102");
    EXPECT_EQ(dlg.TxtAsmName.Text(), "销轴");
    EXPECT_TRUE(dlg.TxtNum.HasFocus());
    EXPECT_TRUE(dlg.TxtNo.Enabled());
    Act(f, "click CmdMore");
  };
  // Answering no ends the command before it asks for circles, hence no selection in this script.
  auto out = Run("HoleDesign.AddHole", "answer no\n", {steps});
  EXPECT_EQ(Boxes(out), Strings{"[确认] 已存在相同标注的孔号，是否继续?\\n(Y：继续；N：退出)"});
  EXPECT_EQ(Refs("ZnHole").size(), 2u);
  out = Run("HoleDesign.AddHole", "answer yes\n" + Select({circle}) + "\n", {steps});
  EXPECT_EQ(Refs("ZnHole").size(), 3u);
  // Code and name come from the automatic filling, not from typing. The quantity box stayed empty
  // and is stored as a blank.
  EXPECT_EQ(Values(*Refs("ZnHole").back()), (Strings{"2", "Q738-102", "销轴", " ", " ", "10"}));
}

TEST_F(DesignTest, TheDialogRefusesNumbersAndQuantitiesWhereTheyAreTyped) {
  struct Case {
    const char* box;
    const char* typed;
    const char* message;
  };
  // A fraction is wrong for a number, as 2.5 shows, but right for a quantity, as the 1.5 used
  // below shows.
  const Case cases[] = {{"TxtNo", "abc", "孔号应为大于0的整数，请重新输入！"},
                        {"TxtNo", "0", "孔号应为大于0的整数，请重新输入！"},
                        {"TxtNo", "2.5", "孔号应为大于0的整数，请重新输入！"},
                        {"TxtNum", "abc", "数量输入有误！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    SetUp();
    const auto circle = AddCircle(0, 0, 5);
    auto& dlg = FrmAddHoleDesign::Instance();
    // The answer to the message box stands before the selection, since the box appears while the
    // dialog is still open.
    const auto out = Run(
        "HoleDesign.AddHole", "string Q604-101\nanswer ok\n" + Select({circle}) + "\n",
        {[&](kv::forms::Form& f) {
          // Both boxes first get valid values, so a refusal can come from nothing but the box
          // under test.
          Act(f, "set TxtNo 3");
          Act(f, "set TxtNum 1.5");
          Act(f, std::string("set ") + c.box + " " + c.typed);
          Act(f, "click CmdMore");
          // Refused: the box is emptied and has the focus, the dialog stays.
          ASSERT_TRUE(f.IsShowing());
          auto* box = static_cast<kv::forms::TextBox*>(f.FindControl(c.box));
          EXPECT_EQ(box->Text(), "");
          EXPECT_TRUE(box->HasFocus());
          // Putting a good value into the emptied box and clicking again shows that the dialog can
          // still be finished after a refusal.
          Act(f, std::string("set ") + c.box + (std::string(c.box) == "TxtNo" ? " 3" : " 1.5"));
          Act(f, "click CmdMore");
        }});
    // A single message is expected, so the corrected second click must pass in silence.
    EXPECT_EQ(Boxes(out), Strings{std::string("[反馈信息] ") + c.message});
    ASSERT_EQ(Refs("ZnHole").size(), 1u);
    EXPECT_EQ(Values(*Refs("ZnHole")[0])[0], "3");
    EXPECT_EQ(Values(*Refs("ZnHole")[0])[3], "1.5");
    (void)dlg;
    TearDown();
  }
}

TEST_F(DesignTest, TheCloseBoxIsACancelAfterAnEarlierOK) {
  // The earlier dialog's OK left DlgOK set.
  AddDesignMarks("1", "", {AddCircle(0, 0, 5)});
  // If closing the dialog counted as OK, the command would go on and ask for circles. The empty
  // prompt list below shows that it stops.
  const auto out = Run("HoleDesign.AddHole", "dialog FrmAddHoleDesign\nset TxtNo 5\nclose\n");
  EXPECT_EQ(Prompts(out), Strings{});
  EXPECT_EQ(MarkNumbers(), Strings{"1"});
}

TEST_F(DesignTest, DeletingRenumbersOnYes) {
  double x = 0;
  for (const char* n : {"1", "2", "3", "4", "5"}) AddDesignMarks(n, "", {AddCircle(x += 20, 0, 5)});
  const auto third = Refs("ZnHole")[2];
  const auto out = Run("HoleDesign.DelHole", "pick " + Ref(*third) + "\nanswer yes\n");
  EXPECT_EQ(Prompts(out), Strings{"请选择欲删除的孔号："});
  // The numbers behind the gap move down by one: 4 becomes 3 and 5 becomes 4.
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "2", "3", "4"}));
  // Block names keep their running numbers; the deleted mark's definition stays behind.
  EXPECT_EQ(Refs("ZnHole")[3]->Name(), "ZnHole101005");
  EXPECT_TRUE(doc().GetBlocks().Find("ZnHole101003"));
  // With No the gap stays.
  Run("HoleDesign.DelHole", "pick " + Ref(*Refs("ZnHole")[0]) + "\nanswer no\n");
  // Removing number 1 without renumbering leaves the list starting at 2.
  EXPECT_EQ(MarkNumbers(), (Strings{"2", "3", "4"}));
}

TEST_F(DesignTest, DeletingOneOfAGroupDoesNotRenumber) {
  double x = 0;
  for (const char* n : {"1", "3", "3", "4"}) AddDesignMarks(n, "", {AddCircle(x += 20, 0, 5)});
  // The first answer accepts the renumbering, the second closes the message that refuses it.
  const auto out = Run("HoleDesign.DelHole", "pick " + Ref(*Refs("ZnHole")[1]) + "\nanswer yes\nanswer ok\n");
  EXPECT_EQ(Boxes(out).back(), "[反馈信息] 由于同一孔号的标注对象超过1次，此操作无法完成！");
  // The deletion itself stands; just the renumbering is refused. One 3 is still there, so closing
  // up would have given 4 the wrong number.
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "3", "4"}));
}

TEST_F(DesignTest, DeleteAndEditRefuseWhatIsNoDesignMark) {
  AddDesignMarks("1", "", {AddCircle(0, 0, 5)});
  AddGYMarks({AddCircle(50, 0, 5)});
  doc().GetBlocks().Add({0, 0, 0}, "Other");
  const auto other = ms().InsertBlock({100, 0, 0}, "Other", 1, 1, 1, 0);
  const auto line = ms().AddLine({0, 50, 0}, {10, 50, 0});
  // Index 1 is the jig mark, added second. Its block name starts with ZnHole like that of a design
  // mark, so the commands must tell the families apart by more than this prefix.
  const auto jig = Refs("ZnHole")[1];
  // The targets are a reference to a foreign block, a mark of the other family and an entity that
  // is no block reference.
  for (const auto& target : std::vector<cad::EntityPtr>{other, jig, line}) {
    for (const char* command : {"HoleDesign.DelHole", "HoleDesign.EditHole"}) {
      SCOPED_TRACE(std::string(command) + " on " + target->ObjectName());
      const auto out = Run(command, "pick " + Ref(*target) + "\nanswer ok\n");
      EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 选择有误！"});
      EXPECT_EQ(Refs("ZnHole").size(), 2u);
    }
  }
}

TEST_F(DesignTest, EditingChangesTheWholeGroup) {
  SetDimScale(2);
  AddDesignMarks("2", "1", {AddCircle(0, 0, 5)}, "A-1", "甲");
  // This mark takes the fixture's default code and name, unlike the first one, so the group is
  // held together by the number alone.
  AddDesignMarks("2", "2", {AddCircle(20, 0, 5)});
  AddDesignMarks("3", "1", {AddCircle(40, 0, 5)}, "C-3", "丙");
  // Changing the scale after the marks were made lets the heights at the end show which mark was
  // touched with the new value.
  SetDimScale(4);
  auto& dlg = FrmAddHoleDesign::Instance();
  const auto out = Run("HoleDesign.EditHole", "pick " + Ref(*Refs("ZnHole")[1]) + "\n",
                       {[&](kv::forms::Form& f) {
                         // Opened on the code box, with the mark's values.
                         EXPECT_TRUE(dlg.TxtAsmCode.HasFocus());
                         EXPECT_EQ(dlg.TxtNo.Text(), "2");
                         EXPECT_EQ(dlg.TxtAsmCode.Text(), "GB97");
                         EXPECT_EQ(dlg.TxtNum.Text(), "2");
                         // The stored blank is shown as an empty box.
                         EXPECT_EQ(dlg.TxtMemo.Text(), "");
                         Act(f, "set TxtAsmCode B-2");
                         Act(f, "set TxtAsmName 乙");
                         Act(f, "set TxtMemo 配作");
                         Act(f, "set TxtNum 5");
                         Act(f, "set TxtNo 5");
                         Act(f, "click CmdMore");
                       }});
  EXPECT_EQ(Prompts(out), Strings{"请选择欲编辑的标注孔节点："});
  EXPECT_EQ(Boxes(out), Strings{});
  const auto marks = Refs("ZnHole");
  // Number, code, name and remark go to the whole group, but the quantity belongs to the single
  // mark: this one keeps 1 while the picked one gets 5.
  EXPECT_EQ(Values(*marks[0]), (Strings{"5", "B-2", "乙", "1", "配作", "10"}));
  EXPECT_EQ(Values(*marks[1]), (Strings{"5", "B-2", "乙", "5", "配作", "10"}));
  EXPECT_EQ(Values(*marks[2]), (Strings{"3", "C-3", "丙", "1", " ", "10"}));
  // Only the picked mark's number takes the current scale.
  EXPECT_DOUBLE_EQ(marks[1]->GetAttributes()[0]->Height(), 28);
  EXPECT_DOUBLE_EQ(marks[0]->GetAttributes()[0]->Height(), 14);
}

TEST_F(DesignTest, EditingAsksOnlyWhenTheNumberBoxWasChecked) {
  AddDesignMarks("2", "1", {AddCircle(0, 0, 5)});
  const auto mark = Refs("ZnHole")[0];
  // Leaving the number box with the mark's own number finds the mark itself.
  auto out = Run("HoleDesign.EditHole", "pick " + Ref(*mark) + "\nanswer no\n",
                 {[&](kv::forms::Form& f) {
                   // The dialog opens on the code box, so the number box must be entered first.
                   // Moving on to the remark is then what leaves it and starts the check.
                   Act(f, "focus TxtNo");
                   Act(f, "set TxtMemo 改");
                   Act(f, "click CmdMore");
                 }});
  EXPECT_EQ(Boxes(out), Strings{"[确认] 孔号已存在，是否继续?\\n(Y：继续；N：退出)"});
  EXPECT_EQ(Values(*mark)[4], " ");
  // A dialog that never left the number box asks nothing, whatever the last one found.
  out = Run("HoleDesign.EditHole", "pick " + Ref(*mark) + "\ndialog FrmAddHoleDesign\nset TxtMemo 改\nclick CmdMore\n");
  EXPECT_EQ(Boxes(out), Strings{});
  EXPECT_EQ(Values(*mark)[4], "改");
}

TEST_F(DesignTest, AMarkWhoseNumberIsNoNumberStopsRenumbering) {
  double x = 0;
  for (const char* n : {"1", "2", "3"}) AddDesignMarks(n, "", {AddCircle(x += 20, 0, 5)});
  // As another program might have left it.
  const auto broken = Refs("ZnHole")[2];
  // The text is set directly in the drawing because the dialog would refuse these letters.
  broken->GetAttributes()[0]->SetTextString("abc");
  const auto out = Run("HoleDesign.DelHole", "pick " + Ref(*Refs("ZnHole")[0]) + "\nanswer yes\nanswer ok\n");
  EXPECT_EQ(Boxes(out).back(), "[出错信息] 孔号标注\"ZnHole101003\"的编号\"abc\"不是整数，请先编辑该标注");
  // The picked mark is gone, but the 2 has not become 1: one unreadable number keeps the others
  // from being changed too.
  EXPECT_EQ(MarkNumbers(), (Strings{"2", "abc"}));
}

}  // namespace
}  // namespace KvCADLib02::testing
