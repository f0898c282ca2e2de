#pragma once
// The technical-requirement library: the sentences of a category and new ones stored into it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmLibJSYQ : public kv::forms::FormOf<FrmLibJSYQ> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtContent{this, "TxtContent"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::ListBox LstLibContent{this, "LstLibContent"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmLibJSYQ();

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CboKind_Click();
  void CmdAct_Click();
};

}  // namespace KvCADLib02
