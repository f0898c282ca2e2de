/*
 * Collects the target workbook and the table grid for an export from the drawing. Pressing the
 * mouse in the name box opens a save dialog, whose path is remembered in chosen_. OK checks the
 * fields in turn, and a failure shows a message and leaves the form open. Target is set only after
 * every check and any overwrite question have passed, just before the form is hidden.
 */
#include "drafting/sheet/FrmCAD2Xls.h"

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "drafting/sheet/TableTool.h"
#include "platform/forms/Script.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/vb/Strings.h"
#include "platform/xlsx/Workbook.h"

namespace KvCADLib02 {

namespace forms = kv::forms;
namespace fs = std::filesystem;
namespace vb = kv::vb;

// Members are built in the order the header declares them, so Frame1 has to stay declared ahead of
// the controls that take it as parent.
FrmCAD2Xls::FrmCAD2Xls()
    : FormOf("FrmCAD2Xls"),
      Label1(this, "Label1"),
      TxtFileName(this, "TxtFileName"),
      Frame1(this, "Frame1"),
      Label2(Frame1, "Label2"),
      TxtRowCount(Frame1, "TxtRowCount"),
      Label3(Frame1, "Label3"),
      TxtColCount(Frame1, "TxtColCount"),
      Label4(Frame1, "Label4"),
      TxtRowSpa(Frame1, "TxtRowSpa"),
      Label5(Frame1, "Label5"),
      TxtColSpa(Frame1, "TxtColSpa"),
      CmdOK(this, "CmdOK"),
      CmdCancel(this, "CmdCancel") {
  TxtFileName.MouseDown = [this](int, int, double, double) { TxtFileName_MouseDown(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmCAD2Xls::Design() {
  SetCaption("从AutoCAD表格导出到Excel文件");
  Label1.SetCaption("请输入Execl文件");
  Frame1.SetCaption("AutoCAD表格参数");
  Label2.SetCaption("行数");
  Label3.SetCaption("列数");
  Label4.SetCaption("行距");
  Label5.SetCaption("列距");
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  ComDlg = forms::CommonDialog{};
  ComDlg.Filter = "Excel文件 (*.xlsx)|*.xlsx";
  Target.clear();
  // Cleared along with the dialog and Target, so that a path chosen earlier cannot vouch for text
  // typed later.
  chosen_.clear();
}

void FrmCAD2Xls::TxtFileName_MouseDown() {
  try {
    ComDlg.ShowSave();
    if (!ComDlg.Chosen()) return;
    // The box and chosen_ receive the same string; TargetFile compares them to tell a chosen path
    // from a typed name.
    chosen_ = ComDlg.FileName;
    TxtFileName.SetText(ComDlg.FileName);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error&) {
    // the dialog could not be shown: the box stays as it was
  }
}

fs::path FrmCAD2Xls::TargetFile(const std::string& text, const std::string& chosen,
                                const fs::path& userData) {
  // Editing a chosen path by even one character makes it a typed name, which SafeFileName then has
  // to accept.
  fs::path file = !chosen.empty() && text == chosen ? fs::path(text)
                                                     : userData / kv::os::SafeFileName(text);
  const std::string ext = vb::UCase(file.extension().string());
  // "parts" and "parts.XLS" both become "parts.xlsx", while another extension such as ".csv" is
  // kept.
  if (ext.empty() || ext == ".XLS") file.replace_extension(".xlsx");
  return file;
}

void FrmCAD2Xls::CmdOK_Click() {
  if (TxtFileName.Text().empty()) {
    Feedback("Excel目标文件不可为空！");
    return;
  }
  if (TxtRowCount.Text().empty() || TxtColCount.Text().empty() || TxtRowSpa.Text().empty() ||
      TxtColSpa.Text().empty()) {
    Feedback("行数/列数/行距及列距都不可为空！");
    return;
  }
  const auto columns = CountOf(TxtColCount.Text());
  if (!CountOf(TxtRowCount.Text()) || !columns) {
    Feedback("行数和列数应为不小于1的整数！");
    return;
  }
  // Tested before the spacings are parsed, since ColumnSpacings is given this count.
  if (*columns > kv::xlsx::kMaxColumns) {
    Feedback("列数不能超过" + std::to_string(kv::xlsx::kMaxColumns) + "！");
    return;
  }
  if (!PositiveOf(TxtRowSpa.Text())) {
    Feedback("行距应为正数！");
    return;
  }
  if (!ColumnSpacings(TxtColSpa.Text(), *columns)) {
    Feedback("列距输入有误！");
    return;
  }
  fs::path file;
  try {
    file = TargetFile(TxtFileName.Text(), chosen_, kv::os::UserDataFolder());
  } catch (const vb::Error&) {
    Feedback("文件名：" + TxtFileName.Text() +
             "有误。请只输入文件名（保存到用户数据文件夹），或点击文件框选择保存位置！");
    return;
  }
  std::error_code ec;
  // With the error code, a failed lookup returns false instead of throwing. The second button, No,
  // is the default, so pressing Enter does not replace the file.
  if (fs::exists(file, ec) &&
      forms::MsgBox("文件：" + file.string() + "已存在，是否替换？",
                    forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, "反馈信息") != forms::vbYes)
    return;
  Target = file;
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02
