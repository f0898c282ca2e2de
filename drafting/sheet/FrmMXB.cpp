/*
 * Collects and checks the contents of a drawing's title block. Loading fills the scale and
 * material lists, then looks for an assembly marker block that can preset the drawing code. Each
 * lookup of a code goes through LoadPartRecord, which fills name, weight and material from the
 * part table and locks what the record settles. CmdOK_Click validates the fields and accepts the
 * dialog. The lookups share the connection held by Lib02(), opened in Form_Load and closed in
 * Form_Unload.
 */
#include "drafting/sheet/FrmMXB.h"

#include <initializer_list>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/DrawingScaleList.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/cad/Document.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace forms = kv::forms;
namespace vb = kv::vb;

// "Q738-102/3" gives "ZnMXBQ738-102-3". Codes that differ only in "/" against "-" therefore share
// one name.
std::string TitleBlockName(const std::string& code) { return "ZnMXB" + vb::Replace(code, "/", "-"); }

FrmMXB::FrmMXB() : FormOf("FrmMXB") {
  // The handler receives the key by reference, so the three code and mark boxes can have it
  // changed before it is entered.
  for (kv::forms::TextBox* box : {&TxtCode, &TxtPrevCode, &TxtTY})
    box->KeyPress = [](int& key) { UpperCaseKey(key); };
  TxtCode.LostFocus = [this] { LoadPartRecord(TxtCode.Text()); };
  CmdRead.Click = [this] { CmdRead_Click(); };
  CmdTY.Click = [this] { LoadPartRecord(TxtCode.Text()); };
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmMXB::Design() {
  SetCaption("图纸标题栏内容");
  SetStartUpPosition(forms::vbStartUpScreen);
  Frame1.SetCaption("人员信息");
  Label1.SetCaption("设计人员");
  Label2.SetCaption("校对人员");
  Label3.SetCaption("主管人员");
  Label4.SetCaption("审定");
  Label5.SetCaption("标准审查");
  Label6.SetCaption("工艺审查");
  Label7.SetCaption("日期");
  Label8.SetCaption("与参照零件");
  Label9.SetCaption("相同");
  CmdRead.SetCaption("读取");
  Frame3.SetCaption("图纸信息");
  Label10.SetCaption("代号");
  Label11.SetCaption("名称");
  Label12.SetCaption("比例");
  Label13.SetCaption("共");
  Label14.SetCaption("页");
  Label15.SetCaption("第");
  Label16.SetCaption("页");
  Label17.SetCaption("材料");
  Label18.SetCaption("重量");
  Label19.SetCaption("（kg）");
  Label20.SetCaption("图样标记");
  CmdTY.SetCaption("与装配图同步");
  CmdTY.SetEnabled(false);
  Frame4.SetCaption("附加信息");
  Label21.SetCaption("编码");
  Label22.SetCaption("图幅");
  CmdOK.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&TxtCode, &TxtName, &CboBL, &TxtTotal, &TxtCur, &CboMat, &TxtZL, &TxtTY, &CmdTY,
               &TxtDesign, &TxtVerify, &TxtMain, &TxtHead, &TxtBZ, &TxtGY, &TxtDate,
               &TxtPrevCode, &CmdRead, &TxtBM, &TxtFM, &CmdOK, &CmdCancel});
}

void FrmMXB::Form_Load() {
  auto& lib = Lib02();
  TxtDate.SetText(vb::Format(vb::Now(), "yyyy.mm.dd"));
  FillDrawingScales(CboBL);
  // The first row is the fallback for a drawing scale that is not in the list.
  CboBL.SetListIndex(0);
  lib.ReadDimScale();
  if (const int at = DrawingScaleIndex(lib.DimScale); at >= 0) CboBL.SetListIndex(at);

  CboMat.Clear();
  lib.OpenDatabase();
  lib.Rs->Open(R"(SELECT "材料名称" FROM "材料名称" ORDER BY )" +
                   lib.Cn->SqlDialect().OrderText(R"("材料名称")"),
               *lib.Cn);
  for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) CboMat.AddItem(lib.Rs->Fields("材料名称").Text());
  lib.Rs->Close();
  // Comes last because it may call LoadPartRecord, which needs the open connection and sets the
  // material text and the scale box filled above.
  ReadAssemblyMarker();
}

void FrmMXB::ReadAssemblyMarker() {
  auto& lib = Lib02();
  for (const auto& block : lib.AcadDoc->GetBlocks()) {
    // Compares nine characters without regard to case, so the prefix constant must be nine
    // characters long for a block to match.
    if (vb::UCase(vb::Left(block->Name(), 9)) != vb::UCase(kAsmMarkerPrefix)) continue;
    const kv::cad::XData data = block->GetXData("");
    // A marker without its product code gives no code to preset.
    if (data.size() < 2) return;
    lib.ProductCode = data[1].value.AsString();
    // The suffix is optional; it is cleared when absent so that one from an earlier drawing does
    // not linger.
    lib.AsmSuffix = data.size() >= 3 ? data[2].value.AsString() : std::string();
    // Position 10 is the first character after the prefix, and just the first "&" becomes "/".
    // With product code Q738, a remainder of "1&2" and no suffix, the code becomes "Q738-1/200".
    const std::string part = vb::Replace(vb::Mid(block->Name(), 10), "&", "/", 1, 1);
    TxtCode.SetText(lib.ProductCode + "-" + part + "00" + lib.AsmSuffix);
    LoadPartRecord(TxtCode.Text());
    // The marker settles the code, so it can no longer be edited; the search ends with this block.
    TxtCode.SetEnabled(false);
    return;
  }
}

void FrmMXB::Form_Unload(int& cancel) {
  (void)cancel;
  Lib02().CloseCn();
}

// "AB" gives "AB" and two blanks, and an empty box gives four blanks. Longer text would be cut,
// which CmdOK_Click prevents by refusing more than four characters.
std::string FrmMXB::Mark() const { return vb::Left(TxtTY.Text() + "    ", 4); }

// Fills the fields from the part's record, locks those the record supplies, and releases the locks
// again if the code is not a node of the product structure.
void FrmMXB::LoadPartRecord(const std::string& code) {
  auto& lib = Lib02();
  // Without a connection there is nothing to query, and dereferencing Cn below would fail.
  if (!lib.Cn) return;
  Said([&] {
    auto freeAll = [this] {
      for (forms::Control* c : std::initializer_list<forms::Control*>{&TxtName, &TxtZL, &CboMat, &CboBL})
        c->SetEnabled(true);
    };
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "名称", "重量", "材料" FROM "零件属性" WHERE "代号" = ?)", *lib.Cn, code);
    // An unknown code keeps the texts already entered but frees the boxes, which an earlier lookup
    // may have locked.
    if (rs.Eof()) {
      freeAll();
      return;
    }
    TxtName.SetText(rs.Fields("名称").Text());
    TxtZL.SetText(rs.Fields("重量").Text());
    CboMat.SetText(rs.Fields("材料").Text());
    rs.Close();
    // A field the record leaves blank stays open, so the user can supply it.
    TxtName.SetEnabled(TxtName.Text().empty());
    CboMat.SetEnabled(vb::Trim(CboMat.Text()).empty());
    // A recorded weight also locks the scale, provided one is chosen; an empty scale must stay
    // editable because CmdOK_Click requires it.
    if (!TxtZL.Text().empty()) {
      TxtZL.SetEnabled(false);
      if (!CboBL.Text().empty()) CboBL.SetEnabled(false);
    }
    // Only a part of a checked-in product structure keeps what its record says.
    kv::db::Recordset structure;
    structure.Open(R"(SELECT "结点代号" FROM "产品结构" WHERE "结点代号" = ?)", *lib.Cn, code);
    if (structure.Eof()) freeAll();
  });
}

void FrmMXB::CmdRead_Click() {
  auto& lib = Lib02();
  const std::string code = TxtPrevCode.Text();
  if (code.empty()) {
    ShowFeedback("参照零件代号不能为空！");
    return;
  }
  Said([&] {
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "设计", "校对", "主管设计", "审定", "标准审查", "工艺审查" FROM "零件属性" WHERE "代号" = ?)",
            *lib.Cn, code);
    if (rs.Eof()) {
      ShowFeedback("库中不存在参照零件<" + code + ">的记录！");
      return;
    }
    // Overwrites all six names, blanks included, and leaves the date as it is.
    TxtDesign.SetText(rs.Fields("设计").Text());
    TxtVerify.SetText(rs.Fields("校对").Text());
    TxtMain.SetText(rs.Fields("主管设计").Text());
    TxtHead.SetText(rs.Fields("审定").Text());
    TxtBZ.SetText(rs.Fields("标准审查").Text());
    TxtGY.SetText(rs.Fields("工艺审查").Text());
  });
}

namespace {
// Empty text counts as acceptable, which lets the page numbers and the weight be left out.
bool NotNumber(const std::string& text) { return !text.empty() && !vb::IsNumeric(text); }
}  // namespace

// The checks stop at the first failure and leave the dialog open. The material check comes last,
// as it may query the database and ask a question.
void FrmMXB::CmdOK_Click() {
  const std::string total = TxtTotal.Text(), current = TxtCur.Text();
  const std::string code = TxtCode.Text();
  if (NotNumber(total)) return ShowFeedback("总页数输入有误！");
  if (TxtDesign.Text().empty() || TxtMain.Text().empty() || TxtDate.Text().empty())
    return ShowFeedback("<设计>、<主管人员>及<日期>都不能为空！");
  if (NotNumber(current)) return ShowFeedback("当前页数输入有误！");
  // Must follow both number checks, since CDbl needs numeric text. Fix drops fractions: page "2.9"
  // of "2" compares 2 with 2 and passes, while "3" of "2" is refused.
  if (!current.empty() && !total.empty() && vb::Fix(vb::CDbl(current)) > vb::Fix(vb::CDbl(total)))
    return ShowFeedback("当前页数不能大于总页数！");
  if (NotNumber(TxtZL.Text())) return ShowFeedback("重量输入有误！");
  if (CboBL.Text().empty() || code.empty() || TxtName.Text().empty())
    return ShowFeedback("<代号>、<比例>及<名称>都不能为空！");
  if (vb::InStr(code, "-") == 0)
    return ShowFeedback("零件代号输入有误（正确的输入应为隶属编号，如：Q738-102）！");
  // The code names the title block; a name the drawing refuses would fail after the dialog.
  if (!kv::cad::IsValidSymbolName(TitleBlockName(code)))
    return ShowFeedback("零件代号<" + code + ">输入有误（代号中含有不能用于块名的字符）！");
  if (vb::Len(TxtTY.Text()) > 4)
    return ShowFeedback("图样标记有误，请重新输入（图样标件不能超过4位）！");
  // Assembly codes skip the material check, so an assembly may have an empty material.
  if (!IsAssemblyCode(code) && !CheckMaterial()) return;
  Lib02().AcceptAndHide(*this);
}

// Returns true for a material in the table or one the user confirms; a blank one is refused
// without a query.
bool FrmMXB::CheckMaterial() {
  const std::string material = CboMat.Text();
  if (vb::Trim(material).empty()) {
    ShowFeedback("材料不能为空！");
    CboMat.SetFocus();
    return false;
  }
  bool known = false;
  // A failed lookup refuses the dialog instead of treating the material as unknown and asking
  // about it.
  if (!Said([&] {
        kv::db::Recordset rs;
        rs.Open(R"(SELECT "材料名称" FROM "材料名称" WHERE "材料名称" = ?)", *Lib02().Cn, material);
        known = !rs.Eof();
      }))
    return false;
  return known || forms::MsgBox("该材料名称在库中不存在，是否继续（Y/N）？", forms::vbYesNo,
                                "反馈信息") == forms::vbYes;
}

}  // namespace KvCADLib02
