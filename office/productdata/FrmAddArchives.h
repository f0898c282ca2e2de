#pragma once
// A new product archive card: code, name, the project's dates, the three chiefs, figures,
// features and remarks into 产品档案库. The dialog holds its connection while it is open.
#include <memory>

#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmAddArchives : public kv::forms::FormOf<FrmAddArchives> {
 public:
  kv::forms::Label LblCode{this, "LblCode"};
  kv::forms::TextBox TxtCode{this, "TxtCode"};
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
