#pragma once
// The product picker: the checked-in products, the assemblies of the chosen one, and OK,
// which opens the structure browser on the picked assembly. It holds the connection it reads
// the lists through; OK hands it to the browser.
#include <memory>

#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmProduct : public kv::forms::FormOf<FrmProduct> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboProductCode{this, "CboProductCode"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboAsmCode{this, "CboAsmCode"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::StatusBar StatusBar1{this, "StatusBar1"};

  FrmProduct();

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void FillAssemblies();
  void CmdOK_Click();

  std::shared_ptr<kv::db::Connection> cn_;
};

}  // namespace KvCADLib03
