#pragma once
// The table export's dialog: the target workbook and the grid the texts stand on.
#include <filesystem>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmCAD2Xls final : public kv::forms::FormOf<FrmCAD2Xls> {
 public:
  FrmCAD2Xls();

  kv::forms::Label Label1;
  kv::forms::TextBox TxtFileName;
  kv::forms::Frame Frame1;
  kv::forms::Label Label2;
  kv::forms::TextBox TxtRowCount;
  kv::forms::Label Label3;
  kv::forms::TextBox TxtColCount;
  kv::forms::Label Label4;
  kv::forms::TextBox TxtRowSpa;
  kv::forms::Label Label5;
  kv::forms::TextBox TxtColSpa;
  kv::forms::CommandButton CmdOK;
  kv::forms::CommandButton CmdCancel;
  kv::forms::CommonDialog ComDlg;

  // After OK: the file to write (a chosen path as chosen, a typed name in 用户数据, ".xlsx").
  std::filesystem::path Target;

  // The file a name in the box stands for: a path the save dialog chose (`chosen`) as it is,
  // a typed bare name inside `userData`; ".xls" or no extension becomes ".xlsx". Raises 5
  // for a typed name that is no bare file name.
  static std::filesystem::path TargetFile(const std::string& text, const std::string& chosen,
                                          const std::filesystem::path& userData);

 protected:
  void Design() override;

 private:
  void TxtFileName_MouseDown();
  void CmdOK_Click();

  std::string chosen_;
};

}  // namespace KvCADLib02
