/*
 * Asks for the kind and value of a roughness symbol and whether it is the general note. Clicking a
 * picture selects the option that belongs to it, and the button passes the form to AcceptAndHide
 * in Lib02. The caller then reads the controls.
 */
#include "drafting/shaft/FrmAddRough.h"

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

FrmAddRough::FrmAddRough()
    : FormOf("FrmAddRough"),
      Label1(this, "Label1"),
      OptJ(this, "OptJ"),
      OptN(this, "OptN"),
      OptW(this, "OptW"),
      Image1(this, "Image1"),
      Image2(this, "Image2"),
      Image3(this, "Image3"),
      Label2(this, "Label2"),
      CboNum(this, "CboNum"),
      ChkOther(this, "ChkOther"),
      CmdAct(this, "CmdAct") {
  Image1.Click = [this] { OptJ.SetValue(true); };
  Image2.Click = [this] { OptN.SetValue(true); };
  Image3.Click = [this] { OptW.SetValue(true); };
  CmdAct.Click = [this] { Lib02().AcceptAndHide(*this); };
}

void FrmAddRough::Design() {
  SetCaption("绘制粗糙度符号");
  Label1.SetCaption("请选择粗糙度类型：");
  OptJ.SetCaption("加工");
  OptN.SetCaption("不加工");
  OptW.SetCaption("无");
  Label2.SetCaption("请选择粗糙度数值：");
  CboNum.SetStyle(kv::forms::vbComboDropdown);
  ChkOther.SetCaption("其余");
  CmdAct.SetCaption("确定");
}

void FrmAddRough::Form_Activate() {
  // The kind goes back to OptJ at each activation, even when the value list is kept.
  OptJ.SetValue(true);
  // A list filled before keeps its entries and the value typed last time.
  if (CboNum.ListCount() > 0) return;
  for (const char* v : {"0.4", "0.8", "1.6", "3.2", "6.3", "12.5", "Rz200", "Rz400"})
    CboNum.AddItem(v);
  // Index 2, counted from 0, preselects "1.6".
  CboNum.SetListIndex(2);
}

}  // namespace KvCADLib02
