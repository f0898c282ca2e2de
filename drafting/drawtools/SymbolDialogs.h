/*
 * Commands show a form, then read its public controls directly, so renaming a control also touches
 * the commands. LetterDialog holds all behaviour of the two letter forms, which differ only in
 * name and captions, while the other two build on FormOf.
 */
#pragma once
// The small dialogs of the symbol commands: section and view letters, the datum symbol and
// the chamfer note.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

// A letter and its text height (section cut, view direction).
class LetterDialog : public kv::forms::Form {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboSym{this, "CboSym"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboTxtSize{this, "CboTxtSize"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

 protected:
  // Protected, so that a letter form is created only through a derived class with its own texts.
  LetterDialog(std::string name, std::string caption, std::string letterLabel);
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdOK_Click();
  // Kept from construction because Design needs them later.
  std::string caption_, letterLabel_;
};

// A class of its own, since AskLetter picks the dialog by type and calls its Instance().
class FrmHatchSym : public LetterDialog {
 public:
  static FrmHatchSym& Instance();

 private:
  FrmHatchSym() : LetterDialog("FrmHatchSym", "绘制剖面符号", "剖面符号") {}
};

class FrmOrientSym : public LetterDialog {
 public:
  static FrmOrientSym& Instance();

 private:
  FrmOrientSym() : LetterDialog("FrmOrientSym", "绘制向视符号", "向视符号") {}
};

class FrmBenchMark : public kv::forms::FormOf<FrmBenchMark> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboSym{this, "CboSym"};
  kv::forms::OptionButton OptA{this, "OptA"};
  kv::forms::OptionButton OptB{this, "OptB"};
  kv::forms::Image Image1{this, "Image1"};
  kv::forms::Image Image2{this, "Image2"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};

  FrmBenchMark();

 protected:
  void Design() override;
  void Form_Activate() override;
};

class FrmChamfer : public kv::forms::FormOf<FrmChamfer> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::ComboBox CboChamfer{this, "CboChamfer"};
  // The one button of this form; its handler accepts only a note that is not blank.
  kv::forms::CommandButton CmdAct{this, "CmdAct"};

  FrmChamfer();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAct_Click();
};

}  // namespace KvCADLib02::drawtools
