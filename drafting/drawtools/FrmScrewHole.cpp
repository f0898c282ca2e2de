/*
 * Gathers the data of a threaded hole and keeps the pitch list in step with the diameter and
 * thread type. Activation opens the connection, fills the lists and selects coarse thread, whose
 * Click runs the first lookup. Changing the thread type or leaving the diameter box runs it again.
 * These handlers clear the pitches first, so a lookup that finds nothing leaves the list empty and
 * OK is refused.
 */
#include "drafting/drawtools/FrmScrewHole.h"

#include "common/PartDialogs.h"
#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;

FrmScrewHole::FrmScrewHole() : FormOf("FrmScrewHole") {
  OptThick.Click = [this] {
    CboLJ.Clear();
    LookUpPitches(true);
  };
  OptThin.Click = [this] {
    CboLJ.Clear();
    CboLJ.SetEnabled(true);
    LookUpPitches(false);
  };
  // Runs when the box is left, so a typed diameter is looked up once it is complete. The list is
  // enabled first because an earlier coarse lookup may have locked it.
  CboDia.LostFocus = [this] {
    CboLJ.Clear();
    CboLJ.SetEnabled(true);
    LookUpPitches(OptThick.Value());
  };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmScrewHole::Design() {
  SetCaption("普通螺纹孔");
  Frame1.SetCaption("参数");
  Label1.SetCaption("螺纹直径");
  Label2.SetCaption("螺纹深度");
  Label3.SetCaption("螺纹类型");
  OptThick.SetCaption("粗牙");
  OptThin.SetCaption("细牙");
  Label4.SetCaption("螺距");
  OptZ.SetCaption("正视");
  OptC.SetCaption("侧视");
  Frame2.SetCaption("方位");
  OptUp.SetCaption("上");
  OptDown.SetCaption("下");
  OptLeft.SetCaption("左");
  OptRight.SetCaption("右");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&CboDia, &TxtDepth, &OptThick, &OptThin, &CboLJ, &OptZ, &OptC, &OptUp, &OptDown,
               &OptLeft, &OptRight, &CmdAct, &CmdCancel});
}

void FrmScrewHole::Form_Activate() {
  try {
    // Must come before the thread option is set, because the lookup it starts needs an open Cn.
    Lib02().OpenCn();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    kv::libcore::DataFailed(Lib02(), *this, e.Description());
    return;
  }
  CboDia.Clear();
  for (const char* d : {"3", "4", "4.5", "5", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "30"})
    CboDia.AddItem(d);
  CboDia.SetListIndex(0);
  CboLJ.Clear();
  // These pitches stand only until OptThick is selected below, whose Click clears them and reads
  // the table.
  for (const char* p : {"0.5", "0.7", "0.75", "0.8", "1", "1.25", "1.5", "1.75", "2", "2.5", "3", "3.5"})
    CboLJ.AddItem(p);
  CboLJ.SetListIndex(0);
  OptDown.SetValue(true);
  // The diameter has to be selected by now, since the lookup reads it from CboDia.
  OptThick.SetValue(true);
  if (!IsShowing()) return;  // the lookup failed and closed the dialog
  OptZ.SetValue(true);
}

void FrmScrewHole::LookUpPitches(bool coarse) {
  // A diameter that is no number has no rows.
  const auto d = vb::ParseNumber(CboDia.Text());
  if (!d) return;
  auto& lib = Lib02();
  std::vector<std::string> pitches;
  try {
    if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "没有打开的数据库连接");
    auto& rs = *lib.Rs;
    rs.Open(R"(SELECT "p" FROM "普通螺纹基本尺寸" WHERE "d" = ? AND "kind" = ? ORDER BY "序")", *lib.Cn,
            *d, std::string(coarse ? "粗" : "细"));
    for (; !rs.Eof(); rs.MoveNext()) pitches.push_back(rs.Fields("p").Text());
    rs.Close();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    kv::libcore::DataFailed(Lib02(), *this, e.Description());
    return;
  }
  // Returning here also matters for resize(1), which would turn an empty list into one blank
  // pitch.
  if (pitches.empty()) return;
  if (coarse) pitches.resize(1);
  for (auto& p : pitches) CboLJ.AddItem(std::move(p));
  CboLJ.SetListIndex(0);
  // Choosing fine thread or leaving the diameter box enables the list again.
  if (coarse) CboLJ.SetEnabled(false);
}

void FrmScrewHole::CmdAct_Click() {
  if (CboLJ.ListCount() == 0) {
    Feedback("螺距不能为空！");
    return;
  }
  // The depth is tested only when OptZ is chosen; otherwise the box may be empty.
  if (OptZ.Value()) {
    if (TxtDepth.Text().empty()) {
      Feedback("绘制正视图时螺纹深度不能为空！");
      return;
    }
    const auto t = vb::ParseNumber(TxtDepth.Text());
    if (!t || *t <= 0) {
      Feedback("螺纹深度输入有误！");
      if (TxtDepth.IsUsable()) TxtDepth.SetFocus();
      return;
    }
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02::drawtools
