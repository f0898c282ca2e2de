/*
 * Wires, fills and checks the symbol dialogs. Constructors connect the buttons, Design sets
 * captions and tab order, and Form_Activate puts the choices back to their defaults. An accepted
 * form is only hidden, so the command can still read its controls and unloads it afterwards.
 */
#include "drafting/drawtools/SymbolDialogs.h"

#include <utility>

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;

// ---- LetterDialog

LetterDialog::LetterDialog(std::string name, std::string caption, std::string letterLabel)
    : Form(std::move(name)), caption_(std::move(caption)), letterLabel_(std::move(letterLabel)) {
  // The handlers capture `this`, so a form must stay at its address as long as its buttons can be
  // clicked.
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void LetterDialog::Design() {
  SetCaption(caption_);
  Label1.SetCaption(letterLabel_);
  Label2.SetCaption("字高");
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&CboSym, &CboTxtSize, &CmdOK, &CmdCancel});
}

void LetterDialog::Form_Activate() {
  // The list is emptied first, or a second activation would add the same entries again. Each
  // activation also drops the earlier choice and returns to "A" and height 5.
  CboSym.Clear();
  for (const char* s : {"A", "B", "C", "D"}) CboSym.AddItem(s);
  CboSym.SetListIndex(0);
  CboTxtSize.Clear();
  for (const char* s : {"3.5", "5"}) CboTxtSize.AddItem(s);
  CboTxtSize.SetListIndex(1);
}

void LetterDialog::CmdOK_Click() {
  const std::string& h = CboTxtSize.Text();
  // IsNumeric comes first because CDbl raises an error on other text. Zero and negative heights
  // are refused as well, and the dialog stays open with the focus on the field.
  if (!vb::IsNumeric(h) || !(vb::CDbl(h) > 0)) {
    Feedback("字高输入有误！");
    CboTxtSize.SetFocus();
    return;
  }
  Lib02().AcceptAndHide(*this);
}

FrmHatchSym& FrmHatchSym::Instance() {
  // Built on the first call and kept until the program ends, so every caller gets the same form.
  static FrmHatchSym form;
  return form;
}

FrmOrientSym& FrmOrientSym::Instance() {
  static FrmOrientSym form;
  return form;
}

// ---- FrmBenchMark

FrmBenchMark::FrmBenchMark() : FormOf("FrmBenchMark") {
  CmdOK.Click = [this] { Lib02().AcceptAndHide(*this); };
}

void FrmBenchMark::Design() {
  SetCaption("绘制基准符号");
  Label1.SetCaption("基准符号");
  OptA.SetCaption("类型A");
  OptB.SetCaption("类型B");
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  SetTabOrder({&CboSym, &OptA, &OptB, &CmdOK});
}

void FrmBenchMark::Form_Activate() {
  CboSym.Clear();
  for (const char* s : {"A", "B", "C"}) CboSym.AddItem(s);
  CboSym.SetListIndex(0);
  OptA.SetValue(true);
}

// ---- FrmChamfer

FrmChamfer::FrmChamfer() : FormOf("FrmChamfer") {
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmChamfer::Design() {
  SetCaption("标注倒角");
  Label1.SetCaption("标注文本");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  SetTabOrder({&CboChamfer, &CmdAct});
}

void FrmChamfer::Form_Activate() {
  CboChamfer.Clear();
  // These notes end in the sign that ChamferNote replaces with "%%d".
  for (const char* s : {"1x45°", "2x45°", "5x45°"}) CboChamfer.AddItem(s);
  CboChamfer.SetListIndex(0);
}

void FrmChamfer::CmdAct_Click() {
  // Trimming serves the test alone; the text keeps its blanks.
  if (vb::Trim(CboChamfer.Text()).empty()) {
    Feedback("标注文本不能为空！");
    CboChamfer.SetFocus();
    return;
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02::drawtools
