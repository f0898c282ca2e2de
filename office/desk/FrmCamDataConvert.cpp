/*
 * Converts a file of cam points between polar and Cartesian coordinates, with one tab for each
 * direction. A mouse press on a file box asks for a name through boxes_, and Convert resolves both
 * names, reads the source, converts every line in memory and only then writes the target.
 */
#include "office/desk/FrmCamDataConvert.h"

#include "platform/os/Gbk.h"

namespace KvCADLib03::desk {

namespace forms = kv::forms;

FrmCamDataConvert::FrmCamDataConvert() : FormOf("FrmCamDataConvert") {
  const auto open = [this](forms::TextBox& box, bool save) {
    // The handler outlives the local `open`, so it holds its own copy of save and a reference to
    // the box, which is a member of this form.
    box.MouseDown = [this, &box, save](int, int, double, double) { box.SetText(boxes_.Ask(ComDlg1, save)); };
  };
  open(TxtSurS2D, false);
  open(TxtDesS2D, true);
  open(TxtSurD2S, false);
  open(TxtDesD2S, true);
  CmdActS2D.Click = [this] { Convert(CamDirection::PolarToCartesian, TxtSurS2D.Text(), TxtDesS2D.Text()); };
  CmdActD2S.Click = [this] { Convert(CamDirection::CartesianToPolar, TxtSurD2S.Text(), TxtDesD2S.Text()); };
  CmdExitS2D.Click = [this] { Unload(); };
  CmdExitD2S.Click = [this] { Unload(); };
}

void FrmCamDataConvert::Design() {
  SetCaption("凸轮数据转换");
  SSTab1.AddTab("极坐标转换为直角坐标");
  SSTab1.AddTab("直角坐标转换为极坐标");
  for (auto* label : {&LblSurS2D, &LblSurD2S}) label->SetCaption("源文件");
  for (auto* label : {&LblDesS2D, &LblDesD2S}) label->SetCaption("目标文件");
  for (auto* act : {&CmdActS2D, &CmdActD2S}) act->SetCaption("转换");
  for (auto* exit : {&CmdExitS2D, &CmdExitD2S}) exit->SetCaption("退出");
  ComDlg1 = {};
}

// Paths chosen before this load no longer count as dialog answers and have to be chosen again.
void FrmCamDataConvert::Form_Load() { boxes_.Forget(); }

void FrmCamDataConvert::Convert(CamDirection direction, const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) {
    // The same words for both tabs, but the second direction shows them without an icon and under
    // another title.
    if (direction == CamDirection::PolarToCartesian) {
      Feedback("文件名有误！");
    } else {
      forms::MsgBox("文件名有误！", forms::vbOKOnly, "KvCADLib03");
    }
    return;
  }
  const auto from = boxes_.Resolve(source);
  if (!from) return;
  const auto to = boxes_.Resolve(target);
  if (!to) return;
  std::vector<std::string> lines;
  try {
    lines = kv::os::ReadGbkLines(*from);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    ShowFailure(e);
    return;
  }
  const CamConversion result = ConvertCamPoints(lines, direction);
  // Zero means all lines were converted. A bad line ends here, before the target is touched.
  if (result.badLine) {
    Feedback("源文件第" + std::to_string(result.badLine) + "行无法读取（" + result.problem + "），未写出目标文件！");
    return;
  }
  // The question has to come first: a refusal skips the write. WriteTextFile reports its own
  // failure, so nothing more is said here.
  if (!MayReplace(*to) || !WriteTextFile(*to, result.lines)) return;
  Notice("数据转换完毕！");
}

}  // namespace KvCADLib03::desk
