#pragma once
// The table import's dialog: the workbook (chosen in the file dialog only), its sheet, the
// range, the rows per block and the text height.
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmXls2CAD final : public kv::forms::FormOf<FrmXls2CAD> {
 public:
  FrmXls2CAD();

  kv::forms::Label Label1;
  kv::forms::TextBox TxtFileName;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboTable;
  kv::forms::Frame Frame1;
  kv::forms::Label Label3;
  kv::forms::TextBox TxtStart;
  kv::forms::Label Label4;
  kv::forms::TextBox TxtEnd;
  kv::forms::Frame Frame2;
  kv::forms::Label Label5;
  kv::forms::TextBox TxtRowCount;
  kv::forms::Label Label6;
  kv::forms::TextBox TxtHeight;
  kv::forms::CommandButton CmdOK;
  kv::forms::CommandButton CmdCancel;
  kv::forms::CommonDialog ComDlg;

 protected:
  void Design() override;

 private:
  void TxtFileName_MouseDown();
  void TxtFileName_LostFocus();
  void CmdOK_Click();
  void CmdCancel_Click();
};

}  // namespace KvCADLib02
