#pragma once
// The threaded-hole dialog: diameter, depth, coarse or fine thread with the table's pitches
// for the diameter, front or side view and the hole's direction. The connection it opens on
// activation is the command's, which closes it whichever way the command ends.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

class FrmScrewHole : public kv::forms::FormOf<FrmScrewHole> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label1{Frame1, "Label1"};
  kv::forms::ComboBox CboDia{Frame1, "CboDia"};
  kv::forms::Label Label2{Frame1, "Label2"};
  kv::forms::TextBox TxtDepth{Frame1, "TxtDepth"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::OptionButton OptThick{Frame1, "OptThick"};
  kv::forms::OptionButton OptThin{Frame1, "OptThin"};
  kv::forms::Label Label4{Frame1, "Label4"};
  kv::forms::ComboBox CboLJ{Frame1, "CboLJ"};
  kv::forms::OptionButton OptZ{this, "OptZ"};
  kv::forms::OptionButton OptC{this, "OptC"};
  kv::forms::Frame Frame2{this, "Frame2"};
  kv::forms::OptionButton OptUp{Frame2, "OptUp"};
  kv::forms::OptionButton OptDown{Frame2, "OptDown"};
  kv::forms::OptionButton OptLeft{Frame2, "OptLeft"};
  kv::forms::OptionButton OptRight{Frame2, "OptRight"};
  kv::forms::Image Image1{this, "Image1"};
  kv::forms::Image Image2{this, "Image2"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmScrewHole();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  // CboLJ from the table for the diameter in CboDia: the one coarse pitch, locked, or the
  // fine pitches in table order.
  void LookUpPitches(bool coarse);
  void CmdAct_Click();
};

}  // namespace KvCADLib02::drawtools
