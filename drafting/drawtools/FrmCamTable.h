#pragma once
// The cam-table dialog: the data file (picked with the file-open dialog or typed) and the
// table's layout, rows per column block, text height and the two spacings.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

class FrmCamTable : public kv::forms::FormOf<FrmCamTable> {
 public:
  static constexpr const char* kCaption = "绘制凸轮工程图及数据表格";

  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtFName{this, "TxtFName"};
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label2{Frame1, "Label2"};
  kv::forms::TextBox TxtRowCount{Frame1, "TxtRowCount"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::TextBox TxtHeight{Frame1, "TxtHeight"};
  kv::forms::Label Label4{Frame1, "Label4"};
  kv::forms::TextBox TxtColSpa{Frame1, "TxtColSpa"};
  kv::forms::Label Label5{Frame1, "Label5"};
  kv::forms::TextBox TxtRowSpa{Frame1, "TxtRowSpa"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};

  FrmCamTable();

 protected:
  void Design() override;

 private:
  void TxtFName_MouseDown();
  void CmdAct_Click();
};

}  // namespace KvCADLib02::drawtools
