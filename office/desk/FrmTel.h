#pragma once
// The phone book (公司电话) and the vocabulary (科技词汇): the typed text found anywhere in the
// searched columns, one list row per hit.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmTel : public kv::forms::FormOf<FrmTel> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtTel{this, "TxtTel"};
  kv::forms::CommandButton CmdSearch{this, "CmdSearch"};
  kv::forms::ListView LstViewResult{this, "LstViewResult"};

  FrmTel();

 protected:
  void Design() override;
  void Form_Activate() override;
};

class FrmWord : public kv::forms::FormOf<FrmWord> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtWord{this, "TxtWord"};
  kv::forms::CommandButton CmdSearch{this, "CmdSearch"};
  kv::forms::ListView LstViewResult{this, "LstViewResult"};

  FrmWord();

 protected:
  void Design() override;
  void Form_Activate() override;
};

}  // namespace KvCADLib03
