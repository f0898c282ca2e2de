#include "serverconfig/FrmMain.h"

#include <vector>

#include "serverconfig/FrmSQLServer.h"

namespace SrvPrep {

FrmMain::FrmMain() : FormOf("FrmMain") {
  MnuSQLServer.Click = [] { FrmSQLServer::Instance().Show(kv::forms::Modeless); };
  MnuExit.Click = [this] { MnuExit_Click(); };
}

void FrmMain::Design() {
  SetCaption("服务器配置");
  MnuServer.SetCaption("服务器配置");
  MnuSQLServer.SetCaption("SQLServer服务器配置");
  MnuLine.SetCaption("-");
  MnuExit.SetCaption("退出");
}

// Ends the program: every window closes, the last opened first, as at the end of a program.
void FrmMain::MnuExit_Click() {
  const std::vector<kv::forms::Form*> open = kv::forms::OpenFormsByOpening();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->IsLoaded()) (*it)->UnloadAtExit();
  if (IsLoaded()) UnloadAtExit();
}

}  // namespace SrvPrep
