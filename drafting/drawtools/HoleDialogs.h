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

class FrmYZCKHole : public kv::forms::FormOf<FrmYZCKHole> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboDia{this, "CboDia"};
  kv::forms::CommandButton CmdOk{this, "CmdOk"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Image Image1{this, "Image1"};

  FrmYZCKHole();

 protected:
  void Design() override;
  void Form_Activate() override;
};

class FrmLJCKHole : public kv::forms::FormOf<FrmLJCKHole> {
 public:
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboDia{this, "CboDia"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Image Image1{this, "Image1"};

  FrmLJCKHole();

 protected:
  void Design() override;
  void Form_Activate() override;
};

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

class FrmLWTKHole : public kv::forms::FormOf<FrmLWTKHole> {
 public:
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboDia{this, "CboDia"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Image Image1{this, "Image1"};

  FrmLWTKHole();

 protected:
  void Design() override;
  void Form_Activate() override;
};

}  // namespace KvCADLib02::drawtools
