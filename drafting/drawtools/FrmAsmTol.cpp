/*
 * Collects the codes or deviations of a fit in one of four layouts. Choosing a layout records its
 * number in FitLayout, which the whole library shares, and leaves just the matching frame enabled.
 * Key handlers adjust the case of a code's first letter as it is typed. OK and Cancel are both
 * passed on to Lib02.
 */
#include "drafting/drawtools/FrmAsmTol.h"

#include "drafting/bom/Lib02.h"

namespace KvCADLib02::drawtools {

// Starts at 1, the same layout that Form_Activate selects.
int16_t FitLayout = 1;

namespace {
// The first letter typed into an empty code box takes the case of its zone: capital for the
// upper zone (the hole), small for the lower one (the shaft).
void UpperFirst(const kv::forms::TextBox& box, int& key) {
  // key is a reference, so the change reaches the box: 'h' (104) becomes 'H' (72). Once the box
  // holds text, later letters keep the case they were typed in.
  if (box.Text().empty() && key >= 'a' && key <= 'z') key -= 32;
}
void LowerFirst(const kv::forms::TextBox& box, int& key) {
  if (box.Text().empty() && key >= 'A' && key <= 'Z') key += 32;
}
}  // namespace

FrmAsmTol::FrmAsmTol() : FormOf("FrmAsmTol") {
  Opt1.Click = [this] { ChooseLayout(1); };
  Opt2.Click = [this] { ChooseLayout(2); };
  Opt3.Click = [this] { ChooseLayout(3); };
  Opt4.Click = [this] { ChooseLayout(4); };
  TxtUDh1.KeyPress = [this](int& key) { UpperFirst(TxtUDh1, key); };
  TxtUDh2.KeyPress = [this](int& key) { UpperFirst(TxtUDh2, key); };
  TxtLDh1.KeyPress = [this](int& key) { LowerFirst(TxtLDh1, key); };
  TxtXDH3.KeyPress = [this](int& key) { LowerFirst(TxtXDH3, key); };
  CmdAct.Click = [this] { Lib02().AcceptAndHide(*this); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmAsmTol::Design() {
  SetCaption("配合尺寸公差标注");
  Label1.SetCaption("配合尺寸公差标注");
  Frame5.SetCaption("角度");
  Label14.SetCaption("0°");
  Label15.SetCaption("90°");
  Opt1.SetCaption("类型1");
  Frame1.SetCaption("上下公差均为字符公差带代码");
  Label2.SetCaption("上公差带代号");
  Label3.SetCaption("下公差带代号");
  Opt2.SetCaption("类型2");
  Frame2.SetCaption("上差为代号，下差为数值");
  Label4.SetCaption("上公差带代号");
  Label5.SetCaption("下公差带上差");
  Label6.SetCaption("下公差带下差");
  Opt3.SetCaption("类型3");
  Frame3.SetCaption("上差为数值，下差为代号");
  Label7.SetCaption("上公差带上差");
  Label8.SetCaption("上公差带下差");
  Label9.SetCaption("下公差带代号");
  Opt4.SetCaption("类型4");
  Frame4.SetCaption("上下差均为数值");
  Label10.SetCaption("上公差带上差");
  Label11.SetCaption("上公差带下差");
  Label12.SetCaption("下公差带上差");
  Label13.SetCaption("下公差带下差");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&Opt1, &TxtUDh1, &TxtLDh1, &Opt2, &TxtUDh2, &TxtXSC2, &TxtXXC2, &Opt3,
               &TxtSSC3, &TxtSXC3, &TxtXDH3, &Opt4, &TxtSSC4, &TxtSXC4, &TxtXSC4, &TxtXXC4,
               &Opt0, &Opt90, &CmdAct, &CmdCancel});
}

// Activation puts the options back to layout 1 and 0° but leaves the text boxes alone.
void FrmAsmTol::Form_Activate() {
  Opt1.SetValue(true);
  Opt0.SetValue(true);
}

void FrmAsmTol::ChooseLayout(int16_t layout) {
  FitLayout = layout;
  kv::forms::Frame* frames[] = {&Frame1, &Frame2, &Frame3, &Frame4};
  // Frames count from 0 and layouts from 1: layout 3 enables frames[2], which is Frame3, and
  // disables the other three.
  for (int16_t i = 0; i < 4; ++i) frames[i]->SetEnabled(i + 1 == layout);
}

}  // namespace KvCADLib02::drawtools
