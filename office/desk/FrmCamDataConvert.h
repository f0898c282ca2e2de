/*
 * Lays out a two-page form for converting a file in one of two directions. The pages mirror each
 * other, with their own source box, target box and buttons, while the dialog and the file-box
 * helper exist once for the whole form.
 */
#pragma once
// The cam data conversion: one tab per direction, each with its source and target boxes.
#include <string>

#include "office/desk/CamData.h"
#include "office/desk/DeskFrame.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03::desk {

class FrmCamDataConvert : public kv::forms::FormOf<FrmCamDataConvert> {
 public:
  // Must stay ahead of the controls below: members are built in declaration order, and those
  // controls take this strip and a page number, 1 or 2, as their parent.
  kv::forms::TabStrip SSTab1{this, "SSTab1"};
  kv::forms::Label LblSurS2D{{SSTab1, 1}, "LblSurS2D"};
  kv::forms::TextBox TxtSurS2D{{SSTab1, 1}, "TxtSurS2D"};
  kv::forms::Label LblDesS2D{{SSTab1, 1}, "LblDesS2D"};
  kv::forms::TextBox TxtDesS2D{{SSTab1, 1}, "TxtDesS2D"};
  kv::forms::CommandButton CmdActS2D{{SSTab1, 1}, "CmdActS2D"};
  kv::forms::CommandButton CmdExitS2D{{SSTab1, 1}, "CmdExitS2D"};
  kv::forms::Label LblSurD2S{{SSTab1, 2}, "LblSurD2S"};
  kv::forms::TextBox TxtSurD2S{{SSTab1, 2}, "TxtSurD2S"};
  kv::forms::Label LblDesD2S{{SSTab1, 2}, "LblDesD2S"};
  kv::forms::TextBox TxtDesD2S{{SSTab1, 2}, "TxtDesD2S"};
  kv::forms::CommandButton CmdActD2S{{SSTab1, 2}, "CmdActD2S"};
  kv::forms::CommandButton CmdExitD2S{{SSTab1, 2}, "CmdExitD2S"};
  kv::forms::CommonDialog ComDlg1;

  FrmCamDataConvert();

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void Convert(CamDirection direction, const std::string& source, const std::string& target);
  FileBoxes boxes_;
};

}  // namespace KvCADLib03::desk
