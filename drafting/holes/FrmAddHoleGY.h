#pragma once
// The jig and process hole dialog: start serial (or the mark's serial), hole number, diameter
// and tolerance, bush specification or remark. Results go to the library module; OK and
// Cancel unload it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmAddHoleGY : public kv::forms::FormOf<FrmAddHoleGY> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtSerial{this, "TxtSerial"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtHoleNo{this, "TxtHoleNo"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtDia{this, "TxtDia"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtSort{this, "TxtSort"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtMemo{this, "TxtMemo"};
  kv::forms::CommandButton CmdMore{this, "CmdMore"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmAddHoleGY();

 protected:
  void Design() override;
  // The boxes the drawing type does not use are disabled; a new jig mark gets the usual bush.
  void Form_Activate() override;

 private:
  void CmdMore_Click();
};

}  // namespace KvCADLib02
