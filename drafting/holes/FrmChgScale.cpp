/*
 * Brings the number height of existing hole marks into line with the drawing's present scale. The
 * form works out the old scale from a mark and shows it beside the current one; its buttons only
 * set the outcome. ChangeMarkScale shows the form, then resizes the marks if DlgOK was set.
 */
#include "drafting/holes/FrmChgScale.h"

#include "drafting/holes/HoleCommon.h"
#include "drafting/sheet/DrawingScaleList.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace forms = kv::forms;
using holes::Family;

namespace {
bool IsMark(const kv::cad::BlockReference& ref) { return holes::FamilyOf(ref) != Family::None; }
}  // namespace

FrmChgScale::FrmChgScale() : FormOf("FrmChgScale") {
  CmdMore.Click = [this] {
    Lib02().DlgOK = true;
    Unload();
  };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmChgScale::Design() {
  SetCaption("更新绘图比例");
  Label1.SetCaption("原绘图比例");
  Label2.SetCaption("现绘图比例");
  CboNewScale.SetStyle(forms::vbComboDropdownList);
  CmdMore.SetCaption("确定");
  CmdMore.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

void FrmChgScale::Form_Activate() {
  auto& lib = Lib02();
  double old = 0;
  for (const auto& e : *lib.AcadDoc->ModelSpace())
    if (const auto ref = holes::AsReference(e); ref && IsMark(*ref)) {
      // Marks carry numbers 7 times the scale high, so a height of 14 reads back as scale 2. The
      // first mark speaks for them all.
      old = ref->GetAttributes()[0]->Height() / 7;
      break;
    }
  // With no mark, or a scale that is not in the list, the index is negative and the box stays
  // empty.
  const int oldAt = DrawingScaleIndex(old);
  TxtOldScale.SetText(oldAt >= 0 ? kDrawingScaleList[static_cast<size_t>(oldAt)].entry : "");
  TxtOldScale.SetLocked(true);
  lib.ReadDimScale();
  FillDrawingScales(CboNewScale);
  if (const int at = DrawingScaleIndex(lib.DimScale); at >= 0) CboNewScale.SetListIndex(at);
  CboNewScale.SetEnabled(false);
}

void ChangeMarkScale(Lib02Module& lib) {
  // Cleared beforehand, so a form closed without OK counts as cancelled.
  lib.DlgOK = false;
  FrmChgScale::Instance().Show(forms::Modal);
  if (!lib.DlgOK) return;
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(lib.DimScale > 0))
    throw holes::HoleFailure("绘图比例（DIMSCALE）为 " + kv::vb::CStr(lib.DimScale) + "，孔号标注无法按此比例更新");
  for (const auto& e : *lib.AcadDoc->ModelSpace())
    if (const auto ref = holes::AsReference(e); ref && IsMark(*ref)) {
      ref->GetAttributes()[0]->SetHeight(lib.DimScale * 7);
      ref->Update();
    }
  forms::MsgBox("更新完毕！", forms::vbOKOnly, "反馈信息");
}

}  // namespace KvCADLib02
