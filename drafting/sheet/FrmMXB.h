#pragma once
// The title-block dialog: signatures and date, the drawing's code, name, scale, pages,
// material, weight and mark, and the two additional fields. It looks parts up while it is
// open and leaves its values for MXB.WriteMXB to read; it draws and stores nothing itself.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmMXB : public kv::forms::FormOf<FrmMXB> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label1{Frame1, "Label1"};
  kv::forms::TextBox TxtDesign{Frame1, "TxtDesign"};
  kv::forms::Label Label2{Frame1, "Label2"};
  kv::forms::TextBox TxtVerify{Frame1, "TxtVerify"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::TextBox TxtMain{Frame1, "TxtMain"};
  kv::forms::Label Label4{Frame1, "Label4"};
  kv::forms::TextBox TxtHead{Frame1, "TxtHead"};
  kv::forms::Label Label5{Frame1, "Label5"};
  kv::forms::TextBox TxtBZ{Frame1, "TxtBZ"};
  kv::forms::Label Label6{Frame1, "Label6"};
  kv::forms::TextBox TxtGY{Frame1, "TxtGY"};
  kv::forms::Label Label7{Frame1, "Label7"};
  kv::forms::TextBox TxtDate{Frame1, "TxtDate"};
  kv::forms::Frame Frame2{Frame1, "Frame2"};
  kv::forms::Label Label8{Frame2, "Label8"};
  kv::forms::TextBox TxtPrevCode{Frame2, "TxtPrevCode"};
  kv::forms::Label Label9{Frame2, "Label9"};
  kv::forms::CommandButton CmdRead{Frame2, "CmdRead"};

  kv::forms::Frame Frame3{this, "Frame3"};
  kv::forms::Label Label10{Frame3, "Label10"};
  kv::forms::TextBox TxtCode{Frame3, "TxtCode"};
  kv::forms::Label Label11{Frame3, "Label11"};
  kv::forms::TextBox TxtName{Frame3, "TxtName"};
  kv::forms::Label Label12{Frame3, "Label12"};
  kv::forms::ComboBox CboBL{Frame3, "CboBL"};
  kv::forms::Label Label13{Frame3, "Label13"};
  kv::forms::TextBox TxtTotal{Frame3, "TxtTotal"};
  kv::forms::Label Label14{Frame3, "Label14"};
  kv::forms::Label Label15{Frame3, "Label15"};
  kv::forms::TextBox TxtCur{Frame3, "TxtCur"};
  kv::forms::Label Label16{Frame3, "Label16"};
  kv::forms::Label Label17{Frame3, "Label17"};
  kv::forms::ComboBox CboMat{Frame3, "CboMat"};
  kv::forms::Label Label18{Frame3, "Label18"};
  kv::forms::TextBox TxtZL{Frame3, "TxtZL"};
  kv::forms::Label Label19{Frame3, "Label19"};
  kv::forms::Label Label20{Frame3, "Label20"};
  kv::forms::TextBox TxtTY{Frame3, "TxtTY"};
  kv::forms::CommandButton CmdTY{Frame3, "CmdTY"};

  kv::forms::Frame Frame4{this, "Frame4"};
  kv::forms::Label Label21{Frame4, "Label21"};
  kv::forms::TextBox TxtBM{Frame4, "TxtBM"};
  kv::forms::Label Label22{Frame4, "Label22"};
  kv::forms::TextBox TxtFM{Frame4, "TxtFM"};

  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmMXB();

  // The drawing mark padded with blanks to four characters.
  std::string Mark() const;

 protected:
  void Design() override;
  // Raises when the database cannot be opened: the dialog then stays unloaded.
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void LoadPartRecord(const std::string& code);
  void ReadAssemblyMarker();
  void CmdRead_Click();
  void CmdOK_Click();
  bool CheckMaterial();
};

// "ZnMXB" and the drawing code with every "/" written as "-".
std::string TitleBlockName(const std::string& code);

}  // namespace KvCADLib02
