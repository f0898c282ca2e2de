#pragma once
// The rescaling dialog: the scale the marks were made at, read back from the first mark, and
// the drawing's scale now; both only shown. OK and Cancel unload it.
#include "drafting/bom/Lib02.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmChgScale : public kv::forms::FormOf<FrmChgScale> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtOldScale{this, "TxtOldScale"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboNewScale{this, "CboNewScale"};
  kv::forms::CommandButton CmdMore{this, "CmdMore"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmChgScale();

 protected:
  void Design() override;
  void Form_Activate() override;
};

// HoleDesign.ChgScale and HoleGY.ChgScale after AttachCad: the visible number of every hole
// mark of either family made 7 × DimScale high.
void ChangeMarkScale(Lib02Module& lib);

}  // namespace KvCADLib02
