/*
 * Checks the inputs of a worksheet import and accepts the dialog when they hold. The path comes
 * from the file dialog; when the path box loses focus the workbook is opened and its sheet names
 * fill the combo box. The open workbook and, on acceptance, the chosen sheet are kept in the
 * shared Tables(), not in the form. Cancelling releases them.
 */
#include "drafting/sheet/FrmXls2CAD.h"

#include <filesystem>

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "drafting/sheet/TableTool.h"
#include "platform/forms/Script.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace forms = kv::forms;
namespace vb = kv::vb;

namespace {
// Typed cell names come out in capitals: 'b' (98) becomes 'B' (66), while digits and control keys
// pass unchanged.
void UpperCaseKey(int& key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
}
}  // namespace

FrmXls2CAD::FrmXls2CAD()
    : FormOf("FrmXls2CAD"),
      Label1(this, "Label1"),
      TxtFileName(this, "TxtFileName"),
      Label2(this, "Label2"),
      CboTable(this, "CboTable"),
      Frame1(this, "Frame1"),
      Label3(Frame1, "Label3"),
      TxtStart(Frame1, "TxtStart"),
      Label4(Frame1, "Label4"),
      TxtEnd(Frame1, "TxtEnd"),
      Frame2(this, "Frame2"),
      Label5(Frame2, "Label5"),
      TxtRowCount(Frame2, "TxtRowCount"),
      Label6(Frame2, "Label6"),
      TxtHeight(Frame2, "TxtHeight"),
      CmdOK(this, "CmdOK"),
      CmdCancel(this, "CmdCancel") {
  TxtFileName.MouseDown = [this](int, int, double, double) { TxtFileName_MouseDown(); };
  // The path comes from the file dialog only: a key opens it instead of typing.
  TxtFileName.KeyPress = [this](int& key) {
    key = 0;
    TxtFileName_MouseDown();
  };
  TxtFileName.LostFocus = [this] { TxtFileName_LostFocus(); };
  TxtStart.KeyPress = UpperCaseKey;
  TxtEnd.KeyPress = UpperCaseKey;
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { CmdCancel_Click(); };
}

void FrmXls2CAD::Design() {
  SetCaption("将Excel表格导入到AutoCAD图纸");
  Label1.SetCaption("请输入Execl文件");
  Label2.SetCaption("请选择表名");
  CboTable.SetStyle(forms::vbComboDropdown);
  Frame1.SetCaption("Excel导入区域");
  Label3.SetCaption("起始单元");
  Label4.SetCaption("终止单元");
  Frame2.SetCaption("AutoCAD表格参数");
  Label5.SetCaption("单列行数");
  Label6.SetCaption("字高");
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  ComDlg = forms::CommonDialog{};
  ComDlg.Filter = "Excel文件 (*.xlsx;*.xls)|*.xlsx;*.xls";
}

void FrmXls2CAD::TxtFileName_MouseDown() {
  try {
    ComDlg.ShowOpen();
    TxtFileName.SetText(ComDlg.FileName);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error&) {
    // the dialog could not be shown: the box stays as it was
  }
}

// The checks run from path to extension to content, and each failure empties the box, which
// CmdOK_Click then refuses.
void FrmXls2CAD::TxtFileName_LostFocus() {
  const std::string name = TxtFileName.Text();
  if (name.empty()) return;
  std::error_code ec;
  // With an error code the test returns false instead of throwing, so a path that cannot be
  // examined is reported as missing.
  if (!std::filesystem::exists(std::filesystem::path(name), ec)) {
    Feedback("文件：" + name + "不存在，请重新选择！");
    TxtFileName.SetText("");
    return;
  }
  // Tested in capitals, ".XLS" is found in both "parts.xls" and "parts.xlsx".
  if (vb::UCase(name).find(".XLS") == std::string::npos) {
    Feedback("该文件不是Excel文件，请重新选择！");
    TxtFileName.SetText("");
    return;
  }
  auto& tables = Tables();
  // The earlier workbook and its sheet names go before the new file is tried, so a failed open
  // leaves nothing of them to import.
  tables.Release();
  CboTable.Clear();
  try {
    tables.XlsBook = kv::xlsx::Workbook::Open(std::filesystem::path(name));
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    // A file that is no workbook, damaged or over the reading limits: said, and chosen again.
    forms::MsgBox(e.Description(), forms::vbCritical | forms::vbOKOnly, "出错信息");
    TxtFileName.SetText("");
    return;
  }
  for (const auto& sheet : tables.XlsBook->SheetNames()) CboTable.AddItem(sheet);
  if (CboTable.ListCount() > 0) CboTable.SetListIndex(0);
}

void FrmXls2CAD::CmdOK_Click() {
  if (TxtFileName.Text().empty() || CboTable.Text().empty() || TxtStart.Text().empty() ||
      TxtEnd.Text().empty()) {
    Feedback("Excel源文件/表名/导入区域都不可为空！");
    return;
  }
  if (TxtRowCount.Text().empty() || TxtHeight.Text().empty()) {
    Feedback("单列行数/字高都不可为空！");
    return;
  }
  // The converted number is only tested here, not kept; the boxes still hold the text.
  if (!CountOf(TxtRowCount.Text())) {
    Feedback("单列行数应为不小于1的整数！");
    return;
  }
  if (!PositiveOf(TxtHeight.Text())) {
    Feedback("字高应为正数！");
    return;
  }
  auto& tables = Tables();
  std::optional<kv::xlsx::Sheet> sheet;
  // The combo box accepts typed text, so the name is looked up in the workbook rather than taken
  // from the list.
  if (tables.XlsBook) sheet = tables.XlsBook->FindSheet(CboTable.Text());
  if (!sheet) {
    Feedback("工作表：" + CboTable.Text() + "不存在，请重新选择！");
    return;
  }
  // Stored after the last check, so a refused press leaves the shared sheet as it was.
  tables.XlsSheet = sheet;
  Lib02().AcceptAndHide(*this);
}

void FrmXls2CAD::CmdCancel_Click() {
  Tables().Release();
  Lib02().CancelAndUnload(*this);
}

}  // namespace KvCADLib02
