// Frame.SeekMXB: the register search dialog on both engines, from the column list to the
// result rows and the count line, with the messages for empty, invalid and fruitless searches.
#include "drafting/sheet/FrmSearchMXB.h"
#include "tests/drafting/sheet/SheetFixture.h"

namespace KvCADLib02::testing {
namespace {

using Strings = std::vector<std::string>;

// List items and columns are counted from 1. An empty column leaves its separator in place, so a
// row without a sheet size ends in "|".
Strings Rows(kv::forms::ListView& list) {
  Strings out;
  for (int i = 1; i <= list.ItemCount(); ++i) {
    auto& item = list.Item(i);
    out.push_back(item.Text() + "|" + item.SubItem(1) + "|" + item.SubItem(2) + "|" + item.SubItem(3));
  }
  return out;
}

class RegisterSearch : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp leaves that function but not this one, so the
    // rows are inserted only if there is a database.
    if (!home) return;
    // The rows cover the awkward values: a name with a single quote in it, a missing date and a
    // missing sheet size. Three of the four share the designer 张三, which gives the searches below
    // a known count.
    const struct {
      const char* code;
      const char* name;
      const char* designer;
      const char* date;
      const char* size;
    } rows[] = {{"Q738-102", "轴承座", "李四", "2008.03.05", "A2"},
                {"Q738-101", "轴", "张三", "2008.03.01", "A3"},
                {"Q738-103", "端盖'甲", "张三", nullptr, "A4"},
                {"Q800-201", "支架", "张三", "2009.01.01", nullptr}};
    for (const auto& r : rows)
      Home().Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "设计", "日期", "幅面", "读") VALUES (?, ?, ?, ?, ?, ?))",
                     r.code, r.name, r.designer, r.date ? kv::vb::Variant(r.date) : kv::db::DbNull(),
                     r.size ? kv::vb::Variant(r.size) : kv::db::DbNull(), "/Users(G)/");
  }
  // The cast holds because the steps that use it are handed to Frame.SeekMXB, whose dialog this
  // is.
  static FrmSearchMXB& Dlg(kv::forms::Form& f) { return static_cast<FrmSearchMXB&>(f); }
  // A term as a person adds it.
  static void Term(kv::forms::Form& f, const std::string& column, const std::string& op,
                   const std::string& value) {
    Act(f, "choose CboNode " + column);
    Act(f, "choose CboSym " + op);
    Act(f, "set TxtNode " + value);
    Act(f, "click CmdAdd");
  }
};

TEST_P(RegisterSearch, OpensWithTheColumnsLessTheRightsAndFindsRowsInCodeOrder) {
  Strings columns, operators, headers, found;
  std::string firstColumn, firstOp, count, condition;
  // Each flag starts as the opposite of what is expected, so a step that never ran fails the test.
  bool countShown = true, countAfter = false;
  ASSERT_EQ(RunSteps("Frame.SeekMXB", {[&](kv::forms::Form& f) {
                       auto& d = Dlg(f);
                       // The combo boxes count their entries from 0, while the columns of the list
                       // view below count from 1.
                       for (int i = 0; i < d.CboNode.ListCount(); ++i) columns.push_back(d.CboNode.List(i));
                       for (int i = 0; i < d.CboSym.ListCount(); ++i) operators.push_back(d.CboSym.List(i));
                       for (int i = 1; i <= d.LstViewStatus.ColumnCount(); ++i)
                         headers.push_back(d.LstViewStatus.Column(i).text);
                       firstColumn = d.CboNode.Text();
                       firstOp = d.CboSym.Text();
                       countShown = d.LblNum.Visible();
                       Term(f, "设计", "=", "张三");
                       Act(f, "option OptAnd");
                       Act(f, "option OptNot");
                       // 张三 has three rows, and the quoted name in Q738-103 contains '甲, so Not
                       // takes that one away and two are left.
                       Term(f, "名称", "包含", "'甲");
                       condition = d.TxtCond.Text();
                       Act(f, "click CmdFind");
                       found = Rows(d.LstViewStatus);
                       count = d.LblNum.Caption();
                       countAfter = d.LblNum.Visible();
                       Act(f, "click CmdCancel");
                     }}),
            0);
  // The column 读, which SetUp fills for each row, must not be offered here.
  EXPECT_EQ(columns, (Strings{"代号", "名称", "材料", "重量", "类型", "备注", "外购", "底漆", "打腻子", "涂漆",
                              "涂漆备注", "涂漆件", "设计", "校对", "主管设计", "审定", "标准审查", "工艺审查",
                              "日期", "比例", "编码", "幅面", "页数", "图样", "图纸类型", "入库帐号"}));
  EXPECT_EQ(operators, (Strings{">", ">=", "<", "<=", "=", "包含"}));
  EXPECT_EQ(headers, (Strings{"代号", "设计人员", "日期", "幅面"}));
  EXPECT_EQ(firstColumn, "代号");
  EXPECT_EQ(firstOp, ">");
  EXPECT_FALSE(countShown);
  // The condition is shown with the quote as typed. Run as SQL, this text would end its string too
  // early, yet the search finds the right two rows, so what is run must treat the value
  // differently from what is shown.
  EXPECT_EQ(condition, "设计 = '张三' And Not 名称 like  '%'甲%' ");
  EXPECT_EQ(found, (Strings{"Q738-101|张三|2008.03.01|A3", "Q800-201|张三|2009.01.01|"}));
  EXPECT_EQ(count, "共2条记录");
  EXPECT_TRUE(countAfter);
  EXPECT_EQ(Messages(), Strings{});
}

TEST_P(RegisterSearch, TypedLettersBecomeCapitalsPastedOnesStay) {
  std::string typed, pasted;
  Strings found;
  ASSERT_EQ(RunSteps("Frame.SeekMXB", {[&](kv::forms::Form& f) {
                       auto& d = Dlg(f);
                       // The steps "set" and "paste" reach the box in different ways: the first
                       // acts as typing, letter by letter, and the second puts the text in at
                       // once, which leaves the case alone. The column is not chosen, so the
                       // search uses the first one, 代号.
                       Act(f, "set TxtNode q738-102");
                       typed = d.TxtNode.Text();
                       Act(f, "choose CboSym =");
                       Act(f, "click CmdAdd");
                       Act(f, "click CmdFind");
                       found = Rows(d.LstViewStatus);
                       Act(f, "paste TxtNode q738");
                       pasted = d.TxtNode.Text();
                       f.CloseBox();
                     }}),
            0);
  EXPECT_EQ(typed, "Q738-102");
  EXPECT_EQ(pasted, "q738");
  EXPECT_EQ(found, Strings{"Q738-102|李四|2008.03.05|A2"});
}

TEST_P(RegisterSearch, EmptyInvalidAndFruitlessSearchesAreSaid) {
  Strings afterNothing, afterInvalid;
  std::string countAfterNothing, conditionAfterClear = "?";
  bool countShownAfterNothing = false;
  ASSERT_EQ(RunSteps("Frame.SeekMXB", {[&](kv::forms::Form& f) {
                       auto& d = Dlg(f);
                       Act(f, "click CmdFind");  // nothing yet
                       Term(f, "设计", "=", "张三");
                       // Fills the list and the count line. The later steps need both, to show
                       // what an invalid search and a fruitless one leave behind.
                       Act(f, "click CmdFind");  // three rows
                       Act(f, "option OptAnd");
                       // The second And makes the condition invalid, so the search for A3, which
                       // would have found one row, is refused.
                       Act(f, "option OptAnd");  // And twice
                       Term(f, "幅面", "=", "A3");
                       Act(f, "click CmdFind");
                       afterInvalid = Rows(d.LstViewStatus);
                       Act(f, "click CmdClear");
                       conditionAfterClear = d.TxtCond.Text();
                       Term(f, "设计", "=", "王五");
                       Act(f, "click CmdFind");
                       afterNothing = Rows(d.LstViewStatus);
                       countAfterNothing = d.LblNum.Caption();
                       countShownAfterNothing = d.LblNum.Visible();
                       Act(f, "click CmdCancel");
                     }}),
            0);
  // Three messages for four searches: the one that finds rows says nothing.
  EXPECT_EQ(Messages(), (Strings{"反馈信息|请先输入查询条件！",
                                 "反馈信息|查询条件有误（条件之间须用And或Or连接，Not只能放在条件之前，条件不能以连接词结尾）！",
                                 "反馈信息|库中不存在符合查询条件的记录！"}));
  EXPECT_EQ(afterInvalid.size(), 3u) << "an invalid condition runs nothing and clears nothing";
  EXPECT_EQ(conditionAfterClear, "");
  // A valid search without a hit empties the list, unlike the invalid one before it.
  EXPECT_TRUE(afterNothing.empty());
  EXPECT_EQ(countAfterNothing, "共3条记录") << "the last count stays";
  EXPECT_TRUE(countShownAfterNothing);
}

TEST_P(RegisterSearch, DatabaseFailuresAreSaid) {
  // Makes the fixture's connection fail. No steps are passed to the run below because the dialog
  // is not expected to open.
  SheetKvCAD::Down = true;
  ASSERT_EQ(RunSteps("Frame.SeekMXB", {}), 0);
  EXPECT_EQ(Messages(), Strings{"出错信息|无法连接数据库服务器 127.0.0.1:1（连接被拒绝）"});
  // A form left loaded after the failure would carry its state into the next run of the command.
  EXPECT_FALSE(FrmSearchMXB::Instance().IsLoaded());
  SheetKvCAD::Down = false;
  ClearTranscript();
  ASSERT_EQ(RunSteps("Frame.SeekMXB", {[&](kv::forms::Form& f) {
                       Term(f, "名称", "包含", "轴");
                       // Dropped while the dialog is open, after it has read its columns, so the
                       // failure falls on the search itself. The dialog must survive it, since
                       // CmdCancel is still clicked.
                       Home().Execute(R"(DROP TABLE "零件属性")");
                       Act(f, "click CmdFind");
                       Act(f, "click CmdCancel");
                     }}),
            0);
  ASSERT_EQ(Messages().size(), 1u);
  // Only the start is compared, because the rest of the message may differ between the two
  // engines.
  EXPECT_EQ(Messages()[0].rfind("出错信息|", 0), 0u) << Messages()[0];
}

KV_SHEET_BOTH_ENGINES(RegisterSearch);

}  // namespace
}  // namespace KvCADLib02::testing
