/*
 * Declares the three forms of the wizard and the function that starts it. The first form gathers
 * the inputs, the second is where selection and calculation happen, and the third shows the
 * outcome. Designs pass between them through a shared record; only the chart page keeps extra
 * state, the pulley pair chosen but not yet calculated. Page 1 has to call Prepare on the chart
 * page before switching to it.
 */
#pragma once
// The V-belt wizard: the working conditions, the chart page that chooses type, diameters and
// centre distance and calculates, and the results.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03::desk {

// Runs one design from page 1 with its defaults on the module's open connection.
void RunBeltWizard();

// Collects machine type, daily hours, load type, power, input speed and ratio. The three option
// groups together select one service factor.
class FrmPulleyMain : public kv::forms::FormOf<FrmPulleyMain> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  // Each group of options has its own frame, so a choice in one does not clear the others.
  kv::forms::Frame FrameGZ{Frame1, "FrameGZ"};
  kv::forms::OptionButton OptLight{FrameGZ, "OptLight"};
  kv::forms::OptionButton OptHeavy{FrameGZ, "OptHeavy"};
  kv::forms::Frame FrameHours{Frame1, "FrameHours"};
  kv::forms::OptionButton Opt10{FrameHours, "Opt10"};
  kv::forms::OptionButton Opt1016{FrameHours, "Opt1016"};
  kv::forms::OptionButton Opt16{FrameHours, "Opt16"};
  kv::forms::Frame FrameZH{Frame1, "FrameZH"};
  kv::forms::OptionButton OptW{FrameZH, "OptW"};
  kv::forms::OptionButton OptX{FrameZH, "OptX"};
  kv::forms::OptionButton OptJ{FrameZH, "OptJ"};
  kv::forms::OptionButton OptC{FrameZH, "OptC"};
  kv::forms::Label LblPower{Frame1, "LblPower"};
  kv::forms::TextBox TxtPower{Frame1, "TxtPower"};
  kv::forms::Label LblPowerUnit{Frame1, "LblPowerUnit"};
  kv::forms::Label LblSpeedD{Frame1, "LblSpeedD"};
  kv::forms::TextBox TxtSpeedD{Frame1, "TxtSpeedD"};
  kv::forms::Label LblRatio{Frame1, "LblRatio"};
  kv::forms::TextBox TxtRatio{Frame1, "TxtRatio"};
  kv::forms::CommandButton CmdDown{this, "CmdDown"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmPulleyMain();

 protected:
  void Design() override;

 private:
  void CmdDown_Click();
};

// The lists are linked: a tab sets the belt types, a type sets the small diameters, and a diameter
// sets the large pulley and the proposed centre distance.
class FrmPulleyImg : public kv::forms::FormOf<FrmPulleyImg> {
 public:
  // Also selects the belt family: page 1 for ordinary belts, page 2 for narrow ones. It is
  // declared first because the two images take it as parent.
  kv::forms::TabStrip SSTab1{this, "SSTab1"};
  kv::forms::Image Image1{{SSTab1, 1}, "Image1"};
  kv::forms::Image Image2{{SSTab1, 2}, "Image2"};
  kv::forms::Label LblPca{this, "LblPca"};
  kv::forms::TextBox TxtPca{this, "TxtPca"};
  kv::forms::Label LblPcaUnit{this, "LblPcaUnit"};
  kv::forms::Label LblKind{this, "LblKind"};
  kv::forms::ComboBox CboKind{this, "CboKind"};
  kv::forms::Label LblSmallDia{this, "LblSmallDia"};
  kv::forms::ComboBox CboSmallDia{this, "CboSmallDia"};
  kv::forms::Label LblZXJ{this, "LblZXJ"};
  // Read-only proposed range for the centre distance, recalculated with each successful pulley
  // choice.
  kv::forms::TextBox TxtFW{this, "TxtFW"};
  // Centre distance typed by the user in millimetres. It must be positive, but the proposed range
  // is not enforced.
  kv::forms::TextBox TxtZXJ{this, "TxtZXJ"};
  kv::forms::CommandButton CmdUp{this, "CmdUp"};
  kv::forms::CommandButton CmdDesign{this, "CmdDesign"};
  // Enabled by a successful calculation and disabled again by Prepare.
  kv::forms::CommandButton CmdDisplay{this, "CmdDisplay"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};

  FrmPulleyImg();
  // Before the page shows after page 1: the lists at the first showing of a run, else the
  // large pulley again for the ratio typed now; results are out of date until 计算.
  void Prepare();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;

 private:
  // Replaces the type list with narrow or ordinary belts and selects the first, which sets off the
  // two steps below.
  void FillKinds(bool narrow);
  // Refills the small diameters for the selected type; the pair is invalid until one of them has
  // led to a large pulley.
  void FillDiameters();
  // Does nothing when no small diameter is selected.
  void ChooseLargePulley();
  void CmdDesign_Click();

  // The pulley pair of the chosen small diameter; not valid after a failed choice.
  double d1_ = 0, d2_ = 0;
  // Has to be tested before d1_ and d2_ are used, since a failed choice does not clear them.
  bool pairValid_ = false;
  // Why there is no valid pair, kept so that the calculate button can repeat the message given
  // when the choice failed.
  std::string pairProblem_;
};

// Read-only results with a design check and a text file export. It fills itself on activation, so
// the caller only has to show it.
class FrmPulleyDisplay : public kv::forms::FormOf<FrmPulleyDisplay> {
 public:
  kv::forms::Label LblKa{this, "LblKa"};
  kv::forms::TextBox TxtKa{this, "TxtKa"};
  kv::forms::Label LblZXJ{this, "LblZXJ"};
  kv::forms::TextBox TxtZXJ{this, "TxtZXJ"};
  kv::forms::Label LblZXJUnit{this, "LblZXJUnit"};
  kv::forms::Label LblPca{this, "LblPca"};
  kv::forms::TextBox TxtPca{this, "TxtPca"};
  kv::forms::Label LblPcaUnit{this, "LblPcaUnit"};
  kv::forms::Label LblAng{this, "LblAng"};
  kv::forms::TextBox TxtAng{this, "TxtAng"};
  kv::forms::Label LblAngUnit{this, "LblAngUnit"};
  kv::forms::Label LblPulleyKind{this, "LblPulleyKind"};
  kv::forms::TextBox TxtPulleyKind{this, "TxtPulleyKind"};
  kv::forms::Label LblSpeed{this, "LblSpeed"};
  kv::forms::TextBox TxtSpeed{this, "TxtSpeed"};
  kv::forms::Label LblSpeedUnit{this, "LblSpeedUnit"};
  kv::forms::Label LblSDia{this, "LblSDia"};
  kv::forms::TextBox TxtSDia{this, "TxtSDia"};
  kv::forms::Label LblSDiaUnit{this, "LblSDiaUnit"};
  kv::forms::Label LblRatio{this, "LblRatio"};
  // The ratio of the chosen standard pulleys, not the one typed on page 1.
  kv::forms::TextBox TxtRatio{this, "TxtRatio"};
  kv::forms::Label LblBDia{this, "LblBDia"};
  kv::forms::TextBox TxtBDia{this, "TxtBDia"};
  kv::forms::Label LblBDiaUnit{this, "LblBDiaUnit"};
  kv::forms::Label LblZ{this, "LblZ"};
  kv::forms::TextBox TxtZ{this, "TxtZ"};
  kv::forms::Label LblF0{this, "LblF0"};
  kv::forms::TextBox TxtF0{this, "TxtF0"};
  kv::forms::Label LblF0Unit{this, "LblF0Unit"};
  kv::forms::Label LblLd{this, "LblLd"};
  kv::forms::TextBox TxtLd{this, "TxtLd"};
  kv::forms::Label LblLdUnit{this, "LblLdUnit"};
  kv::forms::Label LblQ{this, "LblQ"};
  kv::forms::TextBox TxtQ{this, "TxtQ"};
  kv::forms::Label LblQUnit{this, "LblQUnit"};
  kv::forms::CommandButton CmdFX{this, "CmdFX"};
  kv::forms::CommandButton CmdFile{this, "CmdFile"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};
  kv::forms::CommonDialog ComDlg;

  FrmPulleyDisplay();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdFX_Click();
  void CmdFile_Click();
};

}  // namespace KvCADLib03::desk
