#pragma once
// The dialogs of the rings: the size lists of the circlips and washers, and the series, size
// and hatch choice of the shoulder rings.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "smallparts/FrmSizeList.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG(FrmGB8931)
KV_SIZE_LIST_DIALOG(FrmGB8941)
KV_SIZE_LIST_DIALOG(FrmGB971)
KV_SIZE_LIST_DIALOG(FrmGB93)

// The series texts of FrmGB886, in list order, and the letter each stands for ("L", "M",
// "H"); any other text is the heavy series.
std::string SeriesLetter(const std::string& seriesText);

class FrmGB886 final : public kv::forms::FormOf<FrmGB886> {
 public:
  FrmGB886();

  kv::forms::Label Label1;
  kv::forms::ComboBox CboKind;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboDia;
  kv::forms::OptionButton OptA;
  kv::forms::Image Image1;
  kv::forms::OptionButton OptB;
  kv::forms::Image Image2;
  kv::forms::CommandButton CmdOK;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CboKind_Click();
  void CmdOK_Click();
};

}  // namespace KvCADLib01
