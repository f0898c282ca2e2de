#pragma once
// The program's main window: its one menu opens the set-up form or ends the program.
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace SrvPrep {

class FrmMain : public kv::forms::FormOf<FrmMain> {
 public:
  kv::forms::Menu MnuServer{this, "MnuServer"};
  kv::forms::Menu MnuSQLServer{MnuServer, "MnuSQLServer"};
  kv::forms::Menu MnuLine{MnuServer, "MnuLine"};
  kv::forms::Menu MnuExit{MnuServer, "MnuExit"};

  FrmMain();

 protected:
  void Design() override;

 private:
  void MnuExit_Click();
};

}  // namespace SrvPrep
