/*
 * Offers the sheet sizes for a drawing frame and shows the current drawing scale in a disabled
 * box. Loading refreshes the zone-mark flag and the scale; OK accepts and hides the form.
 */
#include "drafting/sheet/FrmFrame.h"

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/DrawingScaleList.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/FrameSizes.h"

namespace KvCADLib02 {

namespace forms = kv::forms;

FrmFrame::FrmFrame() : FormOf("FrmFrame") {
  CmdOK.Click = [this] { Lib02().AcceptAndHide(*this); };
}

void FrmFrame::Design() {
  SetCaption("选择图框");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("图框大小");
  CboSize.SetStyle(forms::vbComboDropdownList);
  Label2.SetCaption("绘图比例");
  CboBL.SetEnabled(false);
  LblNotice.SetCaption(
      "（在插入图框前，请通过菜单“格式/标注样式/修改/调整<使用全局比例>”设置合适的绘图比例）");
  LblNotice.SetForeColor(forms::vbRed);
  CmdOK.SetCaption("插入");
  CmdOK.SetDefault(true);
  SetTabOrder({&CboSize, &CmdOK});
}

void FrmFrame::Form_Load() {
  auto& lib = Lib02();
  ZoneMarkFlag() = lib.Kv().FQSym();
  CboSize.Clear();
  for (const auto& s : kSheetSizes) CboSize.AddItem(s.size);
  // Rows count from 0, so this preselects the eleventh entry and kSheetSizes must keep at least
  // eleven.
  CboSize.SetListIndex(10);
  lib.ReadDimScale();
  FillDrawingScales(CboBL);
  // DimScale must have been read first; a scale outside the list selects nothing here.
  if (const int at = DrawingScaleIndex(lib.DimScale); at >= 0) CboBL.SetListIndex(at);
}

}  // namespace KvCADLib02
