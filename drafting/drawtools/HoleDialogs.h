#pragma once
// The dialogs of the hole outlines and the threaded-hole note. The size dialogs list their
// diameters from the tables on activation, on a connection their command closes.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

class FrmSHoleText : public kv::forms::FormOf<FrmSHoleText> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtUp{this, "TxtUp"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtDown{this, "TxtDown"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmSHoleText();

 protected:
  void Design() override;
};

class FrmCTCKHole : public kv::forms::FormOf<FrmCTCKHole> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboDia{this, "CboDia"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Image Image1{this, "Image1"};

  FrmCTCKHole();

 protected:
  void Design() override;
  void Form_Activate() override;
};

// A diameter picked from a table's list (the counterbores for cylinder and hexagon heads, the
// threaded through holes): the same layout under each dialog's own names.
struct DiameterListSetup {
  const char* name;     // "FrmYZCKHole"
  const char* caption;
  const char* label;    // the label's control name
  const char* ok;       // the OK button's control name
  const char* table;    // the table whose "d" of `kind` the list shows, in table order
  const char* kind;
};

class DiameterListDialog : public kv::forms::Form {
 public:
  explicit DiameterListDialog(const DiameterListSetup& setup);
  kv::forms::Label LblDia;
  kv::forms::ComboBox CboDia;
  kv::forms::CommandButton CmdOK;
  kv::forms::CommandButton CmdCancel;
  kv::forms::Image Image1;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  DiameterListSetup setup_;
};

#define KV_DIAMETER_LIST_DIALOG(Name)     \
  class Name final : public DiameterListDialog { \
   public:                                \
    Name();                               \
    static Name& Instance();              \
  };

KV_DIAMETER_LIST_DIALOG(FrmYZCKHole)
KV_DIAMETER_LIST_DIALOG(FrmLJCKHole)
KV_DIAMETER_LIST_DIALOG(FrmLWTKHole)
#undef KV_DIAMETER_LIST_DIALOG

class FrmDJTKHole : public kv::forms::FormOf<FrmDJTKHole> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtDia{this, "TxtDia"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Image Image1{this, "Image1"};

  FrmDJTKHole();

 protected:
  void Design() override;
};

}  // namespace KvCADLib02::drawtools
