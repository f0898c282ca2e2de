/*
 * Collects the data of a new archive card and inserts it as one row, refusing a code that already
 * has one. The code is looked up when its box loses the focus, for an early answer, and again
 * right before the insert. The connection opens at the first activation, serves both lookups and
 * the insert, and closes on unload. While cn_ is empty the lookup is skipped and the insert
 * refused.
 */
#include "office/productdata/FrmAddArchives.h"

#include <string>
#include <vector>

#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
using namespace productdata;

FrmAddArchives::FrmAddArchives() : FormOf("FrmAddArchives") {
  TxtCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  TxtCode.LostFocus = [this] {
    // RefuseFiledCode dereferences cn_, so it may run only with a connection.
    if (!TxtCode.Text().empty() && cn_) Quietly([&] { RefuseFiledCode(); });
  };
  CmdInLib.Click = [this] { CmdInLib_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmAddArchives::Design() {
  SetCaption("产品档案管理");
  SetStartUpPosition(forms::vbStartUpScreen);
  LblCode.SetCaption("产品代号");
  Card.Design();
  LblInLibDate.SetCaption("入库时间");
  CmdInLib.SetCaption("增加");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  std::vector<forms::Control*> order{&TxtCode};
  for (forms::TextBox* box : Card.Boxes()) order.push_back(box);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&TxtInLibDate, &CmdInLib, &CmdCancel}) order.push_back(c);
  SetTabOrder(order);
}

void FrmAddArchives::Form_Activate() {
  // The flag is set before connecting, so a failed attempt is not repeated, nor typed dates
  // overwritten, each time the dialog is activated again.
  if (activated_) return;  // once per show
  activated_ = true;
  Said("无法连接数据库，产品档案不能入库：", [&] { cn_ = OpenConnection(); });
  const std::string today = vb::Format(vb::Today(), "yyyy/mm/dd");
  Card.TxtLXDate.SetText(today);
  TxtInLibDate.SetText(today);
}

void FrmAddArchives::Form_Unload(int& cancel) {
  (void)cancel;
  CloseConnection(cn_);
  // Lets the next show of this instance connect again and refill the dates.
  activated_ = false;
}

// Needs an open connection; both callers test cn_ first.
bool FrmAddArchives::RefuseFiledCode() {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "名称", "入库时间" FROM "产品档案库" WHERE "代号" = ?)", *cn_, TxtCode.Text());
  if (rs.Eof()) return false;
  Card.TxtName.SetText(rs.Fields("名称").Text());
  Feedback("该产品档案信息已在<" + rs.Fields("入库时间").Text() + ">入库，操作被中断！");
  Card.TxtName.SetText("");
  TxtCode.SetText("");
  TxtCode.SetFocus();
  return true;
}

void FrmAddArchives::CmdInLib_Click() {
  // Checks run from required texts to dates to the connection, and the first failure ends the
  // click with nothing written.
  for (const forms::TextBox* box : {&TxtCode, &Card.TxtName, &Card.TxtDesign, &Card.TxtProcess, &Card.TxtElec})
    if (box->Text().empty()) return Feedback("产品代号/名称/主任设计/主任工艺/主任电气都不得为空！");
  if (!vb::IsDate(Card.TxtLXDate.Text()) || !vb::IsDate(Card.TxtYJDate.Text()))
    return Feedback("立项时间/预计完成时间输入有误（正确格式为 yyyy/mm/dd）！");
  // The actual completion date may stay empty; only a filled one is checked.
  if (!Card.TxtSJDate.Text().empty() && !vb::IsDate(Card.TxtSJDate.Text()))
    return Feedback("实际完成时间输入有误（正确格式为 yyyy/mm/dd）！", "信息反馈");
  if (!cn_) return ShowFailure("没有数据库连接，产品档案信息未能入库！");
  Said("产品档案信息未能入库：", [&] {
    if (RefuseFiledCode()) return;
    const std::string code = TxtCode.Text();
    // Code "KV12" gives "/KV12(G)/Admins(G)/". This text goes into the three columns 写, 删 and 改,
    // while 读 gets "/Users(G)/".
    const std::string rights = "/" + code + "(G)/Admins(G)/";
    std::vector<std::string> columns{"代号", "名称", "立项时间", "预计完成时间"};
    std::vector<std::string> texts{code, Card.TxtName.Text(), Card.TxtLXDate.Text(), Card.TxtYJDate.Text()};
    // Without a date the column is left out of the statement, so no empty text is sent for it.
    if (!Card.TxtSJDate.Text().empty()) {
      columns.push_back("实际完成时间");
      texts.push_back(Card.TxtSJDate.Text());
    }
    // Names here and values in the next list are paired by position only, so a column added to one
    // needs its value at the same place in the other.
    for (const char* c : {"设计主管SID", "工艺主管SID", "电气主管SID", "主要性能指标", "主要技术特点", "备注", "入库帐号",
                          "读", "写", "删", "改", "入库时间"})
      columns.push_back(c);
    for (const std::string& v : {Card.TxtDesign.Text(), Card.TxtProcess.Text(), Card.TxtElec.Text(), Card.TxtZB.Text(), Card.TxtTD.Text(),
                                 Card.TxtMemo.Text(), std::string("Admin"), std::string("/Users(G)/"), rights, rights,
                                 rights, TxtInLibDate.Text()})
      texts.push_back(v);
    kv::db::Params values;
    for (const auto& t : texts) values.emplace_back(t);
    std::string names, marks;
    // Three columns would give the marks "?, ?, ?". Only the fixed column names enter the SQL
    // text; what the user typed travels as parameters.
    for (const auto& c : columns) {
      names += (names.empty() ? "" : ", ") + kv::db::Dialect::Quote(c);
      marks += marks.empty() ? "?" : ", ?";
    }
    cn_->ExecuteParams(R"(INSERT INTO "产品档案库" ()" + names + ") VALUES (" + marks + ")", values);
    // The dialog stays open with its boxes filled; a second click then finds the new row and is
    // refused.
    forms::MsgBox("产品档案信息已顺利入库", forms::vbOKOnly, "反馈信息");
  });
}

}  // namespace KvCADLib03
