/*
 * Maintains the stored technical-requirement sentences: choosing a category lists what it holds,
 * and CmdAct_Click inserts a new sentence under that category. The library is opened on activation
 * and its connection closed on unload, so inserts run while the form is shown.
 */
#include "drafting/sheet/FrmLibJSYQ.h"

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/JSYQ.h"
#include "drafting/sheet/SheetCommand.h"

namespace KvCADLib02 {

namespace forms = kv::forms;

FrmLibJSYQ::FrmLibJSYQ() : FormOf("FrmLibJSYQ") {
  CboKind.Click = [this] { CboKind_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmLibJSYQ::Design() {
  SetCaption("管理技术要求库");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("类别");
  Label2.SetCaption("新增内容");
  Label3.SetCaption("该类别库中已有内容");
  CmdAct.SetCaption("入库");
  CmdCancel.SetCaption("退出");
  CmdCancel.SetCancel(true);
  SetTabOrder({&CboKind, &TxtContent, &LstLibContent, &CmdAct, &CmdCancel});
}

void FrmLibJSYQ::Form_Activate() { OpenRequirementLibrary(*this, CboKind); }

void FrmLibJSYQ::Form_Unload(int& cancel) {
  (void)cancel;
  Lib02().CloseCn();
}

void FrmLibJSYQ::CboKind_Click() { ListRequirements(CboKind, LstLibContent, false); }

void FrmLibJSYQ::CmdAct_Click() {
  const std::string sentence = TxtContent.Text();
  if (sentence.empty()) return ShowFeedback("新增内容不能为空！");
  auto& lib = Lib02();
  // The next "序" keeps the new sentence after every stored one, in both homes.
  const bool stored = Said([&] {
    // The number runs over the whole table, not per category: with a highest "序" of 41 the new row
    // gets 42. On an empty table MAX is NULL, COALESCE makes it 0, and the first row gets 1.
    lib.Cn->Execute(
        R"(INSERT INTO "技术要求" ("序", "类别", "内容") SELECT COALESCE(MAX("序"), 0) + 1, ?, ? FROM "技术要求")",
        CboKind.Text(), sentence);
  });
  // The list is extended only after a successful insert, so a failed one leaves it unchanged.
  if (stored) LstLibContent.AddItem(sentence);
}

}  // namespace KvCADLib02
