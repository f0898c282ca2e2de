#pragma once
// The frame dialog: the sheet size to insert and, for reference only, the drawing scale.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmFrame : public kv::forms::FormOf<FrmFrame> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboSize{this, "CboSize"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboBL{this, "CboBL"};
  kv::forms::Label LblNotice{this, "LblNotice"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};

  FrmFrame();

 protected:
  void Design() override;
  // The settings and the drawing scale are read afresh each time the dialog is made.
  void Form_Load() override;
};

}  // namespace KvCADLib02
