#pragma once
// The general roughness dialog: kind, value and the general-note box. It has no cancel button
// (closing the window declines) and stays loaded after a general note.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmAddRough final : public kv::forms::FormOf<FrmAddRough> {
 public:
  FrmAddRough();

  kv::forms::Label Label1;
  kv::forms::OptionButton OptJ;
  kv::forms::OptionButton OptN;
  kv::forms::OptionButton OptW;
  kv::forms::Image Image1;
  kv::forms::Image Image2;
  kv::forms::Image Image3;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboNum;
  kv::forms::CheckBox ChkOther;
  kv::forms::CommandButton CmdAct;

 protected:
  void Design() override;
  void Form_Activate() override;
};

}  // namespace KvCADLib02
