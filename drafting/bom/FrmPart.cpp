#include "drafting/bom/FrmPart.h"

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/Lib02.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace forms = kv::forms;

void UpperCaseKey(int& key) {
  if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
}

// ---- FrmPaintPart ----

FrmPaintPart::FrmPaintPart() : FormOf("FrmPaintPart") {
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmPaintPart::Design() {
  SetCaption("涂漆件属性");
  Frame1.SetCaption("涂漆件属性");
  ChkDQ.SetCaption("底漆");
  ChkNZ.SetCaption("打腻子");
  ChkTQ.SetCaption("涂漆");
  Label1.SetCaption("涂漆颜色");
  CmdAct.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&ChkDQ, &ChkNZ, &ChkTQ, &CboColor, &CmdAct, &CmdCancel});
}

void FrmPaintPart::Form_Activate() {
  const std::string& memo = Lib02().PaintMemo;
  if (vb::InStr(memo, "底漆") > 0) ChkDQ.SetValue(forms::vbChecked);
  if (vb::InStr(memo, "打腻子") > 0) ChkNZ.SetValue(forms::vbChecked);
  if (vb::InStr(memo, "涂漆") > 0) ChkTQ.SetValue(forms::vbChecked);
  if (const int32_t at = vb::InStr(memo, "漆色"); at > 0) CboColor.SetText(vb::Mid(memo, at + 3));
  CboColor.AddItem("涂印机特灰");
  CboColor.AddItem("涂火车乳黄");
  CboColor.AddItem("涂黑漆");
  if (memo.empty()) CboColor.SetListIndex(0);
}

void FrmPaintPart::CmdAct_Click() {
  Lib02().PaintMemo = PaintDetails(ChkDQ.Value() == forms::vbChecked,
                                   ChkNZ.Value() == forms::vbChecked,
                                   ChkTQ.Value() == forms::vbChecked, CboColor.Text());
  Unload();
}

// ---- FrmPart ----

FrmPart::FrmPart() : FormOf("FrmPart") {
  TxtPartCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  TxtPartCode.LostFocus = [this] { TxtPartCode_LostFocus(); };
  CboInkKind.Click = [this] { CboInkKind_Click(); };
  CmdAdd.Click = [this] { CmdAdd_Click(); };
  CmdCancel.Click = [this] { CmdCancel_Click(); };
}

void FrmPart::Design() {
  SetCaption("添加/修改零件");
  Label1.SetCaption("代号");
  Label2.SetCaption("名称");
  Label3.SetCaption("数量");
  Label4.SetCaption("重量");
  Label5.SetCaption("Kg");
  Label6.SetCaption("材料");
  Label7.SetCaption("零件类型");
  Label8.SetCaption("涂漆类型");
  Label9.SetCaption("备注");
  ChkDisplay.SetCaption("显示备注");
  Frame1.SetCaption("备件信息");
  Label10.SetCaption("备");
  Label11.SetCaption("件");
  CmdAdd.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&TxtPartCode, &TxtPartName, &TxtPartNum, &TxtPartWt, &CboPartMat, &CboPartKind,
               &CboInkKind, &TxtPartMemo, &ChkDisplay, &TxtAddNum, &CmdAdd, &CmdCancel});
}

void FrmPart::Form_Load() {
  auto& lib = Lib02();
  foreignPart_ = false;
  lockedForBorrowed_ = false;
  CboPartMat.Clear();
  lib.PaintMemo.clear();
  lib.OpenDatabase();
  lib.Rs->Open(R"(SELECT "材料名称" FROM "材料名称" ORDER BY "材料名称")", *lib.Cn);
  for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) CboPartMat.AddItem(lib.Rs->Fields("材料名称").Text());
  lib.Rs->Close();
  for (const char* ink : {"涂漆件", "烤漆件", "喷塑件"}) CboInkKind.AddItem(ink);
  for (const char* kind : {"标准件改制", "外购件改制", "外购"}) CboPartKind.AddItem(kind);
}

void FrmPart::Form_Activate() {
  if (Lib02().DlgMode == "Edit") CmdCancel.SetFocus();
}

void FrmPart::Form_Unload(int& cancel) {
  (void)cancel;
  Lib02().CloseCn();
}

void FrmPart::UnlockBorrowed() {
  if (!lockedForBorrowed_) return;
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &TxtPartName, &TxtPartWt, &CboPartMat, &CboPartKind, &CboInkKind})
    c->SetEnabled(true);
  lockedForBorrowed_ = false;
}

void FrmPart::TxtPartCode_LostFocus() {
  auto& lib = Lib02();
  foreignPart_ = false;
  const std::string code = TxtPartCode.Text();
  const std::string fullCode = vb::InStr(code, "-") > 0 ? code : lib.ProductCode + "-" + code;
  try {
    // A different code frees what a borrowed one locked.
    if (code != lockedCode_) UnlockBorrowed();
    if (vb::InStr(code, "/00") > 0 || (vb::InStr(code, "/") == 0 && IsAssemblyCode(code)))
      CboPartMat.SetText("");
    if (!lib.Cn || !lib.Rs) return;
    lib.Rs->Open(R"(SELECT * FROM "零件属性" WHERE "代号" = ?)", *lib.Cn, fullCode);
    const bool found = !lib.Rs->Eof();
    if (found) {
      const kv::db::Recordset& rs = *lib.Rs;
      TxtPartName.SetText(rs.Fields("名称").Text());
      TxtPartWt.SetText(rs.Fields("重量").Text());
      CboPartMat.SetText(rs.Fields("材料").Text());
      if (!rs.Fields("备注").IsNull()) {
        const std::string memo = rs.Fields("备注").Text();
        const int32_t n = vb::Len(memo);
        if (vb::Right(memo, 3) == "不显示") {
          TxtPartMemo.SetText(vb::Left(memo, n - 3));
        } else if (vb::Right(memo, 2) == "显示") {
          TxtPartMemo.SetText(vb::Left(memo, n - 2));
        }
        if (TxtPartMemo.Text().empty()) TxtPartMemo.SetText(memo);
      }
      const std::string type = rs.Fields("类型").Text();
      if (vb::InStr(type, "外购") > 0) {
        CboPartKind.SetText("外购");
      } else if (vb::InStr(type, "改制") > 0) {
        CboPartKind.SetText(type);
      } else {
        CboPartKind.SetText("");
      }
      for (const char* ink : {"涂漆件", "烤漆件", "喷塑件"}) {
        if (vb::InStr(type, ink) == 0) continue;
        CboInkKind.SetText(ink);
        lib.PaintMemo = PaintDetails(rs.Fields("底漆").Long() != 0, rs.Fields("打腻子").Long() != 0,
                                     rs.Fields("涂漆").Long() != 0, rs.Fields("涂漆备注").Text());
        break;
      }
    }
    if (!IsProductCode(lib, code)) {
      foreignPart_ = true;
      if (found && lib.Kv().GetUserKind() != "个人用户") {
        // What the record filled cannot be typed over; what it left empty still can.
        TxtPartName.SetEnabled(vb::Trim(TxtPartName.Text()).empty());
        TxtPartWt.SetEnabled(vb::Trim(TxtPartWt.Text()).empty());
        CboPartMat.SetEnabled(vb::Trim(CboPartMat.Text()).empty());
        CboPartKind.SetEnabled(false);
        CboInkKind.SetEnabled(false);
        lockedForBorrowed_ = true;
        lockedCode_ = code;
      }
    }
    lib.Rs->Close();
  } catch (const vb::Error&) {
    // The lookup only helps; what it filled so far stays.
    if (lib.Rs) lib.Rs->Close();
  }
}

void FrmPart::CboInkKind_Click() {
  if (!foreignPart_) FrmPaintPart::Instance().Show(forms::Modal);
}

void FrmPart::CmdAdd_Click() {
  auto& lib = Lib02();
  constexpr int kStyle = forms::vbCritical;
  const std::string code = TxtPartCode.Text();
  const std::string material = CboPartMat.Text();
  if (vb::Trim(code).empty() || vb::Trim(TxtPartName.Text()).empty() ||
      vb::Trim(TxtPartNum.Text()).empty()) {
    forms::MsgBox("零件代号/数量/名称都不可为空！", kStyle, "反馈信息");
    TxtPartCode.SetFocus();
    return;
  }
  if (vb::InStr(code, lib.ProductCode + "-") > 0) {
    forms::MsgBox("代号输入有误（标注本机零件时不能带产品号）！", kStyle, "反馈信息");
    TxtPartCode.SetFocus();
    return;
  }
  if (!vb::IsNumeric(TxtPartNum.Text())) {
    forms::MsgBox("零件数量输入有误", kStyle, "反馈信息");
    TxtPartNum.SetText("");
    TxtPartNum.SetFocus();
    return;
  }
  if (!TxtPartWt.Text().empty() && !vb::IsNumeric(TxtPartWt.Text())) {
    forms::MsgBox("零件重量输入有误", kStyle, "反馈信息");
    TxtPartWt.SetText("");
    TxtPartWt.SetFocus();
    return;
  }
  if (vb::InStr(CboPartKind.Text(), "改制") > 0 && !vb::Like(TxtPartMemo.Text(), "*用*改制*")) {
    forms::MsgBox("<备注>内容的格式与改制件类型不符（正确的格式应形如：用GB5782-86 M6x20改制）！",
                  kStyle, "反馈信息");
    TxtPartMemo.SetFocus();
    return;
  }
  if (!IsAssemblyCode(code)) {
    if (vb::Trim(material).empty()) {
      forms::MsgBox("材料不能为空！", kStyle, "反馈信息");
      CboPartMat.SetFocus();
      return;
    }
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "材料名称" FROM "材料名称" WHERE "材料名称" = ?)", *lib.Cn, material);
    const bool known = !rs.Eof();
    rs.Close();
    if (!known && forms::MsgBox("该材料名称在库中不存在，是否继续（Y/N）？", forms::vbYesNo,
                                "反馈信息") == forms::vbNo)
      return;
  }

  lib.BalloonCode = vb::Trim(code);
  lib.BalloonName = TxtPartName.Text();
  lib.BalloonNum = TxtPartNum.Text();
  lib.BalloonMat = BlankIfEmpty(material);
  lib.BalloonWt = BlankIfEmpty(TxtPartWt.Text());
  lib.BalloonMemo = OwnPartMemo(TxtPartMemo.Text(), ChkDisplay.Value() == forms::vbChecked,
                                TxtAddNum.Text());
  if (CboInkKind.Text().empty()) lib.PaintMemo.clear();
  lib.BalloonType = PartTypeString(CboPartKind.Text(), CboInkKind.Text(), lib.PaintMemo);
  lib.DlgOK = true;
  lib.CloseCn();
  Unload();
}

void FrmPart::CmdCancel_Click() {
  auto& lib = Lib02();
  lib.DlgOK = false;
  lib.CloseCn();
  Unload();
}

}  // namespace KvCADLib02
