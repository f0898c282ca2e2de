/*
 * Declares a single window whose two file boxes and one button drive the whole solver.
 */
#pragma once
// The inking-rate solver: the equation file, the result file, 计算 and 退出.
#include "office/desk/DeskFrame.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

namespace KvCADLib03::desk {

class FrmInk : public kv::forms::FormOf<FrmInk> {
 public:
  kv::forms::Label LblSur{this, "LblSur"};
  kv::forms::TextBox TxtSur{this, "TxtSur"};
  kv::forms::Label LblDes{this, "LblDes"};
  kv::forms::TextBox TxtDes{this, "TxtDes"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};
  kv::forms::CommonDialog ComDlg;

  FrmInk();

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void CmdAct_Click();
  // Shared by both boxes: it supplies the names on a mouse press and resolves them when the
  // calculation starts, and it is cleared on load.
  FileBoxes boxes_;
};

}  // namespace KvCADLib03::desk
