#pragma once
// A new product archive card: code, name, the project's dates, the three chiefs, figures,
// features and remarks into 产品档案库. The dialog holds its connection while it is open.
#include <memory>

#include "office/productdata/ArchiveCard.h"
#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmAddArchives : public kv::forms::FormOf<FrmAddArchives> {
 public:
  kv::forms::Label LblCode{this, "LblCode"};
  kv::forms::TextBox TxtCode{this, "TxtCode"};
  ArchiveCard Card{this};
  kv::forms::Label LblInLibDate{this, "LblInLibDate"};
  kv::forms::TextBox TxtInLibDate{this, "TxtInLibDate"};
  kv::forms::CommandButton CmdInLib{this, "CmdInLib"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmAddArchives();

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  // True when a card of the typed code is filed: its name is shown, the refusal said, and
  // code and name are emptied for another code.
  bool RefuseFiledCode();
  void CmdInLib_Click();

  std::shared_ptr<kv::db::Connection> cn_;
  bool activated_ = false;
};

}  // namespace KvCADLib03
