/*
 * Searches a card book and lets the user edit or delete one of the hits. Activation opens the book
 * and fills the field list; the condition controls build up condition_, which CmdFind_Click turns
 * into a query. A click on a hit loads that card by its ID and records it in cardId_ and cardRow_,
 * and the edit and delete handlers refuse to run until that has happened. The handlers' database
 * work goes through Said, whose result tells them whether to go on.
 */
#include "office/desk/FrmSeekCard.h"

#include "common/ConditionBuilder.h"
#include "office/desk/CardBook.h"
#include "platform/db/Recordset.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
using namespace desktools;

namespace {
// The card's columns in the order of the boxes of the frame "名片信息".
const std::vector<const char*>& CardColumns() {
  // ShowCard pairs this list with CardBoxes by index: entry 2, "姓名", fills TxtName. Both have
  // sixteen entries, and a column added or moved here must be added or moved there too.
  static const std::vector<const char*> columns = {"录入人", "录入日期", "姓名", "性别", "职务", "职称", "单位名称", "单位地址",
                                                   "单位电话", "单位邮编", "宅电", "手机", "传真", "Mail", "类型", "备注"};
  return columns;
}
}  // namespace

FrmSeekCard::FrmSeekCard() : FormOf("FrmSeekCard") {
  SetCloseBox(false);
  // The builder gets the same condition_ that the search reads later; the controls are handed over
  // by position.
  kv::libcore::WireConditionBuilder(condition_,
                                    {CboNode, CboSym, TxtNode, CmdAdd, OptAnd, OptOr, OptNot, TxtCond, CmdClear});
  CmdFind.Click = [this] { CmdFind_Click(); };
  LView.ItemClick = [this](forms::ListItem& item) { ShowCard(item); };
  CmdEdit.Click = [this] { CmdEdit_Click(); };
  CmdDEl.Click = [this] { CmdDEl_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

// The pointers are to this form's own members, so they must not outlive it.
std::vector<forms::TextBox*> FrmSeekCard::CardBoxes() {
  return {&TxtLRName, &TxtDate, &TxtName, &TxtSex, &TxtTitle, &TxtZC, &TxtDWName, &TxtDWAddress,
          &TxtDWTel, &TxtPost, &TxtTel, &TxtMobile, &TxtFax, &TxtMail, &TxtKind, &TxtMemo};
}

void FrmSeekCard::Design() {
  SetCaption("查询记录");
  Frame1.SetCaption("查询条件");
  Label1.SetCaption("记录属性");
  CboNode.SetStyle(forms::vbComboDropdownList);
  Label2.SetCaption("比较符");
  CboSym.SetStyle(forms::vbComboDropdownList);
  Label3.SetCaption("属性值");
  CmdAdd.SetCaption("增加条件");
  OptAnd.SetCaption("And");
  OptOr.SetCaption("Or");
  OptNot.SetCaption("Not");
  Label4.SetCaption("搜索条件：");
  TxtCond.SetMultiLine(true);
  TxtCond.SetLocked(true);
  CmdClear.SetCaption("清除条件");
  Frame2.SetCaption("查询结果");
  LView.SetWidth(6000);
  CmdFind.SetCaption("搜索");
  LblNum.SetVisible(false);
  Frame3.SetCaption("名片信息");
  // Screen text, not column names: "录入人员" here is the column "录入人" in CardColumns. The pairing
  // with `captions` is by index.
  const char* labels[] = {"录入人员", "录入日期", "姓名", "性别", "职务", "职称", "单位名称", "单位地址",
                          "单位电话", "单位邮编", "宅电", "手机", "传真", "Mail", "类型", "备注"};
  forms::Label* captions[] = {&Label5,  &Label6,  &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
                              &Label13, &Label14, &Label15, &Label16, &Label17, &Label18, &Label19, &Label20};
  for (size_t i = 0; i < std::size(labels); ++i) captions[i]->SetCaption(labels[i]);
  CmdEdit.SetCaption("编辑入库");
  CmdDEl.SetCaption("删除");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  std::vector<forms::Control*> order{&CboNode, &CboSym, &TxtNode, &CmdAdd, &OptAnd, &OptOr, &OptNot, &TxtCond,
                                     &CmdClear, &CmdFind, &LView};
  const auto boxes = CardBoxes();
  // Indexes captions by the box number, so the two lists must keep the same length and order.
  for (size_t i = 0; i < boxes.size(); ++i) {
    order.push_back(captions[i]);
    order.push_back(boxes[i]);
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{&CmdEdit, &CmdDEl, &CmdCancel}) order.push_back(c);
  SetTabOrder(order);
}

void FrmSeekCard::Form_Activate() {
  // Activation can come again while the form is open, and the held connection marks the set-up as
  // done. Without this test the condition and the picked card would be wiped.
  if (cn_) return;  // once per show
  condition_.Clear();
  cardId_ = 0;
  cardRow_ = 0;
  CboSym.Clear();
  for (const auto& op : kv::libcore::QueryCondition::Operators()) CboSym.AddItem(op);
  CboSym.SetListIndex(0);
  auto& lib = Lib03();
  // Any mode other than exactly "Public" opens the private book.
  const bool privateBook = Desk().CardBookMode != "Public";
  const bool opened = Said(privateBook ? "无法打开私用名片库" : "无法打开公用名片库", [&] {
    cn_ = OpenCardBook(lib, privateBook);
    columns_.clear();
    CboNode.Clear();
    for (auto& c : cn_->Columns(kCardTable)) {
      // Skipped in both lists, so that columns_ keeps the entries of CboNode in the same order.
      if (c.name == "ID" || c.name == "类型") continue;
      // Has to come before the move below, which may leave c.name empty.
      CboNode.AddItem(c.name);
      columns_.push_back(std::move(c));
    }
  });
  // The connection may already be held if reading the columns failed; Form_Unload then closes it.
  if (!opened) return Unload();
  if (CboNode.ListCount() > 0) CboNode.SetListIndex(0);
  LView.ClearColumns();
  // With the width of 6000 set in Design the columns get 1500, 1500 and 3000.
  const double quarter = LView.Width() / 4;
  LView.AddColumn("", "ID", quarter);
  LView.AddColumn("", "姓名", quarter);
  LView.AddColumn("", "单位名称", 2 * quarter);
}

void FrmSeekCard::Form_Unload(int& cancel) {
  (void)cancel;
  if (cn_) {
    // An error from Close must not skip the resets below.
    try {
      cn_->Close();
    } catch (const vb::Error&) {
      // released all the same
    }
  }
  // Also clears the "already set up" mark, so the next activation opens a book afresh.
  cn_.reset();
  columns_.clear();
  condition_.Clear();
  cardId_ = 0;
  cardRow_ = 0;
}

void FrmSeekCard::CmdFind_Click() {
  // Checked before anything is cleared, so a refused condition leaves the earlier hits in place.
  if (const std::string why = condition_.Refusal(); !why.empty()) return Feedback(why);
  LView.ClearItems();
  // The list rows are gone, so the recorded row would point at nothing or at another card.
  cardId_ = 0;
  cardRow_ = 0;
  Said("搜索失败", [&] {
    if (!cn_) throw vb::Error(vb::kErrObjectNotSet, "名片库没有打开");
    const auto dialect = cn_->SqlDialect();
    const auto where = condition_.Where(dialect, columns_);
    kv::db::Recordset rs;
    // The clause and where.params come from one call and must be passed together. "ID" comes last
    // to give cards of the same unit and name a fixed order.
    rs.OpenParams(std::string(R"(SELECT * FROM "名片信息" WHERE )") + where.where + " ORDER BY " +
                      dialect.OrderText(R"("单位名称")") + ", " + dialect.OrderText(R"("姓名")") + R"(, "ID")",
                  *cn_, where.params);
    if (rs.Eof()) return Feedback("库中不存在符合查询条件的记录");
    long count = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++count) {
      // The item's own text must be the ID: ShowCard turns it back into a number to fetch the
      // card.
      auto& item = LView.AddItem(rs.Fields("ID").Text());
      item.SetSubItem(1, rs.Fields("姓名").Text());
      item.SetSubItem(2, rs.Fields("单位名称").Text());
    }
    LblNum.SetCaption("共" + std::to_string(count) + "条记录");
    LblNum.SetVisible(true);
  });
}

void FrmSeekCard::ShowCard(forms::ListItem& item) {
  const long long id = std::stoll(item.Text());
  const int row = item.Index();
  Said("无法读取名片", [&] {
    if (!cn_) throw vb::Error(vb::kErrObjectNotSet, "名片库没有打开");
    kv::db::Recordset rs;
    rs.Open(R"(SELECT * FROM "名片信息" WHERE "ID" = ?)", *cn_, id);
    // The card may have been deleted since the search. Thrown before any box is touched, so the
    // former card stays both shown and picked.
    if (rs.Eof()) throw vb::Error(vb::kErrInvalidCall, "名片 " + item.Text() + " 已不在库中");
    const auto boxes = CardBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetText(rs.Fields(CardColumns()[i]).Text());
    // Recorded after all boxes are filled, so edit and delete do not aim at a card that was never
    // fully read.
    cardId_ = id;
    cardRow_ = row;
  });
}

void FrmSeekCard::CmdEdit_Click() {
  if (cardRow_ == 0) return Feedback("请先在查询结果中点选一张名片！");
  if (TxtName.Text().empty()) return Feedback("“姓名”不能为空！");
  // The values follow the order of CardBoxes. The first two places, those of TxtLRName and
  // TxtDate, are left empty, so text typed into these boxes is not passed to UpdateCard.
  const Card card{{}, {}, TxtName.Text(), TxtSex.Text(), TxtTitle.Text(), TxtZC.Text(), TxtDWName.Text(),
                  TxtDWAddress.Text(), TxtDWTel.Text(), TxtPost.Text(), TxtTel.Text(), TxtMobile.Text(), TxtFax.Text(),
                  TxtMail.Text(), TxtKind.Text(), TxtMemo.Text()};
  if (!Said("名片没有保存", [&] {
        if (!cn_) throw vb::Error(vb::kErrObjectNotSet, "名片库没有打开");
        UpdateCard(*cn_, cardId_, card);
      }))
    return;
  Notice("记录编辑完成！");
}

void FrmSeekCard::CmdDEl_Click() {
  if (cardRow_ == 0) return Feedback("请先在查询结果中点选一张名片！");
  if (!Said("名片没有删除", [&] {
        if (!cn_) throw vb::Error(vb::kErrObjectNotSet, "名片库没有打开");
        DeleteCard(*cn_, cardId_);
      }))
    return;
  // Runs only after the database delete succeeded, so the list does not lose a card that still
  // exists.
  LView.RemoveItem(cardRow_);
  // Later rows move up: after row 2 is removed the old row 3 is row 2, so keeping the pick would
  // aim at the wrong card.
  cardId_ = 0;
  cardRow_ = 0;
  Notice("删除完成");
}

}  // namespace KvCADLib03
