#pragma once
// An archive card found by its product code: the filed items shown, the ones that may change
// after filing (completion date, chiefs, figures, features, remarks) written back. The dialog
// holds its connection while it is open.
#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmSeekArchives : public kv::forms::FormOf<FrmSeekArchives> {
 public:
  kv::forms::Label LblCode{this, "LblCode"};
  kv::forms::ComboBox CboCode{this, "CboCode"};
  kv::forms::Label LblName{this, "LblName"};
  kv::forms::TextBox TxtName{this, "TxtName"};
  kv::forms::Label LblLXDate{this, "LblLXDate"};
  kv::forms::TextBox TxtLXDate{this, "TxtLXDate"};
  kv::forms::Label LblYJDate{this, "LblYJDate"};
  kv::forms::TextBox TxtYJDate{this, "TxtYJDate"};
  kv::forms::Label LblSJDate{this, "LblSJDate"};
  kv::forms::TextBox TxtSJDate{this, "TxtSJDate"};
  kv::forms::Label LblDesign{this, "LblDesign"};
  kv::forms::TextBox TxtDesign{this, "TxtDesign"};
  kv::forms::Label LblProcess{this, "LblProcess"};
  kv::forms::TextBox TxtProcess{this, "TxtProcess"};
  kv::forms::Label LblElec{this, "LblElec"};
  kv::forms::TextBox TxtElec{this, "TxtElec"};
  kv::forms::Label LblZB{this, "LblZB"};
  kv::forms::TextBox TxtZB{this, "TxtZB"};
  kv::forms::Label LblTD{this, "LblTD"};
  kv::forms::TextBox TxtTD{this, "TxtTD"};
  kv::forms::Label LblMemo{this, "LblMemo"};
  kv::forms::TextBox TxtMemo{this, "TxtMemo"};
  kv::forms::CommandButton CmdInLib{this, "CmdInLib"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmSeekArchives();

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CboCode_Click();
  void CmdInLib_Click();

  std::shared_ptr<kv::db::Connection> cn_;
  bool activated_ = false;
  std::string loaded_;  // the code of the card shown
};

}  // namespace KvCADLib03
