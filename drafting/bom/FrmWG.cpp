#include "drafting/bom/FrmWG.h"

#include "drafting/bom/Formats.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/Lib02.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace forms = kv::forms;

// ---- FrmWGBM ----

FrmWGBM::FrmWGBM() : FormOf("FrmWGBM") {
  CboKindB.Click = [this] { CboKindB_Click(); };
  CboKindS.Click = [this] { CboKindS_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmWGBM::Design() {
  SetCaption("外购件分类编码");
  Label1.SetCaption("大类");
  Label2.SetCaption("小类");
  Label3.SetCaption("说明");
  TxtMemo.SetMultiLine(true);
  CmdAct.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&CboKindB, &CboKindS, &TxtMemo, &CmdAct, &CmdCancel});
}

void FrmWGBM::Form_Load() {
  auto& lib = Lib02();
  CboKindB.Clear();
  lib.OpenDatabase();
  kv::db::Recordset rs;
  rs.Open(R"(SELECT DISTINCT "大类" FROM "外购件分类编码" ORDER BY "大类")", *lib.Cn);
  for (; !rs.Eof(); rs.MoveNext()) CboKindB.AddItem(rs.Fields("大类").Text());
  rs.Close();
  if (CboKindB.ListCount() > 0) CboKindB.SetListIndex(0);

  const std::string current = FrmWG::Instance().TxtWGBM.Text();
  if (current.empty()) return;
  rs.Open(R"(SELECT "大类", "小类", "说明" FROM "外购件分类编码" WHERE "编码" = ?)", *lib.Cn,
          current);
  if (!rs.Eof()) {
    const std::string major = rs.Fields("大类").Text();
    const std::string minor = rs.Fields("小类").Text();
    const std::string memo = rs.Fields("说明").Text();
    CboKindB.SetText(major);
    CboKindB_Click();
    CboKindS.SetText(minor);
    TxtMemo.SetText(memo);
  }
  rs.Close();
}

void FrmWGBM::Form_Unload(int& cancel) {
  (void)cancel;
  Lib02().CloseCn();
}

void FrmWGBM::CboKindB_Click() {
  auto& lib = Lib02();
  CboKindS.Clear();
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "小类" FROM "外购件分类编码" WHERE "大类" = ? ORDER BY "编码")", *lib.Cn,
          CboKindB.Text());
  for (; !rs.Eof(); rs.MoveNext()) CboKindS.AddItem(rs.Fields("小类").Text());
  rs.Close();
  if (CboKindS.ListCount() > 0) CboKindS.SetListIndex(0);
}

void FrmWGBM::CboKindS_Click() {
  auto& lib = Lib02();
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "说明" FROM "外购件分类编码" WHERE "大类" = ? AND "小类" = ? ORDER BY "编码")",
          *lib.Cn, CboKindB.Text(), CboKindS.Text());
  if (!rs.Eof()) TxtMemo.SetText(rs.Fields("说明").Text());
  rs.Close();
}

void FrmWGBM::CmdAct_Click() {
  auto& lib = Lib02();
  std::string code;
  lib.Rs->Open(
      R"(SELECT "说明", "编码" FROM "外购件分类编码" WHERE "大类" = ? AND "小类" = ? ORDER BY "编码")",
      *lib.Cn, CboKindB.Text(), CboKindS.Text());
  if (!lib.Rs->Eof()) {
    TxtMemo.SetText(lib.Rs->Fields("说明").Text());
    code = lib.Rs->Fields("编码").Text();
  }
  FrmWG::Instance().TxtWGBM.SetText(code);
  lib.CloseCn();
  Unload();
}

// ---- FrmWG ----

FrmWG::FrmWG() : FormOf("FrmWG") {
  TxtWGCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  // The class code comes from the picker only.
  TxtWGBM.KeyPress = [](int& key) {
    key = 0;
    FrmWGBM::Instance().Show(forms::Modal);
  };
  TxtWGBM.MouseDown = [](int, int, double, double) { FrmWGBM::Instance().Show(forms::Modal); };
  CmdAdd.Click = [this] { CmdAdd_Click(); };
  CmdCancel.Click = [this] {
    Lib02().DlgOK = false;
    Unload();
  };
}

void FrmWG::Design() {
  SetCaption("添加外购件");
  Label1.SetCaption("代号/型号");
  Label2.SetCaption("规格/尺寸");
  Label3.SetCaption("名称");
  Label4.SetCaption("数量");
  Label5.SetCaption("类型编码");
  Label6.SetCaption("备注");
  ChkDisplay.SetCaption("显示备注");
  CmdAdd.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&TxtWGCode, &TxtWGSpec, &TxtWGName, &TxtWGNum, &TxtWGBM, &TxtWGMemo, &ChkDisplay,
               &CmdAdd, &CmdCancel});
}

void FrmWG::Form_Activate() { TxtWGCode.SetFocus(); }

void FrmWG::CmdAdd_Click() {
  auto& lib = Lib02();
  constexpr int kStyle = forms::vbCritical;
  const std::string code = vb::Trim(TxtWGCode.Text());
  const std::string spec = vb::Trim(TxtWGSpec.Text());
  if (code.empty() && spec.empty()) {
    forms::MsgBox("代号及规格不可同时为空！", kStyle, "反馈信息");
    TxtWGCode.SetFocus();
    return;
  }
  if (vb::Trim(TxtWGName.Text()).empty() || vb::Trim(TxtWGNum.Text()).empty() ||
      vb::Trim(TxtWGBM.Text()).empty()) {
    forms::MsgBox("名称/数量/类型编码都不可为空", kStyle, "反馈信息");
    TxtWGCode.SetFocus();
    return;
  }
  if (vb::Len(TxtWGBM.Text()) == 2) {
    forms::MsgBox("<类型编码>不正确，请重新选择！", kStyle, "反馈信息");
    return;
  }
  if (!vb::IsNumeric(TxtWGNum.Text())) {
    forms::MsgBox("数量输入有误", kStyle, "反馈信息");
    TxtWGNum.SetText("");
    TxtWGNum.SetFocus();
    return;
  }
  lib.BalloonCode = BlankIfEmpty(code);
  lib.BalloonSpec = BlankIfEmpty(spec);
  lib.BalloonName = vb::Trim(TxtWGName.Text());
  lib.BalloonNum = TxtWGNum.Text();
  lib.BalloonMemo = FlaggedMemo(TxtWGMemo.Text(), ChkDisplay.Value() == forms::vbChecked);
  lib.BalloonClass = TxtWGBM.Text();
  lib.DlgOK = true;
  Unload();
}

}  // namespace KvCADLib02
