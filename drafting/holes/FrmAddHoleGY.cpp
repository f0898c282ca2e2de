/*
 * Collects the data of a jig or process hole and passes it to the library module's hole variables.
 * On activation the module's drawing type and dialog mode decide which boxes are open. OK checks
 * only the serial, then stores the fields, sets DlgOK and unloads.
 */
#include "drafting/holes/FrmAddHoleGY.h"

#include "drafting/holes/HoleCommon.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;

FrmAddHoleGY::FrmAddHoleGY() : FormOf("FrmAddHoleGY") {
  CmdMore.Click = [this] { CmdMore_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmAddHoleGY::Design() {
  SetCaption("添加/插入/编辑孔号");
  Label1.SetCaption("开始序号");
  Label2.SetCaption("孔号");
  Label3.SetCaption("孔径及公差");
  Label4.SetCaption("钻套规格");
  Label5.SetCaption("备注");
  CmdMore.SetCaption("确定");
  CmdMore.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&TxtSerial, &TxtHoleNo, &TxtDia, &TxtSort, &TxtMemo, &CmdMore, &CmdCancel});
}

void FrmAddHoleGY::Form_Activate() {
  const auto& lib = Lib02();
  if (lib.HoleDwgType == "Mold") {
    TxtMemo.SetEnabled(false);
    if (lib.HoleDlgMode == "Add") {
      // %%c is AutoCAD's code for the diameter sign, so the size can be typed straight after it.
      TxtSort.SetText("J17,%%c");
      TxtHoleNo.SetEnabled(false);
    }
  } else if (lib.HoleDwgType == "Process") {
    TxtSort.SetEnabled(false);
  }
}

void FrmAddHoleGY::CmdMore_Click() {
  auto& lib = Lib02();
  if (!holes::TypedWholeNumber(TxtSerial.Text())) {
    drawtools::Feedback("序号应为大于0的整数，请重新输入！");
    TxtSerial.SetText("");
    TxtSerial.SetFocus();
    return;
  }
  // Spaces alone count as empty, and an empty field becomes one space. The diameter below bypasses
  // this and is stored exactly as typed.
  auto trimmed = [](const kv::forms::TextBox& box) {
    const std::string t = vb::Trim(box.Text());
    return t.empty() ? std::string(" ") : t;
  };
  lib.HoleSerial = TxtSerial.Text();
  lib.HoleDia = TxtDia.Text();
  lib.HoleNo = trimmed(TxtHoleNo);
  lib.HoleSort = trimmed(TxtSort);
  lib.HoleMemo = trimmed(TxtMemo);
  lib.DlgOK = true;
  Unload();
}

}  // namespace KvCADLib02
