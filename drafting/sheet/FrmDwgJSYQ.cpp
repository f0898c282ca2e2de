/*
 * Runs the dialog that gathers technical-requirement sentences for the current drawing. Activation
 * hands the category box to OpenRequirementLibrary, and a chosen category lists its sentences in
 * LstLibContent. The buttons copy those sentences, or one typed by hand, into LstDwgContent, which
 * is the working result. CmdAct_Click checks the inputs before the dialog is accepted, and
 * Entries() returns the gathered rows.
 */
#include "drafting/sheet/FrmDwgJSYQ.h"

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/JSYQ.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace forms = kv::forms;
namespace vb = kv::vb;

FrmDwgJSYQ::FrmDwgJSYQ() : FormOf("FrmDwgJSYQ") {
  CboKind.Click = [this] { CboKind_Click(); };
  CmdAdd.Click = [this] {
    // ListIndex is negative while no row is selected, and the press then does nothing. Duplicates
    // are not filtered, so a sentence added twice appears twice.
    if (LstLibContent.ListIndex() >= 0) LstDwgContent.AddItem(LstLibContent.Text());
  };
  CmdAddAll.Click = [this] {
    for (int i = 0; i < LstLibContent.ListCount(); ++i) LstDwgContent.AddItem(LstLibContent.List(i));
  };
  CmdAddNew.Click = [this] { CmdAddNew_Click(); };
  CmdDel.Click = [this] {
    if (LstDwgContent.ListIndex() >= 0) LstDwgContent.RemoveItem(LstDwgContent.ListIndex());
  };
  CmdDelAll.Click = [this] { LstDwgContent.Clear(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmDwgJSYQ::Design() {
  SetCaption("标注技术要求");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("类别");
  Label2.SetCaption("该类别库中内容");
  Label3.SetCaption("临时新增标注内容");
  CmdAddNew.SetCaption("增加");
  CmdAdd.SetCaption("加入到标注");
  CmdAddAll.SetCaption("全部加入到标注");
  CmdDel.SetCaption("删除选中标注");
  CmdDelAll.SetCaption("删除全部标注");
  Label4.SetCaption("字高");
  Label5.SetCaption("行距比例因子");
  CmdAct.SetCaption("插入");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&CboKind, &LstLibContent, &CmdAdd, &CmdAddAll, &CmdDel, &CmdDelAll, &LstDwgContent,
               &TxtContent, &CmdAddNew, &TxtZG, &TxtHJ, &CmdAct, &CmdCancel});
}

void FrmDwgJSYQ::Form_Activate() { OpenRequirementLibrary(*this, CboKind); }

void FrmDwgJSYQ::Form_Unload(int& cancel) {
  (void)cancel;
  // Serves the paths that unload the form. CmdAct_Click calls CloseCn itself because accepting
  // hides the dialog.
  Lib02().CloseCn();
}

void FrmDwgJSYQ::CboKind_Click() { ListRequirements(CboKind, LstLibContent, true); }

void FrmDwgJSYQ::CmdAddNew_Click() {
  if (TxtContent.Text().empty()) return ShowFeedback("临时新增内容不能为空！");
  LstDwgContent.AddItem(TxtContent.Text());
  TxtContent.SetText("");
  TxtContent.SetFocus();
}

// Copies the rows in list order, duplicates included; an empty list gives an empty vector.
std::vector<std::string> FrmDwgJSYQ::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < LstDwgContent.ListCount(); ++i) entries.push_back(LstDwgContent.List(i));
  return entries;
}

void FrmDwgJSYQ::CmdAct_Click() {
  if (TxtZG.Text().empty() || TxtHJ.Text().empty() || LstDwgContent.ListCount() == 0)
    return ShowFeedback("字高、行距及标注内容都不得为空！");
  // Checked here, so nothing can fail once the dialog has closed.
  const auto height = vb::ParseNumber(TxtZG.Text());
  // The optional is tested before it is dereferenced. "0" and "-3" are refused, "3.5" passes, and
  // the negated comparison would refuse a NaN too.
  if (!vb::IsNumeric(TxtZG.Text()) || !height || !(*height > 0)) {
    ShowFeedback("字高输入有误（应为大于0的数）！");
    return TxtZG.SetFocus();
  }
  const auto factor = vb::ParseNumber(TxtHJ.Text());
  // Both limits are themselves accepted. The message below spells them out as text, so it must
  // change together with the two constants.
  if (!vb::IsNumeric(TxtHJ.Text()) || !factor || *factor < kMinLineSpacing || *factor > kMaxLineSpacing) {
    ShowFeedback("行距比例因子输入有误（应在0.25至4之间）！");
    return TxtHJ.SetFocus();
  }
  auto& lib = Lib02();
  lib.AcceptAndHide(*this);
  lib.CloseCn();
}

}  // namespace KvCADLib02
