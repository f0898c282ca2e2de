#pragma once
// The folder picker of the set-up form: every folder picked goes into the form's folder box
// at once.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace SrvPrep {

class FrmFolder : public kv::forms::FormOf<FrmFolder> {
 public:
  kv::forms::FolderTree FolderTview{this, "FolderTview"};
  kv::forms::Label LblHint{this, "LblHint"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmFolder();

 protected:
  void Design() override;

 private:
  void CmdAct_Click();
};

}  // namespace SrvPrep
