/*
 * Runs two search dialogs, a phone book and a vocabulary, on one shared function. Each dialog
 * passes its table, the columns to search, the sort column and the columns to show; Search builds
 * the query, binds the typed text and fills the list. The shown columns must stand in the order in
 * which Form_Activate adds the list's headings.
 */
#include "office/desk/FrmTel.h"

#include <functional>

#include "office/desk/DeskModule.h"
#include "platform/db/Recordset.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
using namespace desktools;

namespace {

// One search: the text as typed (untrimmed, its % and _ wildcards) anywhere in the columns,
// the hits listed in order, or the table's "none" message.
void Search(forms::ListView& list, const std::string& typed, const char* table,
            const std::vector<const char*>& searched, const char* order, const std::vector<const char*>& shown,
            const char* none) {
  auto& lib = Lib03();
  // Declared outside the lambda, so it lives until the query has been opened, read and, if need
  // be, reported as failed.
  kv::libcore::CommandData closing(lib);
  Said("查找失败", [&] {
    lib.OpenCn();
    const auto dialect = lib.Cn->SqlDialect();
    const std::string pattern = kv::db::Dialect::LikeKeepWildcards(typed);
    std::string where;
    kv::db::Params params;
    // One LIKE term and one parameter per column, joined by OR: the phone book's two columns give
    // two placeholders, both bound to the same pattern.
    for (const char* column : searched) {
      where += (where.empty() ? "" : " OR ") + dialect.Like(kv::db::Dialect::Quote(column), "'%' || ? || '%'");
      params.push_back(kv::vb::Variant(pattern));
    }
    // Names cannot be bound as parameters, so they are quoted. "序" settles the order of rows with
    // equal sort text.
    lib.Rs->OpenParams("SELECT * FROM " + kv::db::Dialect::Quote(table) + " WHERE " + where + " ORDER BY " +
                           dialect.OrderText(kv::db::Dialect::Quote(order)) + ", \"序\"",
                       *lib.Cn, params);
    // Cleared only after the query has opened, so a failed one leaves the list alone.
    list.ClearItems();
    if (lib.Rs->Eof()) return Feedback(none, "搜索结果");
    for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) {
      // shown[0] becomes the item's own text and the rest its sub-items from 1, so `shown` must
      // not be empty.
      auto& row = list.AddItem(lib.Rs->Fields(shown[0]).Text());
      for (size_t i = 1; i < shown.size(); ++i) row.SetSubItem(static_cast<int>(i), lib.Rs->Fields(shown[i]).Text());
    }
  });
}

}  // namespace

FrmTel::FrmTel() : FormOf("FrmTel") {
  // Old hits go as soon as a new text is about to be typed.
  TxtTel.GotFocus = [this] { LstViewResult.ClearItems(); };
  CmdSearch.Click = [this] {
    Search(LstViewResult, TxtTel.Text(), "公司电话", {"名称", "电话"}, "电话", {"名称", "电话"}, "抱歉，库中无此号码！");
  };
}

void FrmTel::Design() {
  SetCaption("电话号码查询");
  Label1.SetCaption("输入");
  CmdSearch.SetCaption("查找");
  CmdSearch.SetDefault(true);
  LstViewResult.SetWidth(6000);
}

void FrmTel::Form_Activate() {
  // Activation can come more than once; without this the headings would pile up.
  LstViewResult.ClearColumns();
  const double half = LstViewResult.Width() / 2;
  LstViewResult.AddColumn("", "名称", half);
  LstViewResult.AddColumn("", "电话号码", half);
}

FrmWord::FrmWord() : FormOf("FrmWord") {
  TxtWord.GotFocus = [this] { LstViewResult.ClearItems(); };
  CmdSearch.Click = [this] {
    // "备注" is shown but not searched.
    Search(LstViewResult, TxtWord.Text(), "科技词汇", {"英文", "德文", "中文"}, "英文", {"英文", "德文", "中文", "备注"},
           "抱歉，库中无此词汇！");
  };
}

void FrmWord::Design() {
  SetCaption("科技词汇查询");
  Label1.SetCaption("输入");
  CmdSearch.SetCaption("查找");
  CmdSearch.SetDefault(true);
  LstViewResult.SetWidth(10000);
}

void FrmWord::Form_Activate() {
  LstViewResult.ClearColumns();
  // A width of 10000 gives three columns of 2000 and one of 4000 for the remarks.
  const double fifth = LstViewResult.Width() / 5;
  LstViewResult.AddColumn("", "英文", fifth);
  LstViewResult.AddColumn("", "德文", fifth);
  LstViewResult.AddColumn("", "中文", fifth);
  LstViewResult.AddColumn("", "备注", 2 * fifth);
}

}  // namespace KvCADLib03
