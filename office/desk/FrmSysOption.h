#pragma once
// The display options, a modeless window: frames with or without zone marks, and whether a
// save zooms to the extents first.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmSysOption : public kv::forms::FormOf<FrmSysOption> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::OptionButton OptYFQ{Frame1, "OptYFQ"};
  kv::forms::OptionButton OptNFQ{Frame1, "OptNFQ"};
  kv::forms::Frame Frame2{this, "Frame2"};
  kv::forms::OptionButton OptYZE{Frame2, "OptYZE"};
  kv::forms::OptionButton OptNZE{Frame2, "OptNZE"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmSysOption();

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void CmdAct_Click();
};

}  // namespace KvCADLib03
