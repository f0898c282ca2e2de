/*
 * Declares the forms of the wizard and the single function that starts it. Controls are public
 * members, so one form can act on another through its Instance(), as the earlier pages do to
 * withdraw outdated results. Each form sets captions and defaults in Design and wires its buttons
 * in its constructor. No form holds calculation state of its own; the values live in a shared
 * design record, and the text boxes are just its input and output.
 */
#pragma once
// The roller-chain wizard: three pages, the results and the static check. The command runs the
// pages one after another (each modal, hidden when left), so going back and forth keeps what
// was typed; a run ends with every page unloaded.
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

namespace KvCADLib03::desk {

// Runs one design from page 1 with its defaults on the module's open connection.
void RunChainWizard();

// Working conditions: drive type, load type, power, ratio and layout. Its values become the
// service factor and the corrected power on which the later pages depend.
class FrmChainInit : public kv::forms::FormOf<FrmChainInit> {
 public:
  // Parents are declared before their children throughout these classes, because a control takes
  // its parent by reference while members are built in declaration order.
  kv::forms::Frame Frame1{this, "Frame1"};
  // A separate frame for the drive type and another for the load type keep the two sets of option
  // buttons independent.
  kv::forms::Frame FrameDL{Frame1, "FrameDL"};
  kv::forms::OptionButton OptLRYD{FrameDL, "OptLRYD"};
  kv::forms::OptionButton OptDDQL{FrameDL, "OptDDQL"};
  kv::forms::OptionButton OptLRJX{FrameDL, "OptLRJX"};
  kv::forms::Frame FrameZH{Frame1, "FrameZH"};
  kv::forms::OptionButton OptW{FrameZH, "OptW"};
  kv::forms::OptionButton OptZ{FrameZH, "OptZ"};
  kv::forms::OptionButton OptY{FrameZH, "OptY"};
  kv::forms::Label LblPower{Frame1, "LblPower"};
  kv::forms::TextBox TxtPower{Frame1, "TxtPower"};
  kv::forms::Label LblPowerUnit{Frame1, "LblPowerUnit"};
  kv::forms::Label LblRatio{Frame1, "LblRatio"};
  kv::forms::TextBox TxtRatio{Frame1, "TxtRatio"};
  kv::forms::Label LblFS{Frame1, "LblFS"};
  kv::forms::ComboBox CboFS{Frame1, "CboFS"};
  kv::forms::CommandButton CmdDown{this, "CmdDown"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmChainInit();

 protected:
  void Design() override;

 private:
  void CmdDown_Click();
};

// Chooses tooth count, number of rows, initial centre distance and the side of the power curve,
// then works out the link count and the power the chain must be rated for.
class FrmChainCond : public kv::forms::FormOf<FrmChainCond> {
 public:
  kv::forms::Label LblSmallNum{this, "LblSmallNum"};
  kv::forms::ComboBox CboSmallNum{this, "CboSmallNum"};
  kv::forms::Label LblN{this, "LblN"};
  // The number of chain rows, despite its resemblance to TxtN, which holds the centre distance.
  kv::forms::ComboBox CboN{this, "CboN"};
  kv::forms::Label LblZXJ{this, "LblZXJ"};
  // Initial centre distance counted in chain pitches, not millimetres. It has to be a positive
  // number; the range shown in TxtHint is advice and is not checked here.
  kv::forms::TextBox TxtN{this, "TxtN"};
  kv::forms::Label LblNUnit{this, "LblNUnit"};
  kv::forms::TextBox TxtHint{this, "TxtHint"};
  kv::forms::Label LblOrient{this, "LblOrient"};
  kv::forms::ComboBox CboOrient{this, "CboOrient"};
  kv::forms::CommandButton CmdUp{this, "CmdUp"};
  kv::forms::CommandButton CmdDown{this, "CmdDown"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmChainCond();

 protected:
  void Design() override;

 private:
  void CmdDown_Click();
};

// Shows the rating chart from which the user picks a chain, and completes the calculation from
// that choice and the small wheel's speed.
class FrmChainImg : public kv::forms::FormOf<FrmChainImg> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Image Image1{Frame1, "Image1"};
  kv::forms::Label LblSpeed{this, "LblSpeed"};
  kv::forms::TextBox TxtSpeed{this, "TxtSpeed"};
  kv::forms::Label LblSpeedUnit{this, "LblSpeedUnit"};
  kv::forms::Label LblPca{this, "LblPca"};
  // Shows the required power P0 from page 2, not the corrected power Pca that its name suggests.
  kv::forms::TextBox TxtPca{this, "TxtPca"};
  kv::forms::Label LblPcaUnit{this, "LblPcaUnit"};
  kv::forms::Label LblKind{this, "LblKind"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::CommandButton CmdUp{this, "CmdUp"};
  kv::forms::CommandButton CmdDown{this, "CmdDown"};
  // Disabled until a calculation succeeds, and disabled again by pages 1 and 2 when they accept
  // new inputs.
  kv::forms::CommandButton CmdDisplay{this, "CmdDisplay"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmChainImg();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdDown_Click();
};

// Read-only view of the finished design, opened modally from page 3, with a check and a text file
// export.
class FrmChainDisplay : public kv::forms::FormOf<FrmChainDisplay> {
 public:
  kv::forms::Label LblKa{this, "LblKa"};
  kv::forms::TextBox TxtKa{this, "TxtKa"};
  kv::forms::Label LblZXJ{this, "LblZXJ"};
  kv::forms::TextBox TxtZXJ{this, "TxtZXJ"};
  kv::forms::Label LblZXJUnit{this, "LblZXJUnit"};
  kv::forms::Label LblP0{this, "LblP0"};
  kv::forms::TextBox TxtP0{this, "TxtP0"};
  kv::forms::Label LblP0Unit{this, "LblP0Unit"};
  kv::forms::Label LblLp{this, "LblLp"};
  kv::forms::TextBox TxtLp{this, "TxtLp"};
  kv::forms::Label LblChainKind{this, "LblChainKind"};
  kv::forms::TextBox TxtChainKind{this, "TxtChainKind"};
  kv::forms::Label LblSpeed{this, "LblSpeed"};
  kv::forms::TextBox TxtSpeed{this, "TxtSpeed"};
  kv::forms::Label LblSpeedUnit{this, "LblSpeedUnit"};
  kv::forms::Label LblSNum{this, "LblSNum"};
  kv::forms::TextBox TxtSNum{this, "TxtSNum"};
  kv::forms::Label LblRatio{this, "LblRatio"};
  kv::forms::TextBox TxtRatio{this, "TxtRatio"};
  kv::forms::Label LblBNum{this, "LblBNum"};
  // Calculated from the small wheel's teeth and the ratio when the boxes are filled.
  kv::forms::TextBox TxtBNum{this, "TxtBNum"};
  kv::forms::Label LblZ{this, "LblZ"};
  kv::forms::TextBox TxtZ{this, "TxtZ"};
  kv::forms::Label LblP{this, "LblP"};
  kv::forms::TextBox TxtP{this, "TxtP"};
  kv::forms::Label LblPUnit{this, "LblPUnit"};
  kv::forms::Label LblL{this, "LblL"};
  kv::forms::TextBox TxtL{this, "TxtL"};
  kv::forms::Label LblLUnit{this, "LblLUnit"};
  kv::forms::Label LblQ{this, "LblQ"};
  kv::forms::TextBox TxtQ{this, "TxtQ"};
  kv::forms::Label LblQUnit{this, "LblQUnit"};
  kv::forms::CommandButton CmdFX{this, "CmdFX"};
  kv::forms::CommandButton CmdFile{this, "CmdFile"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};
  kv::forms::CommonDialog ComDlg;

  FrmChainDisplay();
  // The boxes from the design record.
  void Fill();

 protected:
  void Design() override;

 private:
  void CmdFX_Click();
  void CmdFile_Click();
};

// Static strength check for slow chains, opened from the results form. It takes sag data from the
// user and the remaining values from the design record and the chain table.
class FrmChainLowSpeed : public kv::forms::FormOf<FrmChainLowSpeed> {
 public:
  kv::forms::Image Image1{this, "Image1"};
  kv::forms::Label LblF{this, "LblF"};
  kv::forms::TextBox TxtF{this, "TxtF"};
  kv::forms::Label LblFUnit{this, "LblFUnit"};
  kv::forms::Label LblFA{this, "LblFA"};
  // Read-only f/a, a help for reading the chart in Image1. The check itself does not use it.
  kv::forms::TextBox TxtFA{this, "TxtFA"};
  kv::forms::Label LblFAUnit{this, "LblFAUnit"};
  kv::forms::Label LblAlfa{this, "LblAlfa"};
  kv::forms::TextBox TxtAlfa{this, "TxtAlfa"};
  kv::forms::Label LblAlfaUnit{this, "LblAlfaUnit"};
  kv::forms::Label LblKf{this, "LblKf"};
  // Sag factor the user reads off the chart and types in; it goes into the safety factor.
  kv::forms::TextBox TxtKf{this, "TxtKf"};
  kv::forms::CommandButton CmdFX{this, "CmdFX"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};

  FrmChainLowSpeed();

 protected:
  void Design() override;

 private:
  void CmdFX_Click();
};

}  // namespace KvCADLib03::desk
