/*
 * Exposes the controls as public members, grouped by layout, so that a command can read the
 * entries once the dialog is accepted. FitLayout tells which of the four groups counts; boxes in
 * the others may still hold earlier text. Design sets the captions and tab order, and
 * Form_Activate picks the starting options.
 */
#pragma once
// The fit dialog: four layouts of codes and deviations stacked over a bar, and the angle.
// It stays loaded after OK, so what was typed is there again on the next run.
#include <cstdint>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

// The layout chosen in FrmAsmTol, 1 to 4; library-wide.
extern int16_t FitLayout;

// Members are built in declaration order and each control is handed its parent, so a frame must be
// declared above the controls it contains.
class FrmAsmTol : public kv::forms::FormOf<FrmAsmTol> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::Frame Frame5{this, "Frame5"};
  // The angle options sit in Frame5, apart from Opt1 to Opt4, so an angle and a layout can be
  // selected together.
  kv::forms::OptionButton Opt0{Frame5, "Opt0"};
  kv::forms::Label Label14{Frame5, "Label14"};
  kv::forms::OptionButton Opt90{Frame5, "Opt90"};
  kv::forms::Label Label15{Frame5, "Label15"};

  kv::forms::OptionButton Opt1{this, "Opt1"};
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label2{Frame1, "Label2"};
  kv::forms::TextBox TxtUDh1{Frame1, "TxtUDh1"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::TextBox TxtLDh1{Frame1, "TxtLDh1"};

  // Layout 2: a code for the upper zone, then the upper and lower deviations of the lower zone.
  kv::forms::OptionButton Opt2{this, "Opt2"};
  kv::forms::Frame Frame2{this, "Frame2"};
  kv::forms::Label Label4{Frame2, "Label4"};
  kv::forms::TextBox TxtUDh2{Frame2, "TxtUDh2"};
  kv::forms::Label Label5{Frame2, "Label5"};
  kv::forms::TextBox TxtXSC2{Frame2, "TxtXSC2"};
  kv::forms::Label Label6{Frame2, "Label6"};
  kv::forms::TextBox TxtXXC2{Frame2, "TxtXXC2"};

  // Layout 3 is the reverse, with deviations above and a code below.
  kv::forms::OptionButton Opt3{this, "Opt3"};
  kv::forms::Frame Frame3{this, "Frame3"};
  kv::forms::Label Label7{Frame3, "Label7"};
  kv::forms::TextBox TxtSSC3{Frame3, "TxtSSC3"};
  kv::forms::Label Label8{Frame3, "Label8"};
  kv::forms::TextBox TxtSXC3{Frame3, "TxtSXC3"};
  kv::forms::Label Label9{Frame3, "Label9"};
  kv::forms::TextBox TxtXDH3{Frame3, "TxtXDH3"};

  // Layout 4: no codes, but a pair of deviations for each zone.
  kv::forms::OptionButton Opt4{this, "Opt4"};
  kv::forms::Frame Frame4{this, "Frame4"};
  kv::forms::Label Label10{Frame4, "Label10"};
  kv::forms::TextBox TxtSSC4{Frame4, "TxtSSC4"};
  kv::forms::Label Label11{Frame4, "Label11"};
  kv::forms::TextBox TxtSXC4{Frame4, "TxtSXC4"};
  kv::forms::Label Label12{Frame4, "Label12"};
  kv::forms::TextBox TxtXSC4{Frame4, "TxtXSC4"};
  kv::forms::Label Label13{Frame4, "Label13"};
  kv::forms::TextBox TxtXXC4{Frame4, "TxtXXC4"};

  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmAsmTol();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  // Expects 1 to 4; another value would still be stored in FitLayout and would disable all four
  // frames.
  void ChooseLayout(int16_t layout);
};

}  // namespace KvCADLib02::drawtools
