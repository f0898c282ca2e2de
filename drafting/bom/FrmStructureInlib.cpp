#include "drafting/bom/FrmStructureInlib.h"

#include "drafting/bom/CheckInPassword.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/Lib02.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace KvCADLib02 {

namespace forms = kv::forms;

FrmStructureInlib::FrmStructureInlib() : FormOf("FrmStructureInlib") {
  TxtAsmCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmStructureInlib::Design() {
  SetCaption("BOM信息入库");
  Label1.SetCaption("结合部代号");
  Label2.SetCaption("结合部名称");
  Label3.SetCaption("入库人员");
  Label4.SetCaption("入库时间");
  Label5.SetCaption("入库密码");
  Label6.SetCaption("确认密码");
  Label7.SetCaption("备注");
  TxtPwd.SetPasswordChar("*");
  TxtPwdII.SetPasswordChar("*");
  CmdAct.SetCaption("入库");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&TxtAsmCode, &TxtAsmName, &TxtPersonName, &TxtTime, &TxtPwd, &TxtPwdII, &TxtMemo,
               &CmdAct, &CmdCancel});
  stored_.clear();
}

void FrmStructureInlib::Form_Activate() {
  auto& lib = Lib02();
  auto& cn = *lib.Cn;
  auto& rs = *lib.Rs;
  const std::string code = TxtAsmCode.Text();
  rs.Open(R"(SELECT "名称" FROM "零件属性" WHERE "代号" = ?)", cn, code);
  if (!rs.Eof()) {
    TxtAsmName.SetText(rs.Fields("名称").Text());
    TxtAsmName.SetEnabled(false);
  }
  rs.Close();
  rs.Open(R"(SELECT 1 FROM "产品结构" WHERE "结点代号" = ?)" + kv::db::Dialect::Limit(1), cn, code);
  if (rs.Eof()) TxtAsmName.SetEnabled(true);
  rs.Close();
  rs.Open(R"(SELECT "入库密码", "入库者", "入库时间", "备注" FROM "产品结构入库人员信息表" WHERE "结合部代号" = ?)",
          cn, code);
  if (!rs.Eof()) {
    stored_ = rs.Fields("入库密码").Text();
    TxtPersonName.SetText(rs.Fields("入库者").Text());
    TxtPersonName.SetEnabled(false);
    TxtTime.SetText(rs.Fields("入库时间").Text());
    TxtMemo.SetText(rs.Fields("备注").Text());
    TxtPwd.SetFocus();
    TxtPwdII.SetEnabled(false);
  } else {
    TxtTime.SetText(kv::vb::Format(kv::vb::Today(), "yyyy-mm-dd"));
  }
  rs.Close();
  if (TxtAsmName.Text().empty()) TxtAsmName.SetFocus();
}

void FrmStructureInlib::CmdAct_Click() {
  auto& lib = Lib02();
  if (TxtAsmName.Text().empty() || TxtPersonName.Text().empty() || TxtPwd.Text().empty()) {
    forms::MsgBox("结合部名称、入库人员及入库密码均不得为空！", forms::vbCritical, "反馈信息");
    return;
  }
  if (FirstCheckIn()) {
    if (TxtPwd.Text() != TxtPwdII.Text()) {
      forms::MsgBox("两次密码输入不同，请重新输入！", forms::vbCritical, "反馈信息");
      return;
    }
  } else if (!VerifyCheckInPassword(TxtPwd.Text(), stored_)) {
    forms::MsgBox("密码输入有误，请重新输入！", forms::vbCritical, "反馈信息");
    TxtPwd.SetText("");
    TxtPwd.SetFocus();
    return;
  }
  lib.CheckInPerson = TxtPersonName.Text();
  lib.AcceptAndHide(*this);
}

}  // namespace KvCADLib02
