/*
 * Asks for a data file and the measures of a table, and refuses OK until each box is filled and
 * the measures are in range. The file name is tested only for being non-empty; the file is not
 * opened here.
 */
#include "drafting/drawtools/FrmCamTable.h"

#include <cmath>
#include <optional>

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;
namespace forms = kv::forms;

FrmCamTable::FrmCamTable() : FormOf("FrmCamTable") {
  TxtFName.MouseDown = [this](int, int, double, double) { TxtFName_MouseDown(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  // DlgOK is cleared before the dialog hides, so code that resumes afterwards already finds it
  // false. The dialog is hidden, not unloaded.
  CmdExit.Click = [this] {
    Lib02().DlgOK = false;
    Hide();
  };
}

void FrmCamTable::Design() {
  SetCaption(kCaption);
  Label1.SetCaption("请选择数据源文件");
  Frame1.SetCaption("制表参数");
  Label2.SetCaption("单列行数");
  Label3.SetCaption("字高");
  Label4.SetCaption("列距");
  Label5.SetCaption("行距");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdExit.SetCaption("取消");
  CmdExit.SetCancel(true);
  SetTabOrder({&TxtFName, &TxtRowCount, &TxtHeight, &TxtColSpa, &TxtRowSpa, &CmdAct, &CmdExit});
}

void FrmCamTable::TxtFName_MouseDown() {
  try {
    forms::CommonDialog open;
    open.Filter = "数据文件（*.txt，*.dat）|*.txt;*.dat ";
    open.ShowOpen();
    if (open.Chosen()) TxtFName.SetText(open.FileName);
  } catch (const forms::ScriptError&) {
    // A ScriptError must get past the next handler, which swallows what it catches.
    throw;
  } catch (const vb::Error&) {
    // the box keeps what it had
  }
}

namespace {
// Text that is no number, zero and negative values all come back empty, so the caller needs a
// single test.
std::optional<double> Positive(const std::string& text) {
  const auto v = vb::ParseNumber(text);
  if (v && *v > 0) return v;
  return std::nullopt;
}
}  // namespace

void FrmCamTable::CmdAct_Click() {
  for (const forms::TextBox* box : {&TxtFName, &TxtRowCount, &TxtHeight, &TxtColSpa, &TxtRowSpa}) {
    if (box->Text().empty()) {
      Feedback("各项输入内容都不能为空！");
      return;
    }
  }
  const auto rows = vb::ParseNumber(TxtRowCount.Text());
  const auto height = Positive(TxtHeight.Text()), colSpa = Positive(TxtColSpa.Text()),
             rowSpa = Positive(TxtRowSpa.Text());
  forms::TextBox* wrong = nullptr;
  // Rows must be whole, from 1 to 32767: 12.5 differs from its floor and is refused. The first
  // failing box ends the chain, so *height is read only after the height has passed. At height 5,
  // a row spacing of 0.004 gives 4, which is less than 5, and is refused.
  if (!rows || *rows < 1 || *rows > 32767 || *rows != std::floor(*rows)) wrong = &TxtRowCount;
  else if (!height) wrong = &TxtHeight;
  else if (!colSpa) wrong = &TxtColSpa;
  // A row pitch below a thousandth of the text height would take the grid millions of lines.
  else if (!rowSpa || *rowSpa * 1000 < *height) wrong = &TxtRowSpa;
  if (wrong) {
    Feedback("制表参数输入有误！");
    if (wrong->IsUsable()) wrong->SetFocus();
    return;
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02::drawtools
