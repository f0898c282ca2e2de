// Jig and process hole marks: the pick loop, serials and their renumbering, the coordinate
// table, the drill-bush count and the rescaling of the marks' numbers.
#include <gtest/gtest.h>

#include "drafting/holes/FrmAddHoleGY.h"
#include "drafting/holes/FrmChgScale.h"
#include "tests/drafting/holes/HoleFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
using Strings = std::vector<std::string>;

class GYTest : public HoleTest {
 protected:
  // The names are listed apart from the serials because the two drift apart once marks are
  // renumbered or edited.
  Strings MarkNames() const {
    Strings s;
    for (const auto& r : Refs("ZnHole")) s.push_back(r->Name());
    return s;
  }
  // Picking highlights circles while the command runs, so a highlight found here afterwards means
  // that a way out of the command did not clean up.
  bool AnyHighlighted() const {
    for (const auto& e : *doc_->ModelSpace())
      if (e->Highlighted()) return true;
    return false;
  }
};

TEST_F(GYTest, JigMarksCarryTheSerialAndTheBush) {
  SetDimScale(2);
  const auto a = AddCircle(10, 10, 6);
  // The arc has the circle's radius, which the pick loop requires before it accepts both together.
  const auto b = ms().AddArc({40, 10, 0}, 6, 0, 3);
  auto& dlg = FrmAddHoleGY::Instance();
  // M makes this a jig drawing, and the 7 after the dash returns in the block names. After each
  // pick, yes asks for another object and no goes on to the dialog.
  const auto out = Run("HoleGY.AddHole",
                       "string M\nstring J604-7\npick " + Ref(*a) + "\nanswer yes\npick " + Ref(*b) + "\nanswer no\n",
                       {[&](kv::forms::Form& f) {
                         EXPECT_EQ(dlg.TxtSerial.Text(), "1");
                         // The proposal is twice the radius, 2 × 6 = 12, between the diameter code
                         // %%C and the fit H7.
                         EXPECT_EQ(dlg.TxtDia.Text(), "%%C12H7");
                         EXPECT_EQ(dlg.TxtSort.Text(), "J17,%%c");
                         // In a jig drawing the bush can be typed, while hole number and remark
                         // are closed.
                         EXPECT_FALSE(dlg.TxtHoleNo.Enabled());
                         EXPECT_FALSE(dlg.TxtMemo.Enabled());
                         EXPECT_TRUE(dlg.TxtSort.Enabled());
                         Act(f, "click CmdMore");
                       }});
  EXPECT_EQ(Prompts(out), (Strings{"请输入图纸类型：M/P（M：钻模图，P：工序图）:", "请输入图纸代号（如：Q604-101）：",
                                   "选择对象:", "选择对象:"}));
  const auto marks = Refs("ZnHole");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(MarkNames(), (Strings{"ZnHole7001", "ZnHole7002"}));
  EXPECT_EQ(Values(*marks[0]), (Strings{"1", " ", "%%C12H7", "J17,%%c"}));
  EXPECT_EQ(Describe(*marks[1]->Definition()),
            (Strings{"ATTDEF Serial '2' h7 m4 2,2", "ATTDEF No ' ' h7 m1 40,10", "ATTDEF Dia '%%C12H7' h7 m1 40,10",
                     "ATTDEF Sort 'J17,%%c' h7 m1 40,10"}));
  const auto serial = marks[0]->GetAttributes()[0];
  EXPECT_EQ(serial->Layer(), "OTH");
  EXPECT_EQ(serial->Color(), 7);
  EXPECT_EQ(serial->StyleName(), "Romand");
  EXPECT_DOUBLE_EQ(serial->ScaleFactor(), 0.7);
  EXPECT_DOUBLE_EQ(serial->Height(), 14);
  // The serial stands 2 × 2 = 4 to the right of the centre at 10.
  EXPECT_DOUBLE_EQ(serial->InsertionPoint().x, 14);
  EXPECT_EQ(marks[0]->Layer(), "BOM");
  EXPECT_DOUBLE_EQ(marks[0]->XScaleFactor(), 2);
  EXPECT_FALSE(AnyHighlighted());
  EXPECT_TRUE(Has(EzdxfFacts(), "audit_errors=0"));
}

TEST_F(GYTest, ProcessMarksCarryTheHoleNumberAndTheRemark) {
  const auto a = AddCircle(10, 10, 0.25);
  auto& dlg = FrmAddHoleGY::Instance();
  // The drawing type is accepted in lower case too.
  Run("HoleGY.AddHole", "string p\nstring J604-7\npick " + Ref(*a) + "\nanswer no\n",
      {[&](kv::forms::Form& f) {
        // Twice 0.25 is 0.5, written without the zero before the point.
        EXPECT_EQ(dlg.TxtDia.Text(), "%%C.5H7");
        EXPECT_FALSE(dlg.TxtSort.Enabled());
        EXPECT_TRUE(dlg.TxtHoleNo.Enabled());
        EXPECT_EQ(dlg.TxtSort.Text(), "");
        // The blanks around the hole number are typed on purpose; the stored value below has lost
        // them.
        Act(f, "set TxtHoleNo  A1 ");
        Act(f, "click CmdMore");
      }});
  const auto marks = Refs("ZnHole");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(Values(*marks[0]), (Strings{"1", "A1", "%%C.5H7", " "}));
  // The fourth attribute is the remark here, in the place where a jig mark has its bush.
  EXPECT_EQ(marks[0]->GetAttributes()[3]->TagString(), "Memo");
}

TEST_F(GYTest, ThePickLoopTakesEqualCirclesOnly) {
  struct Case {
    const char* what;
    std::vector<double> radii;  // 0: a line
    const char* stop;           // the message that ends the loop, "" for none
    int marks;
  };
  // The limit lies between the two deviations: a radius 0.00005 off is taken, one 0.0002 off ends
  // the loop.
  const Case cases[] = {
      {"within the tolerance", {5, 5.00005}, "", 2},
      {"beyond it", {5, 5.00005, 5.0002}, "[反馈信息] 选择对象不等径！", 0},
      {"a line", {5, 0}, "[反馈信息] 选择对象有误（只能是圆/弧）！", 0},
      {"a line first", {0}, "[反馈信息] 选择对象有误（只能是圆/弧）！", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::string script = "string M\nstring J604-7\n";
    for (size_t i = 0; i < c.radii.size(); ++i) {
      const double x = 30.0 * static_cast<double>(i);
      const cad::EntityPtr e = c.radii[i] > 0 ? cad::EntityPtr(AddCircle(x, 0, c.radii[i]))
                                              : cad::EntityPtr(ms().AddLine({x, 0, 0}, {x + 10, 0, 0}));
      script += "pick " + Ref(*e) + "\n";
      // An accepted circle is followed by the question whether to go on. The pick that ends the
      // loop gets a message instead, so no answer may be scripted for it.
      if (c.radii[i] > 0 && (i + 1 < c.radii.size() || !*c.stop))
        script += i + 1 < c.radii.size() ? "answer yes\n" : "answer no\n";
    }
    // A stopped loop needs its message closed, while a finished one still has to pass the dialog.
    script += *c.stop ? "answer ok\n" : "dialog FrmAddHoleGY\nclick CmdMore\n";
    // The count is taken right before the run, so the later comparison shows exactly one
    // regeneration by a stopped loop.
    const int regens = doc().RegenCount();
    const auto out = Run("HoleGY.AddHole", script);
    // A stop also drops the circles accepted before it, so those cases expect no marks at all.
    EXPECT_EQ(static_cast<int>(Refs("ZnHole").size()), c.marks);
    if (*c.stop) {
      EXPECT_EQ(Boxes(out).back(), c.stop);
      EXPECT_EQ(doc().RegenCount(), regens + 1);
    }
    EXPECT_FALSE(AnyHighlighted());
    TearDown();
  }
}

TEST_F(GYTest, ARepeatedPickIsTakenOnceAndEscEndsCleanly) {
  const auto a = AddCircle(0, 0, 5), b = AddCircle(20, 0, 5);
  // The first circle is picked twice, and the second pick is accepted without a message, but it
  // must not use up a serial: b gets 2.
  Run("HoleGY.AddHole", "string M\nstring J604-7\npick " + Ref(*a) + "\nanswer yes\npick " + Ref(*a) +
                            "\nanswer yes\npick " + Ref(*b) + "\nanswer no\ndialog FrmAddHoleGY\nclick CmdMore\n");
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "2"}));
  // Esc at a pick, and Cancel in the dialog: no mark, no highlight, no selection set.
  const auto c = AddCircle(40, 0, 5);
  // Drawing type and code were stored by the first run, so from here on the scripts begin with the
  // pick.
  Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer yes\nesc\n");
  EXPECT_FALSE(AnyHighlighted());
  Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer no\ndialog FrmAddHoleGY\nclick CmdCancel\n");
  EXPECT_FALSE(AnyHighlighted());
  // The close box must act like Cancel even though an earlier dialog in this test ended with OK.
  Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer no\ndialog FrmAddHoleGY\nclose\n");
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "2"}));
  EXPECT_FALSE(AnyHighlighted());
}

TEST_F(GYTest, AStartSerialNumbersThePicksInOrder) {
  std::vector<std::shared_ptr<cad::Circle>> circles;
  for (int i = 0; i < 4; ++i) circles.push_back(AddCircle(20.0 * i, 0, 5));
  AddGYMarks(circles, "10");
  EXPECT_EQ(MarkNumbers(), (Strings{"10", "11", "12", "13"}));
  // The serial fills three digits behind the code number, so 10 gives 7 followed by 010.
  EXPECT_EQ(MarkNames(), (Strings{"ZnHole7010", "ZnHole7011", "ZnHole7012", "ZnHole7013"}));
  // The next offer continues after the largest number in the mark names.
  const auto c = AddCircle(100, 0, 5);
  auto& dlg = FrmAddHoleGY::Instance();
  Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer no\n", {[&](kv::forms::Form& f) {
        EXPECT_EQ(dlg.TxtSerial.Text(), "14");
        Act(f, "click CmdCancel");
      }});
}

TEST_F(GYTest, TheSerialIsCheckedWhereItIsTyped) {
  const auto c = AddCircle(0, 0, 5);
  for (const char* typed : {"abc", "0", "-1", "1.5"}) {
    SCOPED_TRACE(typed);
    auto& dlg = FrmAddHoleGY::Instance();
    // The first round answers the two opening prompts, and the marker stays in the drawing
    // although that dialog is cancelled. Later rounds are not asked again, so their scripts leave
    // the answers out.
    Run("HoleGY.AddHole", std::string(HasMarker("ZnHSort") ? "" : "string M\nstring J604-7\n") + "pick " + Ref(*c) +
                              "\nanswer no\nanswer ok\n",
        {[&](kv::forms::Form& f) {
          Act(f, std::string("set TxtSerial ") + typed);
          Act(f, "click CmdMore");
          ASSERT_TRUE(f.IsShowing());
          EXPECT_EQ(dlg.TxtSerial.Text(), "");
          EXPECT_TRUE(dlg.TxtSerial.HasFocus());
          // Cancelling ends each round without a mark, which lets the four values share one
          // drawing and one circle.
          Act(f, "click CmdCancel");
        }});
    EXPECT_TRUE(Refs("ZnHole").empty());
  }
}

TEST_F(GYTest, DeletingRenumbersTheSerialsAndKeepsTheNames) {
  std::vector<std::shared_ptr<cad::Circle>> circles;
  for (int i = 0; i < 4; ++i) circles.push_back(AddCircle(20.0 * i, 0, 5));
  AddGYMarks(circles);
  Run("HoleGY.DelHole", "pick " + Ref(*Refs("ZnHole")[1]) + "\nanswer yes\n");
  // Serials 3 and 4 move down to 2 and 3, while the blocks keep the names they were created with.
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "2", "3"}));
  EXPECT_EQ(MarkNames(), (Strings{"ZnHole7001", "ZnHole7003", "ZnHole7004"}));
  // The next offer is 5 (from the names); typing 2 reuses the leftover name, rebuilt whole.
  const auto c = AddCircle(100, 0, 5);
  auto& dlg = FrmAddHoleGY::Instance();
  Run("HoleGY.AddHole", "pick " + Ref(*c) + "\nanswer no\n", {[&](kv::forms::Form& f) {
        // The highest name still in use ends in 004, so 5 is offered although the highest serial
        // is now 3.
        EXPECT_EQ(dlg.TxtSerial.Text(), "5");
        Act(f, "set TxtSerial 2");
        Act(f, "set TxtSort J17,%%c8");
        Act(f, "click CmdMore");
      }});
  const auto added = Refs("ZnHole").back();
  EXPECT_EQ(added->Name(), "ZnHole7002");
  // The leftover definition belonged to the circle at 20,0 with another bush. Reusing it unchanged
  // would show those old values, so position and bush are checked here.
  EXPECT_EQ(Describe(*added->Definition()),
            (Strings{"ATTDEF Serial '2' h7 m4 2,2", "ATTDEF No ' ' h7 m1 100,0", "ATTDEF Dia '%%C10H7' h7 m1 100,0",
                     "ATTDEF Sort 'J17,%%c8' h7 m1 100,0"}));
  // A serial whose name a live mark holds: the serial stays, the name moves above them all.
  const auto d = AddCircle(120, 0, 5);
  AddGYMarks({d}, "3");
  // ZnHole7003 still belongs to the mark that now has serial 2. The highest name in use is 7004,
  // so the new block becomes 7005.
  EXPECT_EQ(Refs("ZnHole").back()->Name(), "ZnHole7005");
  EXPECT_EQ(Values(*Refs("ZnHole").back())[0], "3");
  // With No the gap stays.
  Run("HoleGY.DelHole", "pick " + Ref(*Refs("ZnHole")[0]) + "\nanswer no\n");
  // Equal serials are possible after such additions. The order is that of creation: the two older
  // marks, then the reused name, then the moved one.
  EXPECT_EQ(MarkNumbers(), (Strings{"2", "3", "2", "3"}));
}

TEST_F(GYTest, ReaddingAfterTheHighestWasDeletedRebuildsItsDefinition) {
  std::vector<std::shared_ptr<cad::Circle>> circles;
  for (int i = 0; i < 4; ++i) circles.push_back(AddCircle(20.0 * i, 0, 5));
  AddGYMarks(circles);
  // With the highest mark gone, the names in use end at 003, so 4 is offered again and meets the
  // definition left behind.
  Run("HoleGY.DelHole", "pick " + Ref(*Refs("ZnHole")[3]) + "\nanswer no\n");
  // The new circle is 12 wide instead of 10 and stands elsewhere, so anything left over from the
  // old definition would be visible.
  const auto c = AddCircle(100, 0, 6);
  AddGYMarks({c}, "", "J17,%%c12");
  const auto added = Refs("ZnHole").back();
  EXPECT_EQ(added->Name(), "ZnHole7004");
  EXPECT_EQ(Describe(*added->Definition()),
            (Strings{"ATTDEF Serial '4' h7 m4 2,2", "ATTDEF No ' ' h7 m1 100,0", "ATTDEF Dia '%%C12H7' h7 m1 100,0",
                     "ATTDEF Sort 'J17,%%c12' h7 m1 100,0"}));
  EXPECT_EQ(Values(*added), (Strings{"4", " ", "%%C12H7", "J17,%%c12"}));
}

TEST_F(GYTest, EditingShowsTheStoredValues) {
  AddGYMarks({AddCircle(0, 0, 5)}, "", "J17,%%c10");
  // A design mark in the same drawing serves below as a target the jig commands must refuse.
  AddDesignMarks("1", "", {AddCircle(50, 0, 5)});
  const auto mark = Refs("ZnHole")[0];
  auto& dlg = FrmAddHoleGY::Instance();
  Run("HoleGY.EditHole", "pick " + Ref(*mark) + "\n", {[&](kv::forms::Form& f) {
        EXPECT_EQ(dlg.TxtSort.Text(), "J17,%%c10");
        EXPECT_TRUE(dlg.TxtHoleNo.Enabled());
        EXPECT_FALSE(dlg.TxtMemo.Enabled());
        Act(f, "set TxtHoleNo K3");
        Act(f, "set TxtSerial 7");
        Act(f, "click CmdMore");
      }});
  EXPECT_EQ(Values(*mark), (Strings{"7", "K3", "%%C10H7", "J17,%%c10"}));
  // Editing changes the serial to 7, but the block name keeps the number from its creation.
  EXPECT_EQ(mark->Name(), "ZnHole7001");
  // Not a block reference: nothing said; a design mark: refused.
  const auto line = ms().AddLine({0, 50, 0}, {10, 50, 0});
  auto out = Run("HoleGY.EditHole", "pick " + Ref(*line) + "\n");
  EXPECT_EQ(Boxes(out), Strings{});
  out = Run("HoleGY.EditHole", "pick " + Ref(*Refs("ZnHole")[1]) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 选择有误！"});
  out = Run("HoleGY.DelHole", "pick " + Ref(*Refs("ZnHole")[1]) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 选择有误！"});
  // Both refusals leave the two marks in place, the delete command included.
  EXPECT_EQ(Refs("ZnHole").size(), 2u);
}

// ---- the coordinate table

std::string Num(double v) {
  // Default stream output drops trailing zeros and keeps six significant digits, so 100.0 becomes
  // 100 and -99.5 stays as it is, matching the expected table texts.
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string At(double x, double y) { return Num(x) + "," + Num(y); }

// Adds the expected entities of one row whose top left corner is x, y. The row is 100 wide and 6
// high, and the order of the calls matters because the whole list is compared in sequence.
void Row(Strings& w, double x, double y, bool headings) {
  w.push_back("LINE " + At(x, y) + " " + At(x + 100, y) + " c7 0");
  w.push_back("LINE " + At(x, y) + " " + At(x, y - 6) + " c7 0");
  // These five lines divide the row into six columns, which the sixth and widest texts share
  // between 78 and 100.
  for (double dx : {6, 12, 34, 56, 78}) w.push_back("LINE " + At(x + dx, y) + " " + At(x + dx, y - 6) + " c256 0");
  w.push_back("LINE " + At(x + 100, y) + " " + At(x + 100, y - 6) + " c7 0");
  w.push_back("LINE " + At(x, y - 6) + " " + At(x + 100, y - 6) + " c7 0");
  if (!headings) return;
  w.push_back("TEXT '序号' h3.5 w0.7 c3 left " + At(x + 0.5, y - 5) + " 0");
  // Each title is centred in its column: between 12 and 34 the middle is 23, between 34 and 56 it
  // is 45.
  const std::pair<const char*, double> titles[] = {{"孔号", 9}, {"X坐标", 23}, {"Y坐标", 45}, {"孔径及公差", 67}, {"钻套规格", 89}};
  for (const auto& [t, tx] : titles) w.push_back(std::string("TEXT '") + t + "' h3.5 w0.7 c3 center " + At(x + tx, y - 5) + " 0");
}

TEST_F(GYTest, TheTableHasFiveRowsPerColumnAtHeightThirty) {
  // Six marks; the first 0.25 right of and 12 below the zero point (10, 20).
  const std::pair<double, double> centres[] = {{10.25, 8}, {30, 20}, {50, 20}, {70, 20}, {90, 20}, {110, 20}};
  std::vector<std::shared_ptr<cad::Circle>> circles;
  for (const auto& [x, y] : centres) circles.push_back(AddCircle(x, y, 4));
  AddGYMarks(circles);
  // The corner lies at 300 and the lowest point at 270, a height of 30. Divided by the row height
  // of 6 this gives five rows of marks, with the heading row not counted.
  const auto out = Run("HoleGY.WriteHoleBom", "point 10,20\npoint 500,300\npoint 500,270\n");
  EXPECT_EQ(Prompts(out), (Strings{"请选择坐标相对零点：", "请输入孔号列表左上角：", "请输入孔号列表垂直方向最低位置："}));
  // Height and zero point are kept as attributes at the front of the definition; later runs read
  // them back instead of asking for the points.
  Strings want{"ATTDEF Height '30' h3.5 m1 0,0", "ATTDEF X '10' h3.5 m1 0,0", "ATTDEF Y '20' h3.5 m1 0,0"};
  Row(want, 0, 0, true);
  const char* xs[] = {".250", "20.000", "40.000", "60.000", "80.000", "100.000"};
  const char* ys[] = {"-12.000", ".000", ".000", ".000", ".000", ".000"};
  for (int i = 0; i < 6; ++i) {
    // Marks 1 to 5 stand below the heading at -6 to -30. The sixth starts again at -6 in a new
    // column 100 to the left, under its own heading.
    const double x = i < 5 ? 0 : -100, top = i < 5 ? -6.0 * (i + 1) : -6;
    if (i == 5) Row(want, -100, 0, true);
    Row(want, x, top, false);
    const std::string texts[] = {std::to_string(i + 1), " ", xs[i], ys[i], "%%C8H7", "J17,%%c"};
    // The middle of the first column, 0 to 6, is 3; the others match the titles.
    const double tx[] = {3, 9, 23, 45, 67, 89};
    for (int k = 0; k < 6; ++k)
      want.push_back("TEXT '" + texts[k] + "' h2.5 w0.7 c3 center " + At(x + tx[k], top - 5) + " 0");
  }
  const auto table = Anchor();
  ASSERT_TRUE(table);
  EXPECT_EQ(Describe(*table->Definition()), want);
  EXPECT_EQ(table->Name(), "ZnBomHole7");
  EXPECT_EQ(Values(*table), (Strings{"30", "10", "20"}));
  EXPECT_DOUBLE_EQ(table->InsertionPoint().x, 500);
  EXPECT_EQ(table->Layer(), "BOM");
  EXPECT_TRUE(Has(EzdxfFacts(), "audit_errors=0"));
  // Later runs, and every add, delete and edit, keep corner, height and zero point unasked.
  const auto extra = AddCircle(0, 0, 4);
  const auto added = Run("HoleGY.AddHole", "pick " + Ref(*extra) + "\nanswer no\ndialog FrmAddHoleGY\nclick CmdMore\n");
  // Only the pick is prompted for: the table is redrawn from its stored values.
  EXPECT_EQ(Prompts(added), Strings{"选择对象:"});
  EXPECT_EQ(Values(*Anchor()), (Strings{"30", "10", "20"}));
  // The six marks of the table and the one just added.
  EXPECT_EQ(lib().HoleRefs.size(), 7u);
}

TEST_F(GYTest, ThreeMarksOverTwoColumnsAtHeightTwelve) {
  const char* bushes[] = {"A", "B", "A"};
  // Each mark needs a command of its own because one run gives the same bush to its whole
  // selection.
  for (int i = 0; i < 3; ++i) AddGYMarks({AddCircle(10.0 * i, 5, 3)}, "", bushes[i]);
  // A height of 100 - 88 = 12 leaves room for two rows of 6.
  Run("HoleGY.WriteHoleBom", "point 0,0\npoint 200,100\npoint 200,88\n");
  const auto entities = Describe(*Anchor()->Definition());
  Strings headings, serials;
  for (const auto& e : entities) {
    if (e.rfind("TEXT '序号'", 0) == 0) headings.push_back(e);
    for (const char* n : {"'1'", "'2'", "'3'"})
      if (e.rfind(std::string("TEXT ") + n, 0) == 0) serials.push_back(e);
  }
  // Two rows in the first column, the third under a heading of its own 100 to the left.
  EXPECT_EQ(headings, (Strings{"TEXT '序号' h3.5 w0.7 c3 left 0.5,-5 0", "TEXT '序号' h3.5 w0.7 c3 left -99.5,-5 0"}));
  EXPECT_EQ(serials, (Strings{"TEXT '1' h2.5 w0.7 c3 center 3,-11 0", "TEXT '2' h2.5 w0.7 c3 center 3,-17 0",
                              "TEXT '3' h2.5 w0.7 c3 center -97,-11 0"}));
  // In the second column the positions move by -100: 23 becomes -77 for X and 45 becomes -55 for
  // Y.
  EXPECT_TRUE(Has(entities, "TEXT '20.000' h2.5 w0.7 c3 center -77,-11 0"));
  EXPECT_TRUE(Has(entities, "TEXT '5.000' h2.5 w0.7 c3 center -55,-11 0"));
  // The bush count of the same marks.
  const size_t before = ms().Count();
  Run("HoleGY.ZTSum", "point 300,0\n");
  Strings groups;
  // Height 2.5 selects the counted values, since the headings of that table are 3.5 high at scale
  // 1.
  for (int i = static_cast<int>(before); i < ms().Count(); ++i)
    if (const auto t = std::dynamic_pointer_cast<cad::Text>(ms().Item(i)); t && t->Height() == 2.5)
      groups.push_back(t->TextString());
  EXPECT_EQ(groups, (Strings{"A", "2", "B", "1"}));
}

TEST_F(GYTest, AFailedTableRunLeavesTheOldTable) {
  AddGYMarks({AddCircle(0, 0, 4), AddCircle(10, 0, 4)});
  Run("HoleGY.WriteHoleBom", "point 0,0\npoint 100,100\npoint 100,50\n");
  const auto table = Anchor();
  const auto entities = Describe(*table->Definition());
  // The broken number is written straight into the drawing, past the dialog's check.
  Refs("ZnHole")[1]->GetAttributes()[0]->SetTextString("x2");
  auto out = Run("HoleGY.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[出错信息] 孔号标注\"ZnHole7002\"的编号\"x2\"不是整数，请先编辑该标注"});
  // The same reference and an unchanged definition show that the values are checked before the old
  // table is touched.
  EXPECT_EQ(Anchor(), table);
  EXPECT_EQ(Describe(*table->Definition()), entities);
  // The number is repaired first, so that the next run gets as far as the table's own attributes,
  // where an empty Y stops it.
  Refs("ZnHole")[1]->GetAttributes()[0]->SetTextString("2");
  table->GetAttributes()[2]->SetTextString("");
  out = Run("HoleGY.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[出错信息] 坐标孔表\"ZnBomHole7\"的属性\"Y\"（\"\"）不是数字，请删除后重新生成"});
  EXPECT_EQ(Anchor(), table);
  // Cancelled points of a first run draw nothing.
  table->Delete();
  // With the table deleted the command asks for its points again, and Esc at the second one ends
  // it.
  out = Run("HoleGY.WriteHoleBom", "point 0,0\nesc\n");
  EXPECT_FALSE(Anchor());
}

// ---- the drill-bush count

TEST_F(GYTest, TheBushCountGroupsByBushAtTheDrawingScale) {
  // Scale 2 doubles the base sizes of the table: 3.5 becomes 7, 2.5 becomes 5 and a row of 6
  // becomes 12.
  SetDimScale(2);
  const char* bushes[] = {"A", "B", "A", "C", "B"};
  for (int i = 0; i < 5; ++i) AddGYMarks({AddCircle(20.0 * i, 0, 5)}, "", bushes[i]);
  const size_t before = ms().Count();
  Run("HoleGY.ZTSum", "point 100,200\n");
  Strings got;
  // Positions are described relative to the picked point 100,200, so the expected list can start
  // at 0,0.
  for (int i = static_cast<int>(before); i < ms().Count(); ++i)
    got.push_back(Describe(*ms().Item(i), {100, 200, 0}));
  // s = 2: width 56, rows 12, texts 7 and 5 high, data texts 2 above their row's lower rule.
  Strings want{"LINE 0,0 56,0 c256 BOM", "LINE 0,-12 56,-12 c256 BOM", "LINE 0,-24 56,-24 c256 BOM",
               "TEXT '钻套规格统计' h7 w0.7 c3 center 28,-10 BOM", "TEXT '规格' h7 w0.7 c3 center 18,-22 BOM",
               "TEXT '数量' h7 w0.7 c3 center 46,-22 BOM"};
  // The title row and the heading row have used 2 × 12 = 24 before the first bush.
  double y = -24;
  // The five marks A, B, A, C, B give three groups, listed in the order in which each bush first
  // appears.
  for (const auto& [bush, count] : std::vector<std::pair<std::string, std::string>>{{"A", "2"}, {"B", "2"}, {"C", "1"}}) {
    // These short verticals are drawn row by row, and the full-length ones follow at the end. Both
    // belong to the expected list.
    for (double x : {0, 36, 56}) want.push_back("LINE " + At(x, y) + " " + At(x, y - 12) + " c256 BOM");
    y -= 12;
    want.push_back("LINE " + At(0, y) + " " + At(56, y) + " c256 BOM");
    want.push_back("TEXT '" + bush + "' h5 w0.7 c3 center " + At(18, y + 2) + " BOM");
    want.push_back("TEXT '" + count + "' h5 w0.7 c3 center " + At(46, y + 2) + " BOM");
  }
  // Two head rows and three groups of 12 reach down to -60.
  want.push_back("LINE 0,0 0,-60 c256 BOM");
  want.push_back("LINE 56,0 56,-60 c256 BOM");
  want.push_back("LINE 36,-12 36,-60 c256 BOM");
  EXPECT_EQ(got, want);
  EXPECT_EQ(doc().ActiveTextStyle()->Name(), "HZ");
}

TEST_F(GYTest, TheBushCountIsForJigDrawingsOnly) {
  AddGYMarks({AddCircle(0, 0, 5)}, "", "", "P");
  const size_t before = ms().Count();
  // The script gives no point, because the refusal must come before the command asks for one.
  const auto out = Run("HoleGY.ZTSum", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 此功能只能用于钻模图！"});
  EXPECT_EQ(static_cast<size_t>(ms().Count()), before);
}

// ---- rescaling

TEST_F(GYTest, RescalingSetsEveryNumberToTheCurrentScale) {
  SetDimScale(2);
  AddGYMarks({AddCircle(0, 0, 5), AddCircle(20, 0, 5)});
  // The design mark is there to show that the jig command rescales marks of both families.
  AddDesignMarks("1", "", {AddCircle(40, 0, 5)});
  SetDimScale(5);
  auto& dlg = FrmChgScale::Instance();
  const auto out = Run("HoleGY.ChgScale", "answer ok\n", {[&](kv::forms::Form& f) {
                         // The old scale shown is the one the marks were made at, not the current
                         // setting.
                         EXPECT_EQ(dlg.TxtOldScale.Text(), "1:2");
                         EXPECT_TRUE(dlg.TxtOldScale.Locked());
                         EXPECT_EQ(dlg.CboNewScale.Text(), "1:5");
                         EXPECT_EQ(dlg.CboNewScale.ListCount(), 15);
                         // The new scale follows the drawing's setting and cannot be chosen in the
                         // dialog.
                         EXPECT_FALSE(dlg.CboNewScale.Enabled());
                         Act(f, "click CmdMore");
                       }});
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 更新完毕！"});
  for (const auto& m : Refs("ZnHole")) {
    // The height is set from the base of 7: 7 × 5 = 35, replacing the former 14. The block's own
    // scale stays at 2.
    EXPECT_DOUBLE_EQ(m->GetAttributes()[0]->Height(), 35);
    EXPECT_DOUBLE_EQ(m->GetAttributes()[1]->Height(), 14);  // only the visible number changes
    EXPECT_DOUBLE_EQ(m->XScaleFactor(), 2);
  }
}

TEST_F(GYTest, RescalingDialogCases) {
  struct Case {
    const char* what;
    double made, now;  // 0: no marks
    const char* oldShown;
    const char* nowShown;
    double height;
  };
  // A scale below one is shown the other way round, 0.2 as 5:1. The value 3.5 is not in the list,
  // so the box stays blank, yet the marks are still set to 7 × 3.5 = 24.5.
  const Case cases[] = {{"no marks", 0, 2, "", "1:2", 0},
                        {"a scale off the list", 1, 3.5, "1:1", "", 24.5},
                        {"5:1", 0.2, 0.4, "5:1", "2.5:1", 2.8},
                        {"2.5:1", 0.4, 1, "2.5:1", "1:1", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.made > 0) {
      SetDimScale(c.made);
      AddDesignMarks("1", "", {AddCircle(0, 0, 5)});
    }
    SetDimScale(c.now);
    auto& dlg = FrmChgScale::Instance();
    // Without marks there is no old scale to show, and the command still reports that it has
    // finished.
    const auto out = Run("HoleDesign.ChgScale", "answer ok\n", {[&](kv::forms::Form& f) {
                           EXPECT_EQ(dlg.TxtOldScale.Text(), c.oldShown);
                           EXPECT_EQ(dlg.CboNewScale.Text(), c.nowShown);
                           Act(f, "click CmdMore");
                         }});
    EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 更新完毕！"});
    if (c.made > 0) {
      EXPECT_DOUBLE_EQ(Refs("ZnHole")[0]->GetAttributes()[0]->Height(), c.height);
    }
    // Cancel and the close box change nothing.
    Run("HoleDesign.ChgScale", "dialog FrmChgScale\nclick CmdCancel\n");
    Run("HoleDesign.ChgScale", "dialog FrmChgScale\nclose\n");
    TearDown();
  }
}

}  // namespace
}  // namespace KvCADLib02::testing
