#pragma once
// The command-to-layer table: edited in a two-column list, loaded from the default table, an
// exported one or any file picked, exported to the user-data file, put in force by 确定.
#include <filesystem>

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmAutoLayer : public kv::forms::FormOf<FrmAutoLayer> {
 public:
  kv::forms::CheckBox ChkAutoLayer{this, "ChkAutoLayer"};
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ListView LstAutoLayer{this, "LstAutoLayer"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtCmd{this, "TxtCmd"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::TextBox TxtLayer{this, "TxtLayer"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::CommandButton CmdEdit{this, "CmdEdit"};
  kv::forms::CommandButton CmdDel{this, "CmdDel"};
  kv::forms::CommandButton CmdDelAll{this, "CmdDelAll"};
  kv::forms::CommandButton CmdInput{this, "CmdInput"};
  kv::forms::CommandButton CmdOut{this, "CmdOut"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommonDialog ComDlg;

  FrmAutoLayer();

  // Clears the list and fills it from a table file; false (the reason said, "启用" cleared)
  // when the file cannot be read or a line cannot be used, the rows before it kept.
  bool LoadLayerFile(const std::filesystem::path& file);

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void AddRow(const std::string& command, const std::string& layer);
  bool BoxesUsable();
  void CmdAdd_Click();
  void CmdEdit_Click();
  void CmdDel_Click();
  void CmdInput_Click();
  void CmdOut_Click();
  void CmdAct_Click();
  void Failed() { ChkAutoLayer.SetValue(kv::forms::vbUnchecked); }
};

}  // namespace KvCADLib03
