/*
 * Declares a form whose controls are public members, so code outside the class can read the height
 * and spacing boxes directly, while the gathered sentences come through Entries(). The event
 * handlers stay private and are reached through the Click hooks set in the constructor.
 */
#pragma once
// The technical-requirement dialog: library sentences by category, sentences for this drawing
// only, the text height and the line spacing.
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmDwgJSYQ : public kv::forms::FormOf<FrmDwgJSYQ> {
 public:
  // Each control receives the form and its own name on construction, and members are constructed
  // in the order written here.
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ListBox LstLibContent{this, "LstLibContent"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtContent{this, "TxtContent"};
  kv::forms::CommandButton CmdAddNew{this, "CmdAddNew"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::CommandButton CmdAddAll{this, "CmdAddAll"};
  kv::forms::CommandButton CmdDel{this, "CmdDel"};
  kv::forms::CommandButton CmdDelAll{this, "CmdDelAll"};
  kv::forms::ListBox LstDwgContent{this, "LstDwgContent"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtZG{this, "TxtZG"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtHJ{this, "TxtHJ"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmDwgJSYQ();

  // Reads the list box at the moment of the call, so later edits to the list do not reach a vector
  // already returned.
  std::vector<std::string> Entries() const;

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CboKind_Click();
  void CmdAddNew_Click();
  void CmdAct_Click();
};

}  // namespace KvCADLib02
