#pragma once
// The report dialog of the browser: the kind of report, whether the sub-assemblies are
// included, and the check-in password of the selected assembly, checked before a preview or a
// print is allowed.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmRptPSE : public kv::forms::FormOf<FrmRptPSE> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtPwd{this, "TxtPwd"};
  kv::forms::CheckBox ChkSub{this, "ChkSub"};
  kv::forms::CommandButton CmdPreView{this, "CmdPreView"};
  kv::forms::CommandButton CmdPrint{this, "CmdPrint"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmRptPSE();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CboKind_Click();
  void Accept(const char* output, const char* refusal);
};

}  // namespace KvCADLib03
