/*
 * Asks for a report kind and a check-in password, then leaves the choices in Pdm() and the outcome
 * in Lib03().DlgOK, where FrmView reads it once this modal dialog closes. Preview and print share
 * Accept and differ only in the output word and the refusal text. The password row is found
 * through the node selected in FrmView and read over the browser's connection, so the browser has
 * to be open on a structure.
 */
#include "office/productdata/FrmRptPSE.h"

#include "drafting/bom/CheckInPassword.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
using namespace productdata;

namespace {
constexpr const char* kKinds[] = {"零件明细", "外购件汇总", "标准件汇总", "标准件明细", "涂漆件明细"};
}  // namespace

FrmRptPSE::FrmRptPSE() : FormOf("FrmRptPSE") {
  CboKind.Click = [this] { CboKind_Click(); };
  CmdPreView.Click = [this] { Accept("Preview", "您权限不够，无法预览该结合部结构"); };
  CmdPrint.Click = [this] { Accept("Print", "您权限不够，无法输出该结合部结构"); };
  CmdCancel.Click = [this] {
    Lib03().DlgOK = false;
    Unload();
  };
}

void FrmRptPSE::Design() {
  SetCaption("选择输出报表类型");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("报表类型");
  CboKind.SetStyle(forms::vbComboDropdown);
  Label2.SetCaption("入库密码");
  TxtPwd.SetPasswordChar("*");
  ChkSub.SetCaption("是否包含下属子结构");
  CmdPreView.SetCaption("预览");
  CmdPrint.SetCaption("输出");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&CboKind, &TxtPwd, &ChkSub, &CmdPreView, &CmdPrint, &CmdCancel});
}

void FrmRptPSE::Form_Activate() {
  Pdm().ReportWithSub = false;
  // Without the clear, a second activation would list the five kinds twice.
  CboKind.Clear();
  for (const char* kind : kKinds) CboKind.AddItem(kind);
  CboKind.SetListIndex(0);
}

// Three kinds force the sub-structure box on and lock it. Changing to one of the two detail kinds
// only unlocks it, so the tick stays until the user removes it.
void FrmRptPSE::CboKind_Click() {
  const std::string kind = CboKind.Text();
  if (kind == "涂漆件明细" || kind == "标准件汇总" || kind == "外购件汇总") {
    ChkSub.SetValue(forms::vbChecked);
    ChkSub.SetEnabled(false);
  } else if (kind == "标准件明细" || kind == "零件明细") {
    ChkSub.SetEnabled(true);
  }
}

void FrmRptPSE::Accept(const char* output, const char* refusal) {
  if (TxtPwd.Text().empty()) return Feedback("入库密码输入有误，请重新输入");
  auto& lib = Pdm();
  bool allowed = false;
  // False only when an error was already shown. No selected node or no password row leaves
  // `allowed` false and ends in the refusal below.
  const bool read = Said("无法核对入库密码：", [&] {
    const forms::Node* node = FrmView::Instance().TView.SelectedItem();
    if (!node) return;
    if (!lib.Cn) throw kv::vb::Error(kv::vb::kErrObjectNotSet, "数据库没有连接");
    kv::db::Recordset rs;
    // The root's text is its whole code whatever the product code holds.
    rs.Open(R"(SELECT "入库密码" FROM "产品结构入库人员信息表" WHERE "结合部代号" = ?)", *lib.Cn,
            FrmView::Instance().WholeCodeOf(*node));
    allowed = !rs.Eof() && KvCADLib02::VerifyCheckInPassword(TxtPwd.Text(), rs.Fields("入库密码").Text());
  });
  if (!read) return;
  if (!allowed) {
    Lib03().DlgOK = false;
    return Feedback(refusal);
  }
  lib.ReportOutput = output;
  lib.ReportWithSub = ChkSub.Value() == forms::vbChecked;
  Lib03().DlgOK = true;
  lib.ReportKind = CboKind.Text();
  Unload();
}

}  // namespace KvCADLib03
