#pragma once
// The check-in dialog: names the assembly and the person, and takes the assembly's password
// (chosen at the first check-in, verified at every later one). It only validates; the command
// writes everything after it closes.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmStructureInlib : public kv::forms::FormOf<FrmStructureInlib> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtAsmCode{this, "TxtAsmCode"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtAsmName{this, "TxtAsmName"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtPersonName{this, "TxtPersonName"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtTime{this, "TxtTime"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtPwd{this, "TxtPwd"};
  kv::forms::Label Label6{this, "Label6"};
  kv::forms::TextBox TxtPwdII{this, "TxtPwdII"};
  kv::forms::Label Label7{this, "Label7"};
  kv::forms::TextBox TxtMemo{this, "TxtMemo"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmStructureInlib();

  // The assembly has no check-in record yet (the person box is open).
  bool FirstCheckIn() const { return TxtPersonName.Enabled(); }

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAct_Click();
  std::string stored_;  // the record's 入库密码 as read at activation
};

}  // namespace KvCADLib02
