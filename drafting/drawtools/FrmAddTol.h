#pragma once
// The deviations dialog: a tolerance-zone code, or the two deviations typed, and the height
// ratio of the tolerance texts.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

class FrmAddTol : public kv::forms::FormOf<FrmAddTol> {
 public:
  kv::forms::OptionButton OptCode{this, "OptCode"};
  kv::forms::OptionButton OptData{this, "OptData"};
  kv::forms::Frame FrameCode{this, "FrameCode"};
  kv::forms::Label Label4{FrameCode, "Label4"};
  kv::forms::TextBox TxtCode{FrameCode, "TxtCode"};
  kv::forms::Frame FrameData{this, "FrameData"};
  kv::forms::Label Label1{FrameData, "Label1"};
  kv::forms::TextBox TxtTP{FrameData, "TxtTP"};
  kv::forms::Label Label2{FrameData, "Label2"};
  kv::forms::TextBox TxtTM{FrameData, "TxtTM"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtScale{this, "TxtScale"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};

  FrmAddTol();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void SelectMode(bool byCode);
  void CmdOK_Click();
};

}  // namespace KvCADLib02::drawtools
