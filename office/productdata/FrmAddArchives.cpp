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

namespace {

void Labelled(forms::Label& label, const char* caption) { label.SetCaption(caption); }

}  // namespace

FrmAddArchives::FrmAddArchives() : FormOf("FrmAddArchives") {
  TxtCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  TxtCode.LostFocus = [this] {
    if (!TxtCode.Text().empty() && cn_) Quietly([&] { RefuseFiledCode(); });
  };
  CmdInLib.Click = [this] { CmdInLib_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmAddArchives::Design() {
  SetCaption("产品档案管理");
  SetStartUpPosition(forms::vbStartUpScreen);
  Labelled(LblCode, "产品代号");
  Labelled(LblName, "产品名称");
  Labelled(LblLXDate, "立项时间");
  Labelled(LblYJDate, "预计完成时间");
  Labelled(LblSJDate, "实际完成时间");
  Labelled(LblDesign, "主任设计");
  Labelled(LblProcess, "主任工艺");
  Labelled(LblElec, "主任电气");
  Labelled(LblZB, "主要性能指标");
  Labelled(LblTD, "主要技术特点");
  Labelled(LblMemo, "备注");
  Labelled(LblInLibDate, "入库时间");
  for (forms::TextBox* box : {&TxtZB, &TxtTD, &TxtMemo}) box->SetMultiLine(true);
  CmdInLib.SetCaption("增加");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&TxtCode, &TxtName, &TxtLXDate, &TxtYJDate, &TxtSJDate, &TxtDesign, &TxtProcess, &TxtElec,
               &TxtZB, &TxtTD, &TxtMemo, &TxtInLibDate, &CmdInLib, &CmdCancel});
}

void FrmAddArchives::Form_Activate() {
  if (activated_) return;  // once per show
  activated_ = true;
  Said("无法连接数据库，产品档案不能入库：", [&] { cn_ = OpenConnection(); });
  const std::string today = vb::Format(vb::Today(), "yyyy/mm/dd");
  TxtLXDate.SetText(today);
  TxtInLibDate.SetText(today);
}

void FrmAddArchives::Form_Unload(int& cancel) {
  (void)cancel;
  CloseConnection(cn_);
  activated_ = false;
}

bool FrmAddArchives::RefuseFiledCode() {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "名称", "入库时间" FROM "产品档案库" WHERE "代号" = ?)", *cn_, TxtCode.Text());
  if (rs.Eof()) return false;
  TxtName.SetText(rs.Fields("名称").Text());
  Feedback("该产品档案信息已在<" + rs.Fields("入库时间").Text() + ">入库，操作被中断！");
  TxtName.SetText("");
  TxtCode.SetText("");
  TxtCode.SetFocus();
  return true;
}

void FrmAddArchives::CmdInLib_Click() {
  for (const forms::TextBox* box : {&TxtCode, &TxtName, &TxtDesign, &TxtProcess, &TxtElec})
    if (box->Text().empty()) return Feedback("产品代号/名称/主任设计/主任工艺/主任电气都不得为空！");
  if (!vb::IsDate(TxtLXDate.Text()) || !vb::IsDate(TxtYJDate.Text()))
    return Feedback("立项时间/预计完成时间输入有误（正确格式为 yyyy/mm/dd）！");
  if (!TxtSJDate.Text().empty() && !vb::IsDate(TxtSJDate.Text()))
    return Feedback("实际完成时间输入有误（正确格式为 yyyy/mm/dd）！", "信息反馈");
  if (!cn_) return ShowFailure("没有数据库连接，产品档案信息未能入库！");
  Said("产品档案信息未能入库：", [&] {
    if (RefuseFiledCode()) return;
    const std::string code = TxtCode.Text();
    const std::string rights = "/" + code + "(G)/Admins(G)/";
    std::vector<std::string> columns{"代号", "名称", "立项时间", "预计完成时间"};
    std::vector<std::string> texts{code, TxtName.Text(), TxtLXDate.Text(), TxtYJDate.Text()};
    if (!TxtSJDate.Text().empty()) {
      columns.push_back("实际完成时间");
      texts.push_back(TxtSJDate.Text());
    }
    for (const char* c : {"设计主管SID", "工艺主管SID", "电气主管SID", "主要性能指标", "主要技术特点", "备注", "入库帐号",
                          "读", "写", "删", "改", "入库时间"})
      columns.push_back(c);
    for (const std::string& v : {TxtDesign.Text(), TxtProcess.Text(), TxtElec.Text(), TxtZB.Text(), TxtTD.Text(),
                                 TxtMemo.Text(), std::string("Admin"), std::string("/Users(G)/"), rights, rights,
                                 rights, TxtInLibDate.Text()})
      texts.push_back(v);
    kv::db::Params values;
    for (const auto& t : texts) values.emplace_back(t);
    std::string names, marks;
    for (const auto& c : columns) {
      names += (names.empty() ? "" : ", ") + kv::db::Dialect::Quote(c);
      marks += marks.empty() ? "?" : ", ?";
    }
    cn_->ExecuteParams(R"(INSERT INTO "产品档案库" ()" + names + ") VALUES (" + marks + ")", values);
    forms::MsgBox("产品档案信息已顺利入库", forms::vbOKOnly, "反馈信息");
  });
}

}  // namespace KvCADLib03
