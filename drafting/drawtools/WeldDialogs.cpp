/*
 * Connects the weld commands' two dialogs to their buttons and sets their captions, tab order and
 * starting choices. Weld and DrawWeld show a form, and read its controls once it closes, so
 * accepting must leave the form loaded; the command unloads it after use. The kind options of the
 * first form decide which size box and supplementary symbols are usable. The second form checks
 * its size text before it accepts, because DrawWeld converts that text to a number.
 */
#include "drafting/drawtools/WeldDialogs.h"

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;

// ---- FrmWeld

FrmWeld::FrmWeld() : FormOf("FrmWeld") {
  OptJh.Click = [this] { KindChosen(true, false); };
  for (kv::forms::OptionButton* o : {&OptDh, &OptSh}) o->Click = [this] { KindChosen(false, true); };
  // Weld takes no size text for these four kinds, so both boxes are disabled.
  for (kv::forms::OptionButton* o : {&OptDvh, &OptLbh, &OptIxh, &OptVxh})
    o->Click = [this] { KindChosen(false, false); };
  CmdAct.Click = [this] { Lib02().AcceptAndHide(*this); };
  // Cancel only hides: the choices stay for the next run.
  CmdCancel.Click = [this] {
    Lib02().DlgOK = false;
    Hide();
  };
}

void FrmWeld::Design() {
  SetCaption("绘制焊接符号");
  Frame1.SetCaption("基本焊接符号");
  FrameFZ.SetCaption("辅助焊接符号");
  Label1.SetCaption("角焊缝高");
  Label2.SetCaption("焊缝直径");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&OptJh, &OptDh, &OptDvh, &OptLbh, &OptIxh, &OptVxh, &OptSh, &OptSbh, &OptYh,
               &TxtHeight, &TxtDia, &CmdAct, &CmdCancel});
  // The first of the group in the tab order takes the focus, and with it the choice.
  OptJh.SetValue(true);
}

void FrmWeld::KindChosen(bool fillet, bool diameter) {
  FrameFZ.SetEnabled(fillet);
  TxtHeight.SetEnabled(fillet);
  TxtDia.SetEnabled(diameter);
  // Returning to the fillet weld therefore starts without a supplementary symbol. Typed sizes
  // stay, and Weld reads just the box that belongs to the chosen kind.
  if (!fillet) {
    OptSbh.SetValue(false);
    OptYh.SetValue(false);
  }
}

// ---- FrmWeldDrawing

FrmWeldDrawing::FrmWeldDrawing() : FormOf("FrmWeldDrawing") {
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmWeldDrawing::Design() {
  SetCaption("绘制焊接符号");
  Label1.SetCaption("方位");
  Label2.SetCaption("大小");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&OptLB, &OptRB, &OptLT, &OptRT, &TxtSize, &CmdAct, &CmdCancel});
}

// Activation puts back size 5 and the left-bottom corner, whatever was chosen before.
void FrmWeldDrawing::Form_Activate() {
  TxtSize.SetText("5");
  OptLB.SetValue(true);
}

void FrmWeldDrawing::CmdAct_Click() {
  if (TxtSize.Text().empty()) {
    Feedback("符号大小不能为空！");
    return;
  }
  // The refused text stays in the box to be corrected, and the form stays open.
  if (!vb::IsNumeric(TxtSize.Text())) {
    Feedback("符号大小输入有误！");
    TxtSize.SetFocus();
    return;
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02::drawtools
