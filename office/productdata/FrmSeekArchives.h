#pragma once
// An archive card found by its product code: the filed items shown, the ones that may change
// after filing (completion date, chiefs, figures, features, remarks) written back. The dialog
// holds its connection while it is open.
#include <memory>
#include <string>

#include "office/productdata/ArchiveCard.h"
#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmSeekArchives : public kv::forms::FormOf<FrmSeekArchives> {
 public:
  kv::forms::Label LblCode{this, "LblCode"};
  kv::forms::ComboBox CboCode{this, "CboCode"};
  ArchiveCard Card{this};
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
