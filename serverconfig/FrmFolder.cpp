/*
 * Passes each folder chosen in the tree straight to the set-up form's folder box, so the confirm
 * button only checks that a folder is chosen and then closes the form.
 */
#include "serverconfig/FrmFolder.h"

#include "platform/forms/Dialogs.h"
#include "serverconfig/FrmSQLServer.h"

namespace SrvPrep {

namespace forms = kv::forms;

FrmFolder::FrmFolder() : FormOf("FrmFolder") {
  FolderTview.FolderChosen = [this] { FrmSQLServer::Instance().TxtSQLServerDir.SetText(FolderTview.Path()); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmFolder::Design() {
  SetCaption("选择目录");
  LblHint.SetCaption("（在目录名称上利用鼠标左键双击即可选定）");
  LblHint.SetForeColor(forms::vbRed);
  CmdAct.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&FolderTview, &CmdAct, &CmdCancel});
}

void FrmFolder::CmdAct_Click() {
  // With no folder chosen the form stays open for another try.
  if (FolderTview.Path().empty()) {
    forms::MsgBox("请先完成目录选择工作，操作被中断！", forms::vbCritical, "反馈信息");
    return;
  }
  Unload();
}

}  // namespace SrvPrep
