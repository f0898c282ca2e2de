// The design hole list: its rows and columns entity by entity, redrawn in place after every
// change of a mark, and left exactly as it was when a run cannot finish.
#include <gtest/gtest.h>

#include "tests/drafting/holes/HoleFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
using Strings = std::vector<std::string>;

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string At(double x, double y) { return Num(x) + "," + Num(y); }

// The list as its layout describes it, from the corner: the rule rows and texts in drawing order.
class Expected {
 public:
  explicit Expected(double h) { lines.push_back("ATTDEF Height '" + Num(h) + "' h3.5 m1 0,0"); }
  void Row(double x, double y, bool frame) {
    lines.push_back("LINE " + At(x, y + 8) + " " + At(x + 180, y + 8) + (frame ? " c7 0" : " c256 OTH"));
    for (double dx : {0, 15, 60, 120, 135, 180})
      lines.push_back("LINE " + At(x + dx, y + 8) + " " + At(x + dx, y) +
                      (dx == 0 || dx == 180 ? " c7 0" : " c256 OTH"));
  }
  void Text(const std::string& t, double h, const char* align, double x, double y) {
    lines.push_back("TEXT '" + t + "' h" + Num(h) + " w0.7 c3 " + align + " " + At(x, y) + " 0");
  }
  void Header() {
    Row(0, 0, true);
    Text("孔 号", 7, "left", 2, 0.5);
    Text(" 装 配 件 代 号 ", 7, "center", 38, 0.5);
    Text("装 配 件 名 称", 7, "center", 90, 0.5);
    Text("数 量", 7, "left", 122, 0.5);
    Text("备   注", 7, "left", 148, 0.5);
  }
  void Entry(int n, double x, double y) {
    const std::string s = std::to_string(n);
    Text(s, 4, "center", x + 7.5, y);
    Text("C" + s, 4, "center", x + 37.5, y);
    Text("名称" + s, 5, "middlecenter", x + 90, y + 2.5);
    Text("1", 4, "left", x + 120, y);
    Text(" ", 5, "left", x + 135, y);
    Row(x, y - 2, false);
  }
  Strings lines;
};

class ListTest : public HoleTest {
 protected:
  // Marks numbered 1..n, each on its own circle, code Cn, name 名称n, quantity 1.
  void MarkHoles(int n) {
    for (int i = 1; i <= n; ++i)
      AddDesignMarks(std::to_string(i), "1", {AddCircle(20.0 * i, 0, 5)}, "C" + std::to_string(i),
                     "名称" + std::to_string(i));
  }
  // The first run of the list: corner (300,20) and the highest position h above it.
  void MakeList(double h) { Run("HoleDesign.WriteHoleBom", "point 300,20\npoint 300," + Num(20 + h * DimScale()) + "\n"); }
  double DimScale() { return doc().GetVariable("DIMSCALE").AsDouble(); }
  Strings ListEntities() { return Describe(*Anchor()->Definition()); }
};

TEST_F(ListTest, FiveRowsThenASecondColumnBesideTheTitleBlock) {
  MarkHoles(6);
  MakeList(50);
  Expected want(50);
  want.Header();
  for (int i = 0; i < 5; ++i) want.Entry(i + 1, 0, 10 + 8 * i);
  want.Row(0, 40, true);  // the full column's top rule
  want.Entry(6, -180, -43);
  want.Row(-180, -45, true);
  EXPECT_EQ(ListEntities(), want.lines);

  const auto anchor = Anchor();
  EXPECT_EQ(anchor->Name(), "ZnBomHole101");
  EXPECT_EQ(anchor->Layer(), "BOM");
  EXPECT_DOUBLE_EQ(anchor->InsertionPoint().x, 300);
  EXPECT_DOUBLE_EQ(anchor->InsertionPoint().y, 20);
  EXPECT_EQ(Values(*anchor), Strings{"50"});
  EXPECT_EQ(doc().ActiveTextStyle()->Name(), "HZ");
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "block.ZnBomHole101.TEXT=35"));
}

TEST_F(ListTest, TheAllowedHeightDecidesWhereRowsGo) {
  struct Case {
    double h;
    int marks;
    std::vector<std::pair<double, double>> numberAt;  // where each row's number stands
  };
  const Case cases[] = {
      {50, 6, {{7.5, 10}, {7.5, 18}, {7.5, 26}, {7.5, 34}, {7.5, 42}, {-172.5, -43}}},
      {18, 2, {{7.5, 10}, {-172.5, -43}}},
      {17.9, 2, {{-172.5, -43}, {-172.5, -35}}},  // below 18 the first column has no row
      {-28, 3, {{-172.5, -43}, {-352.5, -43}, {-532.5, -43}}},  // every column one row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    SetUp();
    MarkHoles(c.marks);
    MakeList(c.h);
    const auto entities = ListEntities();
    for (int i = 0; i < c.marks; ++i) {
      const std::string row = "TEXT '" + std::to_string(i + 1) + "' h4 w0.7 c3 center " +
                              At(c.numberAt[i].first, c.numberAt[i].second) + " 0";
      EXPECT_TRUE(Has(entities, row)) << row;
    }
    TearDown();
  }
}

TEST_F(ListTest, EveryChangeOfAMarkRedrawsTheListInPlaceWithoutPrompts) {
  SetDimScale(2);
  MarkHoles(2);
  MakeList(60);
  const auto circle = AddCircle(200, 0, 4);
  struct Step {
    const char* what;
    std::string command, script;
    Strings prompts;
    size_t rows;
  };
  const auto marks = Refs("ZnHole");
  const Step steps[] = {
      {"add", "HoleDesign.AddHole", "dialog FrmAddHoleDesign\nset TxtNo 3\nclick CmdMore\n" + Select({circle}) + "\n",
       {"选择对象:"}, 3},
      {"edit", "HoleDesign.EditHole", "pick " + Ref(*marks[0]) + "\ndialog FrmAddHoleDesign\nset TxtAsmName 新名\nclick CmdMore\n",
       {"请选择欲编辑的标注孔节点："}, 3},
      {"delete", "HoleDesign.DelHole", "pick " + Ref(*marks[1]) + "\nanswer yes\n", {"请选择欲删除的孔号："}, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const auto before = Anchor();
    const auto out = Run(s.command, s.script);
    EXPECT_EQ(Prompts(out), s.prompts);
    const auto after = Anchor();
    ASSERT_TRUE(after);
    EXPECT_TRUE(before->IsErased());
    EXPECT_EQ(after->Name(), "ZnBomHole101");
    EXPECT_DOUBLE_EQ(after->InsertionPoint().x, 300);
    EXPECT_DOUBLE_EQ(after->InsertionPoint().y, 20);
    EXPECT_DOUBLE_EQ(after->XScaleFactor(), 2);
    EXPECT_EQ(Values(*after), Strings{"60"});
    EXPECT_EQ(lib().HoleList.size(), s.rows);
  }
  EXPECT_EQ(lib().HoleList[0].Name, "新名");
  // One definition of the list's name, no temporary one left.
  int lists = 0;
  for (const auto& name : BlockNames()) lists += name.rfind("ZnBomHole", 0) == 0;
  EXPECT_EQ(lists, 1);
  // A new drawing scale gives the list the new scale at the next change.
  SetDimScale(5);
  Run("HoleDesign.WriteHoleBom", "");
  EXPECT_DOUBLE_EQ(Anchor()->XScaleFactor(), 5);
}

TEST_F(ListTest, AFailedRunLeavesTheOldListExactlyAsItWas) {
  MarkHoles(3);
  MakeList(50);
  const auto anchor = Anchor();
  const auto entities = ListEntities();
  const auto names = BlockNames();
  auto unchanged = [&] {
    EXPECT_EQ(Anchor(), anchor);
    EXPECT_FALSE(anchor->IsErased());
    EXPECT_EQ(ListEntities(), entities);
    EXPECT_EQ(BlockNames(), names);
  };
  // A mark whose number is no number, met by the list command and by a refresh.
  const auto broken = Refs("ZnHole")[1];
  broken->GetAttributes()[0]->SetTextString("abc");
  const std::string said = "[出错信息] 孔号标注\"ZnHole101002\"的编号\"abc\"不是整数，请先编辑该标注";
  auto out = Run("HoleDesign.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{said});
  unchanged();
  out = Run("HoleDesign.EditHole", "pick " + Ref(*Refs("ZnHole")[0]) +
                                       "\ndialog FrmAddHoleDesign\nset TxtMemo x\nclick CmdMore\nanswer ok\n");
  EXPECT_EQ(Boxes(out), Strings{said});
  unchanged();
  broken->GetAttributes()[0]->SetTextString("2");
  // An allowed height that is no number.
  anchor->GetAttributes()[0]->SetTextString("高");
  out = Run("HoleDesign.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[出错信息] 孔号列表\"ZnBomHole101\"的属性\"Height\"（\"高\"）不是数字，请删除后重新生成"});
  EXPECT_EQ(Anchor(), anchor);
  EXPECT_EQ(ListEntities(), entities);
}

TEST_F(ListTest, ACancelledPointLeavesALeftoverListDefinition) {
  MarkHoles(1);
  // A definition of the list's name that nothing references, and another list's first.
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomHoleOLD")->AddLine({0, 0, 0}, {1, 0, 0});
  doc().GetBlocks().Add({0, 0, 0}, "ZnBomHole101")->AddLine({0, 0, 0}, {1, 0, 0});
  const auto names = BlockNames();
  for (const char* script : {"esc\n", "point 300,20\nesc\n", "point 300,20\nenter\n"}) {
    SCOPED_TRACE(script);
    const auto out = Run("HoleDesign.WriteHoleBom", script);
    EXPECT_EQ(Boxes(out), Strings{});
    EXPECT_FALSE(Anchor());
    EXPECT_EQ(BlockNames(), names);
    EXPECT_EQ(doc().GetBlocks().Find("ZnBomHole101")->Count(), 1);
  }
  // Finished, the leftover of the name is replaced, the other list's definition stays.
  Run("HoleDesign.WriteHoleBom", "point 300,20\npoint 300,70\n");
  ASSERT_TRUE(Anchor());
  EXPECT_TRUE(doc().GetBlocks().Find("ZnBomHoleOLD"));
  EXPECT_GT(doc().GetBlocks().Find("ZnBomHole101")->Count(), 1);
}

TEST_F(ListTest, JigCommandsLeaveAHoleListAlone) {
  AddDesignMarks("1", "1", {AddCircle(50, 0, 5)});
  MakeList(50);
  const auto list = Anchor();
  AddGYMarks({AddCircle(0, 0, 5)});
  EXPECT_EQ(Anchor(), list);
  auto out = Run("HoleGY.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[出错信息] 图中已有孔号列表\"ZnBomHole101\"，一张图只能有一个孔表"});
  // A list is no table to measure coordinates from.
  out = Run("HoleGY.WriteHoleXY", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 请在输出坐标之前先在图中<生成标注孔号信息>列表"});
  EXPECT_EQ(Anchor(), list);
  EXPECT_FALSE(list->IsErased());
}

TEST_F(ListTest, DesignCommandsLeaveACoordinateTableAlone) {
  // A drawing holding both families, with the jig marks' coordinate table.
  AddGYMarks({AddCircle(0, 0, 5)});
  Run("HoleGY.WriteHoleBom", "point 0,0\npoint 100,100\npoint 100,50\n");
  const auto table = Anchor();
  ASSERT_TRUE(table);
  AddDesignMarks("1", "1", {AddCircle(50, 0, 5)});
  EXPECT_EQ(Anchor(), table);
  EXPECT_FALSE(table->IsErased());
  // Neither is the table drawn as a list when asked for one.
  auto out = Run("HoleDesign.WriteHoleBom", "answer ok\n");
  EXPECT_EQ(Boxes(out), Strings{"[出错信息] 图中已有坐标孔表\"ZnBomHole7\"，一张图只能有一个孔表"});
  EXPECT_EQ(Anchor(), table);
  // And the table lists only its own family.
  Run("HoleGY.WriteHoleBom", "");
  EXPECT_EQ(lib().HoleRefs.size(), 1u);
  EXPECT_EQ(lib().HoleRefs[0]->GetAttributes()[0]->TagString(), "Serial");
}

}  // namespace
}  // namespace KvCADLib02::testing
