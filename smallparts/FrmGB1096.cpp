#include "smallparts/FrmGB1096.h"

#include "common/PartDialogs.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "smallparts/Lib01.h"

namespace KvCADLib01 {

FrmGB1096::FrmGB1096()
    : FormOf("FrmGB1096"),
      Label1(this, "Label1"),
      CboB(this, "CboB"),
      Label2(this, "Label2"),
      TxtH(this, "TxtH"),
      Label3(this, "Label3"),
      CboL(this, "CboL"),
      Label4(this, "Label4"),
      CboAng(this, "CboAng"),
      OptZ(this, "OptZ"),
      OptF(this, "OptF"),
      OptC(this, "OptC"),
      CmdOK(this, "CmdOK"),
      CmdCancel(this, "CmdCancel"),
      Image1(this, "Image1"),
      Image2(this, "Image2"),
      Image3(this, "Image3") {
  CboB.Click = [this] { CboB_Click(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { Lib01().CancelAndUnload(*this); };
}

void FrmGB1096::Design() {
  SetCaption("GB1096 圆头平键");
  Label1.SetCaption("宽度b");
  Label2.SetCaption("高度h");
  Label3.SetCaption("长度L");
  Label4.SetCaption("剖面线角度");
  for (auto* list : {&CboB, &CboL, &CboAng}) list->SetStyle(kv::forms::vbComboDropdown);
  OptZ.SetCaption("正视图");
  OptF.SetCaption("侧视图");
  OptC.SetCaption("剖面图");
  CmdOK.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  Image1.SetPicture("GB1096Z");
  Image2.SetPicture("GB1096F");
  Image3.SetPicture("GB1096C");
}

void FrmGB1096::Form_Activate() {
  if (!kv::libcore::FillSizeList(Lib01(), *this, CboB, "GB1096",
                                 "SELECT \"b\" FROM \"GB1096\" ORDER BY \"序\"", {}, "GB1096", true))
    return;
  CboAng.Clear();
  CboAng.AddItem("0");
  CboAng.AddItem("90");
  CboAng.SetListIndex(0);
  OptZ.SetValue(true);
}

void FrmGB1096::CboB_Click() {
  auto& lib = Lib01();
  std::string h;
  try {
    if (!lib.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    auto& rs = *lib.Rs;
    rs.Open("SELECT \"h\" FROM \"GB1096\" WHERE \"b\" = ? ORDER BY \"序\"", *lib.Cn,
            kv::vb::CDbl(CboB.Text()));
    if (!rs.Eof()) h = rs.Fields("h").Text();
    rs.Close();
  } catch (const kv::vb::Error& e) {
    kv::libcore::DataFailed(lib, *this, "无法读取宽度 " + CboB.Text() + " 的高度：" + e.Description());
    return;
  }
  TxtH.SetText(h);
  if (h.empty()) return;  // the lengths stay as they were
  kv::libcore::FillLengthList(lib, *this, CboL, "GB1096",
                              "SELECT \"L\" FROM \"GB1096\" WHERE \"b\" = ? AND \"h\" = ? ORDER BY \"序\"", {},
                              {CboB.Text(), TxtH.Text()}, "宽度 " + CboB.Text() + " 高度 " + h);
}

void FrmGB1096::CmdOK_Click() {
  if (CboB.Text().empty() || TxtH.Text().empty() || CboL.Text().empty()) {
    kv::forms::MsgBox("输入有误，各结构参数都不得为空", kv::forms::vbCritical | kv::forms::vbOKOnly,
                      "反馈信息");
    return;
  }
  using kv::libcore::AcceptNumber;
  using kv::libcore::AcceptSize;
  if (!AcceptSize(CboB.Text(), "宽度") || !AcceptSize(TxtH.Text(), "高度") ||
      !AcceptSize(CboL.Text(), "长度") || !AcceptNumber(CboAng.Text(), "剖面线角度"))
    return;
  Lib01().AcceptAndHide(*this);
}

KeyChoice FrmGB1096::Choice() const {
  using kv::vb::CDbl;
  return {CDbl(CboB.Text()), CDbl(TxtH.Text()), CDbl(CboL.Text()), CDbl(CboAng.Text()),
          OptZ.Value() ? "Z" : OptF.Value() ? "F" : "C"};
}

}  // namespace KvCADLib01
