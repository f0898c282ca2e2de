#pragma once
// The purchased-part dialog and its class-code picker.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmWGBM : public kv::forms::FormOf<FrmWGBM> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboKindB{this, "CboKindB"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboKindS{this, "CboKindS"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtMemo{this, "TxtMemo"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmWGBM();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void CboKindB_Click();
  void CboKindS_Click();
  void CmdAct_Click();
};

class FrmWG : public kv::forms::FormOf<FrmWG> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtWGCode{this, "TxtWGCode"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtWGSpec{this, "TxtWGSpec"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtWGName{this, "TxtWGName"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtWGNum{this, "TxtWGNum"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtWGBM{this, "TxtWGBM"};
  kv::forms::Label Label6{this, "Label6"};
  kv::forms::TextBox TxtWGMemo{this, "TxtWGMemo"};
  kv::forms::CheckBox ChkDisplay{this, "ChkDisplay"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmWG();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAdd_Click();
};

}  // namespace KvCADLib02
