#include "smallparts/NutForms.h"

#include "common/PartDialogs.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "smallparts/Lib01.h"

namespace KvCADLib01 {

FrmGB617072::FrmGB617072()
    : FormOf("FrmGB617072"),
      Label1(this, "Label1"),
      CboDia(this, "CboDia"),
      Frame2(this, "Frame2"),
      OptH(Frame2, "OptH"),
      Label2(Frame2, "Label2"),
      OptB(Frame2, "OptB"),
      Label3(Frame2, "Label3"),
      Frame1(this, "Frame1"),
      OptZ(Frame1, "OptZ"),
      Label4(Frame1, "Label4"),
      OptC(Frame1, "OptC"),
      Label5(Frame1, "Label5"),
      CmdOK(this, "CmdOK"),
      Image1(this, "Image1"),
      Image2(this, "Image2") {
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmGB617072::Design() {
  SetCaption("GB6170-86/GB6172-86 六角螺母");
  Label1.SetCaption("直径");
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  Frame2.SetCaption("螺母类型");
  Label2.SetCaption("厚螺母");
  Label3.SetCaption("薄螺母");
  Label4.SetCaption("正视图");
  Label5.SetCaption("侧视图");
  CmdOK.SetCaption("确定");
  Image1.SetPicture("GB617072Z");
  Image2.SetPicture("GB617072C");
}

void FrmGB617072::Form_Activate() {
  // The thin-nut sizes serve both types.
  if (!kv::libcore::FillSizeList(Lib01(), *this, CboDia, "GB6170_6172",
                                 "SELECT \"d\" FROM \"GB6170_6172\" WHERE \"kind\" = ? ORDER BY \"序\"",
                                 {kv::vb::Variant(std::string("GB6172"))}, "GB6172", true))
    return;
  OptZ.SetValue(true);
  OptB.SetValue(true);
}

void FrmGB617072::CmdOK_Click() {
  if (!kv::libcore::AcceptSize(CboDia.Text(), "直径")) return;
  Lib01().AcceptAndHide(*this);
}

NutChoice FrmGB617072::Choice() const {
  return {kv::vb::CDbl(CboDia.Text()), 0, OptZ.Value() ? "Z" : "C", OptB.Value() ? "B" : "H"};
}

namespace {
constexpr std::string_view kTimes = "\xC3\x97";  // U+00D7
}  // namespace

std::optional<double> NominalDiameter(const std::string& sizeText) {
  const auto at = sizeText.find(kTimes);
  if (at == std::string::npos) return std::nullopt;
  const std::string nominal = sizeText.substr(0, at);
  if (!kv::libcore::IsSize(nominal)) return std::nullopt;
  return kv::vb::CDbl(nominal);
}

FrmRoundNut::FrmRoundNut(const char* name, const char* caption, const char* kind)
    : Form(name),
      Label1(this, "Label1"),
      CboDia(this, "CboDia"),
      Label2(this, "Label2"),
      CboAngle(this, "CboAngle"),
      OptZ(this, "OptZ"),
      OptC(this, "OptC"),
      CmdOK(this, "CmdOK"),
      Image1(this, "Image1"),
      Image2(this, "Image2"),
      caption_(caption),
      kind_(kind) {
  OptZ.Click = [this] { CboAngle.SetEnabled(false); };
  OptC.Click = [this] { CboAngle.SetEnabled(true); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmRoundNut::Design() {
  SetCaption(caption_);
  Label1.SetCaption("直径");
  Label2.SetCaption("剖面线角度");
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  CboAngle.SetStyle(kv::forms::vbComboDropdown);
  OptZ.SetCaption("正视图");
  OptC.SetCaption("侧视图");
  CmdOK.SetCaption("确定");
  Image1.SetPicture(std::string(kind_) + "Z");
  Image2.SetPicture(std::string(kind_) + "C");
}

void FrmRoundNut::Form_Activate() {
  if (!kv::libcore::FillSizeList(Lib01(), *this, CboDia, "GB810_812",
                                 "SELECT \"d\" FROM \"GB810_812\" WHERE \"kind\" = ? ORDER BY \"序\"",
                                 {kv::vb::Variant(std::string(kind_))}, kind_, true))
    return;
  OptZ.SetValue(true);
  CboAngle.Clear();
  CboAngle.AddItem("0");
  CboAngle.AddItem("90");
  CboAngle.SetListIndex(0);
  CboAngle.SetEnabled(false);
}

void FrmRoundNut::CmdOK_Click() {
  if (!NominalDiameter(CboDia.Text())) {
    kv::forms::MsgBox("直径应写作“直径×螺距”，如 16×1.5，请重新输入！", kv::forms::vbExclamation,
                      "反馈信息");
    return;
  }
  if (OptC.Value() && !kv::libcore::AcceptNumber(CboAngle.Text(), "剖面线角度")) return;
  Lib01().AcceptAndHide(*this);
}

NutChoice FrmRoundNut::Choice() const {
  const bool front = OptZ.Value();
  return {*NominalDiameter(CboDia.Text()), front ? 0 : kv::vb::CDbl(CboAngle.Text()),
          front ? "Z" : "C", ""};
}

FrmGB812::FrmGB812() : FrmRoundNut("FrmGB812", "GB812-88 圆螺母", "GB812") {}
FrmGB812& FrmGB812::Instance() {
  static FrmGB812 instance;
  return instance;
}

FrmGB810::FrmGB810() : FrmRoundNut("FrmGB810", "GB810-88 小圆螺母", "GB810") {}
FrmGB810& FrmGB810::Instance() {
  static FrmGB810 instance;
  return instance;
}

}  // namespace KvCADLib01
