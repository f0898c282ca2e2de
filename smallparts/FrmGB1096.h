#pragma once
// The flat key's dialog: the width from the table, the height that belongs to it (the user
// may type another), a length of its list, the hatch angle and the view.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib01 {

// What OK accepted.
struct KeyChoice {
  double b = 0, h = 0, L = 0, angle = 0;
  std::string view;  // "Z", "F" or "C"
};

class FrmGB1096 final : public kv::forms::FormOf<FrmGB1096> {
 public:
  FrmGB1096();
  KeyChoice Choice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboB;
  kv::forms::Label Label2;
  kv::forms::TextBox TxtH;
  kv::forms::Label Label3;
  kv::forms::ComboBox CboL;
  kv::forms::Label Label4;
  kv::forms::ComboBox CboAng;
  kv::forms::OptionButton OptZ;
  kv::forms::OptionButton OptF;
  kv::forms::OptionButton OptC;
  kv::forms::CommandButton CmdOK;
  kv::forms::CommandButton CmdCancel;
  kv::forms::Image Image1;
  kv::forms::Image Image2;
  kv::forms::Image Image3;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CboB_Click();
  void CmdOK_Click();
};

}  // namespace KvCADLib01
