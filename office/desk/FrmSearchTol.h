/*
 * Declares two dialogs that keep both input and result in their text boxes. The constructors
 * attach the event handlers, Design sets captions and fixed properties, and a click on CmdAct
 * reads the input boxes and fills the result boxes. No result is stored in a field, so a search
 * depends on nothing but the boxes and the connection.
 */
#pragma once
// The limits-and-fits lookups: one zone's deviations, and a hole and a shaft zone with the
// limits of their fit. Both keep the module's connection while they are open.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03::desk {

class FrmSearchTol : public kv::forms::FormOf<FrmSearchTol> {
 public:
  kv::forms::Label LblTitle{this, "LblTitle"};
  kv::forms::Label LblDia{this, "LblDia"};
  kv::forms::TextBox TxtDia{this, "TxtDia"};
  kv::forms::Label LblTol{this, "LblTol"};
  kv::forms::TextBox TxtTol{this, "TxtTol"};
  kv::forms::Label LblMax{this, "LblMax"};
  kv::forms::TextBox TxtMax{this, "TxtMax"};
  kv::forms::Label LblMin{this, "LblMin"};
  // Output, like TxtMax: locked by Design, and enabled when a zone is found.
  kv::forms::TextBox TxtMin{this, "TxtMin"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdBack{this, "CmdBack"};

  FrmSearchTol();

 protected:
  void Design() override;
  // `cancel` is left as it came, so this handler does not hold the form open.
  void Form_Unload(int& cancel) override;

 private:
  void CmdAct_Click();
};

class FrmSearchAsmTol : public kv::forms::FormOf<FrmSearchAsmTol> {
 public:
  kv::forms::Label LblTitle{this, "LblTitle"};
  kv::forms::Label LblDia{this, "LblDia"};
  kv::forms::TextBox TxtDia{this, "TxtDia"};
  kv::forms::Label LblTolHole{this, "LblTolHole"};
  kv::forms::TextBox TxtTolHole{this, "TxtTolHole"};
  kv::forms::Label LblTolShaft{this, "LblTolShaft"};
  kv::forms::TextBox TxtTolShaft{this, "TxtTolShaft"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdBack{this, "CmdBack"};
  // Must stay declared ahead of the controls built on it: members are constructed in declaration
  // order.
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label LblHole{Frame1, "LblHole"};
  kv::forms::Label LblHoleMax{Frame1, "LblHoleMax"};
  kv::forms::TextBox TxtHoleMax{Frame1, "TxtHoleMax"};
  kv::forms::Label LblHoleMin{Frame1, "LblHoleMin"};
  kv::forms::TextBox TxtHoleMin{Frame1, "TxtHoleMin"};
  kv::forms::Label LblShaft{Frame1, "LblShaft"};
  kv::forms::Label LblShaftMax{Frame1, "LblShaftMax"};
  kv::forms::TextBox TxtShaftMax{Frame1, "TxtShaftMax"};
  kv::forms::Label LblShaftMin{Frame1, "LblShaftMin"};
  kv::forms::TextBox TxtShaftMin{Frame1, "TxtShaftMin"};
  kv::forms::Label LblAsm{Frame1, "LblAsm"};
  kv::forms::Label LblAsmMax{Frame1, "LblAsmMax"};
  // Hole upper limit less shaft lower limit; TxtAsmMin is hole lower less shaft upper, and either
  // can be negative.
  kv::forms::TextBox TxtAsmMax{Frame1, "TxtAsmMax"};
  kv::forms::Label LblAsmMin{Frame1, "LblAsmMin"};
  kv::forms::TextBox TxtAsmMin{Frame1, "TxtAsmMin"};

  FrmSearchAsmTol();

 protected:
  void Design() override;
  void Form_Unload(int& cancel) override;

 private:
  void CmdAct_Click();
};

}  // namespace KvCADLib03::desk
