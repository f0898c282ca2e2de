/*
 * Searches the part table by a condition the user assembles from column, operator and value.
 * Form_Activate opens a connection of the form's own and loads the column descriptions; the shared
 * condition builder wires the input controls to condition_. CmdFind_Click turns that condition and
 * the columns into a parameterised query and lists the rows. Form_Unload drops the connection,
 * columns and condition, so the next showing starts afresh.
 */
#include "drafting/sheet/FrmSearchMXB.h"

#include "common/ConditionBuilder.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/db/Recordset.h"

namespace KvCADLib02 {

namespace forms = kv::forms;

namespace {
constexpr const char* kTable = "零件属性";
// These four columns are kept out of both the choice box and columns_, so no term can be built on
// them from the list.
bool IsRightsColumn(const std::string& name) {
  return name == "读" || name == "写" || name == "删" || name == "改";
}
}  // namespace

FrmSearchMXB::FrmSearchMXB() : FormOf("FrmSearchMXB") {
  TxtNode.KeyPress = [](int& key) { UpperCaseKey(key); };
  kv::libcore::WireConditionBuilder(condition_,
                                    {CboNode, CboSym, TxtNode, CmdAdd, OptAnd, OptOr, OptNot, TxtCond, CmdClear});
  CmdFind.Click = [this] { CmdFind_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmSearchMXB::Design() {
  SetCaption("图纸信息搜索");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("搜索条件");
  Label2.SetCaption("记录属性");
  CboNode.SetStyle(forms::vbComboDropdownList);
  Label3.SetCaption("比较符");
  CboSym.SetStyle(forms::vbComboDropdownList);
  Label4.SetCaption("属性值");
  CmdAdd.SetCaption("增加条件");
  OptAnd.SetCaption("And");
  OptOr.SetCaption("Or");
  OptNot.SetCaption("Not");
  Label5.SetCaption("查询条件");
  TxtCond.SetMultiLine(true);
  TxtCond.SetLocked(true);
  CmdClear.SetCaption("清除条件");
  CmdFind.SetCaption("搜索");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  Label6.SetCaption("查询结果");
  LstViewStatus.SetWidth(8000);
  LblNum.SetVisible(false);
  SetTabOrder({&CboNode, &CboSym, &TxtNode, &CmdAdd, &OptAnd, &OptOr, &OptNot, &TxtCond, &CmdClear,
               &CmdFind, &CmdCancel, &LstViewStatus});
}

void FrmSearchMXB::Form_Activate() {
  // cn_ doubles as the "already set up" mark. Without this test, returning to the window would
  // clear the condition being built.
  if (cn_) return;  // once per show
  condition_.Clear();
  CboSym.Clear();
  for (const auto& op : kv::libcore::QueryCondition::Operators()) CboSym.AddItem(op);
  CboSym.SetListIndex(0);
  const bool opened = Said([&] {
    auto& lib = Lib02();
    const auto [user, pwd] = kv::libcore::DatabaseLogin(lib);
    cn_ = lib.Kv().SetCn(user, pwd);
    columns_.clear();
    CboNode.Clear();
    for (auto& c : cn_->Columns(kTable)) {
      if (IsRightsColumn(c.name)) continue;
      // The name is added before the column is moved into columns_, because the move may leave
      // c.name empty. Both lists end up in the same order.
      CboNode.AddItem(c.name);
      columns_.push_back(std::move(c));
    }
  });
  // A form without its connection could not search, so it closes instead of staying open half
  // prepared.
  if (!opened) return Unload();
  if (CboNode.ListCount() > 0) CboNode.SetListIndex(0);
  LstViewStatus.ClearColumns();
  // At the width of 8000 set in Design, each of the four columns gets 2000.
  const double quarter = LstViewStatus.Width() / 4;
  for (const char* caption : {"代号", "设计人员", "日期", "幅面"})
    LstViewStatus.AddColumn("", caption, quarter);
}

void FrmSearchMXB::Form_Unload(int& cancel) {
  (void)cancel;
  // cn_ is null when opening failed. An error from Close is swallowed so that the reset below
  // still runs; otherwise the next activation would skip its setup.
  if (cn_) {
    try {
      cn_->Close();
    } catch (const kv::vb::Error&) {
      // released all the same
    }
  }
  cn_.reset();
  columns_.clear();
  condition_.Clear();
}

void FrmSearchMXB::CmdFind_Click() {
  // Refusal returns the reason a condition cannot be run, or an empty string if it can. Stopping
  // here keeps the earlier results on screen.
  if (const std::string why = condition_.Refusal(); !why.empty()) return ShowFeedback(why);
  LstViewStatus.ClearItems();
  Said([&] {
    const auto where = condition_.Where(cn_->SqlDialect(), columns_);
    kv::db::Recordset rs;
    // The clause text and where.params belong together: the values are bound separately and must
    // be passed in the same call.
    rs.OpenParams(std::string(R"(SELECT * FROM "零件属性" WHERE )") + where.where + " ORDER BY " +
                      cn_->SqlDialect().OrderText(R"("代号")"),
                  *cn_, where.params);
    if (rs.Eof()) return ShowFeedback("库中不存在符合查询条件的记录！");
    long count = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++count) {
      // The code fills the first column and sub-items 1 to 3 the others, so this order must match
      // the captions added in Form_Activate.
      auto& item = LstViewStatus.AddItem(rs.Fields("代号").Text());
      item.SetSubItem(1, rs.Fields("设计").Text());
      item.SetSubItem(2, rs.Fields("日期").Text());
      item.SetSubItem(3, rs.Fields("幅面").Text());
    }
    LblNum.SetCaption("共" + std::to_string(count) + "条记录");
    LblNum.SetVisible(true);
  });
}

}  // namespace KvCADLib02
