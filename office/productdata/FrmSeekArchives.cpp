/*
 * Shows one product's archive card and writes its editable items back. The first activation opens
 * the connection and fills the code box, picking a code loads the card, and CmdInLib_Click updates
 * the row named by `loaded_`. That field ties the steps together: it is empty unless a card was
 * read completely, and an empty one blocks the update.
 */
#include "office/productdata/FrmSeekArchives.h"

#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"
#include "platform/vb/DateTime.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
using namespace productdata;

FrmSeekArchives::FrmSeekArchives() : FormOf("FrmSeekArchives") {
  CboCode.Click = [this] { CboCode_Click(); };
  CmdInLib.Click = [this] { CmdInLib_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmSeekArchives::Design() {
  SetCaption("查询产品档案");
  SetStartUpPosition(forms::vbStartUpScreen);
  LblCode.SetCaption("产品代号");
  CboCode.SetStyle(forms::vbComboDropdownList);
  Card.Design();
  CmdInLib.SetCaption("更新入库");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  std::vector<forms::Control*> order{&CboCode};
  // The card's own boxes come between the code box and the buttons in the tab order.
  for (forms::TextBox* box : Card.Boxes()) order.push_back(box);
  order.push_back(&CmdInLib);
  order.push_back(&CmdCancel);
  SetTabOrder(order);
}

void FrmSeekArchives::Form_Activate() {
  if (activated_) return;  // once per show
  // Set before the load, so a failed load is not tried again until the form has been unloaded and
  // shown anew.
  activated_ = true;
  Said("无法读取产品档案：", [&] {
    cn_ = OpenConnection();
    kv::db::Recordset rs;
    rs.Open(std::string(R"(SELECT "代号" FROM "产品档案库" ORDER BY )") + cn_->SqlDialect().OrderText(R"("代号")"), *cn_);
    for (; !rs.Eof(); rs.MoveNext()) CboCode.AddItem(rs.Fields(0).Text());
  });
  // Runs after a failure too, so codes read before the error can still be picked.
  if (CboCode.ListCount() > 0) CboCode.SetListIndex(0);
}

void FrmSeekArchives::Form_Unload(int& cancel) {
  (void)cancel;
  CloseConnection(cn_);
  // Lets the next show open a new connection and read the codes again.
  activated_ = false;
  loaded_.clear();
}

void FrmSeekArchives::CboCode_Click() {
  // Emptied before any return, so a missing row cannot leave the previous product's texts on the
  // card.
  for (forms::TextBox* box : Card.Boxes()) box->SetText("");
  loaded_.clear();
  if (CboCode.ListIndex() < 0 || !cn_) return;
  Quietly([&] {
    kv::db::Recordset rs;
    rs.Open(R"(SELECT * FROM "产品档案库" WHERE "代号" = ?)", *cn_, CboCode.Text());
    if (rs.Eof()) return;
    Card.TxtName.SetText(rs.Fields("名称").Text());
    Card.TxtLXDate.SetText(rs.Fields("立项时间").Text());
    Card.TxtYJDate.SetText(rs.Fields("预计完成时间").Text());
    // The update never writes these three items, so they are shown locked.
    for (forms::TextBox* box : {&Card.TxtName, &Card.TxtLXDate, &Card.TxtYJDate}) box->SetEnabled(false);
    Card.TxtSJDate.SetText(rs.Fields("实际完成时间").Text());
    Card.TxtDesign.SetText(rs.Fields("设计主管SID").Text());
    Card.TxtProcess.SetText(rs.Fields("工艺主管SID").Text());
    Card.TxtElec.SetText(rs.Fields("电气主管SID").Text());
    Card.TxtZB.SetText(rs.Fields("主要性能指标").Text());
    Card.TxtTD.SetText(rs.Fields("主要技术特点").Text());
    Card.TxtMemo.SetText(rs.Fields("备注").Text());
    // Set last: an error in any field above ends the lambda first and leaves the card without a
    // code to update.
    loaded_ = CboCode.Text();
  });
}

void FrmSeekArchives::CmdInLib_Click() {
  if (!Card.TxtSJDate.Text().empty() && !vb::IsDate(Card.TxtSJDate.Text())) return Feedback("实际完成时间输入有误！");
  if (loaded_.empty() || !cn_) return Feedback("请先选择要更新的产品档案！");
  Said("产品档案未能更新：", [&] {
    std::string sql = R"(UPDATE "产品档案库" SET )";
    kv::db::Params values;
    // An empty date box leaves the stored date as it is instead of clearing it.
    if (!Card.TxtSJDate.Text().empty()) {
      sql += R"("实际完成时间" = ?, )";
      values.push_back(vb::Variant(Card.TxtSJDate.Text()));
    }
    sql += R"("设计主管SID" = ?, "工艺主管SID" = ?, "电气主管SID" = ?, "主要性能指标" = ?, "主要技术特点" = ?, "备注" = ? WHERE "代号" = ?)";
    // The values must follow the order of the question marks, with the code last for the WHERE:
    // seven values, or eight when a date was put in front.
    for (const std::string& v : {Card.TxtDesign.Text(), Card.TxtProcess.Text(), Card.TxtElec.Text(), Card.TxtZB.Text(), Card.TxtTD.Text(),
                                 Card.TxtMemo.Text(), loaded_})
      values.push_back(vb::Variant(v));
    // No row changed means the card was removed or its code altered after it was loaded.
    if (cn_->ExecuteParams(sql, values) == 0) return Feedback("产品档案<" + loaded_ + ">已不在库中，没有更新！");
    forms::MsgBox("产品档案已编辑入库！", forms::vbOKOnly, "信息反馈");
  });
}

}  // namespace KvCADLib03
