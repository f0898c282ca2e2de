/*
 * Takes tolerances either as a zone code or as two deviations, and tests the entries before they
 * are used. The option buttons switch which frame is enabled, and OK runs the tests in turn. A
 * refusal shows a message and leaves the dialog open; once the tests pass, Lib02 accepts and hides
 * it.
 */
#include "drafting/drawtools/FrmAddTol.h"

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;

namespace {
// IsNumeric runs first so that CDbl is not given text it cannot convert; 0 is refused, 0.7 passes.
bool IsPositiveNumber(const std::string& s) { return vb::IsNumeric(s) && vb::CDbl(s) > 0; }
}  // namespace

FrmAddTol::FrmAddTol() : FormOf("FrmAddTol") {
  OptCode.Click = [this] { SelectMode(true); };
  OptData.Click = [this] { SelectMode(false); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmAddTol::Design() {
  SetCaption("标注公差");
  OptCode.SetCaption("公差带输入");
  OptData.SetCaption("数据输入");
  FrameCode.SetCaption("公差带输入");
  Label4.SetCaption("代号");
  FrameData.SetCaption("数据输入");
  Label1.SetCaption("上公差");
  TxtTP.SetText("0");
  Label2.SetCaption("下公差");
  TxtTM.SetText("0");
  Label3.SetCaption("字高比例");
  TxtScale.SetText("0.7");
  CmdOK.SetCaption("选择尺寸");
  CmdOK.SetDefault(true);
  SetTabOrder({&OptCode, &OptData, &TxtCode, &TxtTP, &TxtTM, &TxtScale, &CmdOK});
}

void FrmAddTol::Form_Activate() {
  // Selected before the focus is set, since its Click enables the frame that holds TxtTP.
  OptData.SetValue(true);
  TxtTP.SetFocus();
}

void FrmAddTol::SelectMode(bool byCode) {
  FrameCode.SetEnabled(byCode);
  FrameData.SetEnabled(!byCode);
}

void FrmAddTol::CmdOK_Click() {
  auto refuse = [](const char* text, kv::forms::Control& focus) {
    Feedback(text);
    if (focus.IsUsable()) focus.SetFocus();
  };
  // Applies in code mode too, where the 0 set in Design satisfies it.
  if (TxtTP.Text().empty() || TxtTM.Text().empty()) {
    refuse("上公差及下公差都不能为空！", TxtTP);
    return;
  }
  // Whatever the command would fail on later is refused here, with the box to mend.
  if (!IsPositiveNumber(TxtScale.Text())) {
    refuse("输入数值有误，请重新输入！", TxtScale);
    return;
  }
  // Deviations may be zero or negative, so they need only be numbers, with spaces around them
  // ignored.
  if (OptData.Value()) {
    for (kv::forms::TextBox* box : {&TxtTP, &TxtTM}) {
      if (!vb::IsNumeric(vb::Trim(box->Text()))) {
        refuse("输入数值有误，请重新输入！", *box);
        return;
      }
    }
  } else if (TxtCode.Text().empty()) {
    refuse("公差带代号不能为空！", TxtCode);
    return;
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02::drawtools
