/*
 * Defines the ring dialogs: four plain size lists made by a macro, and the shoulder ring dialog,
 * in which choosing a series refills the diameter list. The series text is reduced to a letter,
 * which selects the rows here and again in the drawing worker.
 */
#include "smallparts/RingForms.h"

#include "common/PartDialogs.h"
#include "smallparts/Lib01.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG_DEF(FrmGB8931, "FrmGB8931", "GB893.1 孔用弹性挡圈", "GB8931", "", "d0", false, "GB8931")
KV_SIZE_LIST_DIALOG_DEF(FrmGB8941, "FrmGB8941", "GB894.1 轴用弹性挡圈", "GB8941", "", "d0", false, "GB8941")
KV_SIZE_LIST_DIALOG_DEF(FrmGB971, "FrmGB971", "GB97.1 平垫圈", "GB971", "", "d", false, "GB971")
KV_SIZE_LIST_DIALOG_DEF(FrmGB93, "FrmGB93", "GB93 标准型弹簧垫圈", "GB93", "", "d", false, "GB93")

namespace {
// SeriesLetter relies on this order, so a text must not move without its letter.
const char* const kSeries[] = {"轻系列径向轴承用", "中系列径向轴承和轻系列径向推力轴承用",
                               "重系列径向轴承和中系列径向推力轴承用"};
}  // namespace

// The third text is not compared: an empty or altered text also yields "H".
std::string SeriesLetter(const std::string& seriesText) {
  if (seriesText == kSeries[0]) return "L";
  if (seriesText == kSeries[1]) return "M";
  return "H";
}

FrmGB886::FrmGB886()
    : FormOf("FrmGB886"),
      Label1(this, "Label1"),
      CboKind(this, "CboKind"),
      Label2(this, "Label2"),
      CboDia(this, "CboDia"),
      OptA(this, "OptA"),
      Image1(this, "Image1"),
      OptB(this, "OptB"),
      Image2(this, "Image2"),
      CmdOK(this, "CmdOK") {
  CboKind.Click = [this] { CboKind_Click(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmGB886::Design() {
  SetCaption("GB886 轴肩挡圈");
  Label1.SetCaption("类型");
  Label2.SetCaption("直径");
  CboKind.SetStyle(kv::forms::vbComboDropdown);
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  OptA.SetCaption("A");
  OptB.SetCaption("B");
  Image1.SetPicture("GB886A");
  Image2.SetPicture("GB886B");
  CmdOK.SetCaption("确定");
}

void FrmGB886::Form_Activate() {
  if (!kv::libcore::OpenForDialog(Lib01(), *this, "GB886")) return;
  CboKind.Clear();
  for (const char* series : kSeries) CboKind.AddItem(series);
  // Selecting an entry fires Click, which fills the diameters and may close the dialog; hence the
  // check that follows.
  CboKind.SetListIndex(0);
  if (!IsShowing()) return;  // the series had no sizes and the dialog closed
  OptA.SetValue(true);
}

void FrmGB886::CboKind_Click() {
  // The query is bound to the letter, not to the displayed text.
  kv::libcore::FillSizeList(Lib01(), *this, CboDia, "GB886",
                            "SELECT \"d\" FROM \"GB886\" WHERE \"kind\" = ? ORDER BY \"序\"",
                            {kv::vb::Variant(SeriesLetter(CboKind.Text()))}, CboKind.Text(), false);
}

void FrmGB886::CmdOK_Click() {
  // A size that is not accepted leaves the dialog open for another choice.
  if (!kv::libcore::AcceptSize(CboDia.Text(), "直径")) return;
  Lib01().AcceptAndHide(*this);
}

}  // namespace KvCADLib01
