/*
 * Collects the number of a design hole and the part mounted in it, and hands them to the library
 * module. Leaving the number box looks the number up among the drawing's marks, while entering the
 * quantity box can propose a new one. OK checks number and quantity, copies the fields into the
 * module's hole variables, sets DlgOK and unloads the form.
 */
#include "drafting/holes/FrmAddHoleDesign.h"

#include <algorithm>

#include "drafting/holes/HoleCommon.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
using holes::Family;

FrmAddHoleDesign::FrmAddHoleDesign() : FormOf("FrmAddHoleDesign") {
  TxtNo.LostFocus = [this] { TxtNo_LostFocus(); };
  TxtNum.GotFocus = [this] { TxtNum_GotFocus(); };
  CmdMore.Click = [this] { CmdMore_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmAddHoleDesign::Design() {
  SetCaption("添加/插入/编辑孔号");
  Label1.SetCaption("孔号");
  Label2.SetCaption("装配件代号");
  Label3.SetCaption("装配件名称");
  Label4.SetCaption("数量");
  Label5.SetCaption("备注");
  CmdMore.SetCaption("确定");
  CmdMore.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&TxtNo, &TxtAsmCode, &TxtAsmName, &TxtNum, &TxtMemo, &CmdMore, &CmdCancel});
}

void FrmAddHoleDesign::Form_Activate() {
  if (Lib02().HoleDlgMode == "Edit") TxtAsmCode.SetFocus();
}

// HoleNoExists is cleared first, so it reflects just the latest lookup. Texts are compared
// exactly: "07" does not find a mark numbered "7". The first match ends the search.
void FrmAddHoleDesign::TxtNo_LostFocus() {
  auto& lib = Lib02();
  lib.HoleNoExists = false;
  for (const auto& mark : holes::MarksOf(*lib.AcadDoc->ModelSpace(), Family::Design)) {
    const auto a = mark->GetAttributes();
    if (a[0]->TextString() != TxtNo.Text()) continue;
    lib.HoleNoExists = true;
    TxtAsmCode.SetText(a[1]->TextString());
    TxtAsmName.SetText(a[2]->TextString());
    TxtNum.SetFocus();
    return;
  }
}

void FrmAddHoleDesign::TxtNum_GotFocus() {
  auto& lib = Lib02();
  if (lib.HoleDlgMode != "New" || !vb::Trim(TxtNo.Text()).empty()) return;
  // Starting from 0 makes the first proposal 1. Gaps are not refilled: marks 1, 2 and 5 give 6.
  int64_t highest = 0;
  try {
    for (const auto& mark : holes::MarksOf(*lib.AcadDoc->ModelSpace(), Family::Design))
      highest = std::max<int64_t>(highest, holes::MarkNumber(*mark));
  } catch (const holes::HoleFailure& e) {
    // A mark whose number is no number: nothing is proposed until it is edited.
    drawtools::ShowFailure(e);
    return;
  }
  TxtNo.SetText(vb::CStr(highest + 1));
  TxtNo.SetEnabled(false);
}

void FrmAddHoleDesign::CmdMore_Click() {
  auto& lib = Lib02();
  if (!holes::TypedWholeNumber(TxtNo.Text())) {
    drawtools::Feedback("孔号应为大于0的整数，请重新输入！");
    TxtNo.SetText("");
    // The proposal in TxtNum_GotFocus may have locked the box, and it must be usable again for
    // retyping.
    TxtNo.SetEnabled(true);
    TxtNo.SetFocus();
    return;
  }
  if (!TxtNum.Text().empty() && !vb::IsNumeric(TxtNum.Text())) {
    drawtools::Feedback("数量输入有误！");
    TxtNum.SetText("");
    TxtNum.SetFocus();
    return;
  }
  // The results must be in the module before Unload, since the caller reads them there and not
  // from the form.
  lib.HoleNo = TxtNo.Text();
  lib.HoleAsmCode = TxtAsmCode.Text();
  lib.HoleAsmName = TxtAsmName.Text();
  // An empty quantity or remark is passed on as one space.
  lib.HoleQty = TxtNum.Text().empty() ? " " : TxtNum.Text();
  lib.HoleMemo = TxtMemo.Text().empty() ? " " : TxtMemo.Text();
  lib.DlgOK = true;
  Unload();
}

}  // namespace KvCADLib02
