#pragma once
// The merge dialog: the parent assembly's code and the child codes whose exported bills are
// inserted after the parent rows that stand for them.
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmJoinBom : public kv::forms::FormOf<FrmJoinBom> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtBomName{this, "TxtBomName"};
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::TextBox TxtSubBomName{Frame1, "TxtSubBomName"};
  kv::forms::CommandButton CmdAdd{Frame1, "CmdAdd"};
  kv::forms::ListBox LstSubBomName{Frame1, "LstSubBomName"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmJoinBom();

  std::vector<std::string> ChildCodes() const;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAdd_Click();
  void CmdAct_Click();
};

}  // namespace KvCADLib02
