#pragma once
// The design hole dialog: the hole number and the part mounted in it. Its results go to the
// library module's hole variables; OK and Cancel unload it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmAddHoleDesign : public kv::forms::FormOf<FrmAddHoleDesign> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtNo{this, "TxtNo"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtAsmCode{this, "TxtAsmCode"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtAsmName{this, "TxtAsmName"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtNum{this, "TxtNum"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtMemo{this, "TxtMemo"};
  kv::forms::CommandButton CmdMore{this, "CmdMore"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmAddHoleDesign();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  // Leaving the number box: a mark of that exact number fills code and name.
  void TxtNo_LostFocus();
  // Entering the quantity box with no number: the next free number, locked.
  void TxtNum_GotFocus();
  void CmdMore_Click();
};

}  // namespace KvCADLib02
