#pragma once
// The own-part dialog and its paint-details sub-dialog. Both hand their results over through
// the library module's balloon variables.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmPaintPart : public kv::forms::FormOf<FrmPaintPart> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::CheckBox ChkDQ{Frame1, "ChkDQ"};
  kv::forms::CheckBox ChkNZ{Frame1, "ChkNZ"};
  kv::forms::CheckBox ChkTQ{Frame1, "ChkTQ"};
  kv::forms::Label Label1{Frame1, "Label1"};
  kv::forms::ComboBox CboColor{Frame1, "CboColor"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmPaintPart();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAct_Click();
};

class FrmPart : public kv::forms::FormOf<FrmPart> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtPartCode{this, "TxtPartCode"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtPartName{this, "TxtPartName"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtPartNum{this, "TxtPartNum"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtPartWt{this, "TxtPartWt"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::Label Label6{this, "Label6"};
  kv::forms::ComboBox CboPartMat{this, "CboPartMat"};
  kv::forms::Label Label7{this, "Label7"};
  kv::forms::ComboBox CboPartKind{this, "CboPartKind"};
  kv::forms::Label Label8{this, "Label8"};
  kv::forms::ComboBox CboInkKind{this, "CboInkKind"};
  kv::forms::Label Label9{this, "Label9"};
  kv::forms::TextBox TxtPartMemo{this, "TxtPartMemo"};
  kv::forms::CheckBox ChkDisplay{this, "ChkDisplay"};
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label10{Frame1, "Label10"};
  kv::forms::TextBox TxtAddNum{Frame1, "TxtAddNum"};
  kv::forms::Label Label11{Frame1, "Label11"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmPart();

  bool ForeignPart() const { return foreignPart_; }

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void TxtPartCode_LostFocus();
  void CboInkKind_Click();
  void CmdAdd_Click();
  void CmdCancel_Click();
  void UnlockBorrowed();

  bool foreignPart_ = false;
  bool lockedForBorrowed_ = false;
  std::string lockedCode_;
};

// Typed lower-case letters become capitals (the code boxes of the item dialogs).
void UpperCaseKey(int& key);

}  // namespace KvCADLib02
