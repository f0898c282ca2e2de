#include "drafting/bom/FrmBJ.h"

#include <algorithm>

#include "drafting/bom/Formats.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/Lib02.h"
#include "drafting/bom/Numbering.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace forms = kv::forms;
namespace cad = kv::cad;

namespace {

struct SizeListEntry {
  const char* code;
  SizeList list;
};

SizeList Shared(const char* table, const char* kind, std::vector<std::string> columns,
                const char* letter, bool lengths) {
  return {table, kind, std::move(columns), letter, lengths, false};
}

const std::vector<SizeListEntry>& SizeLists() {
  static const std::vector<SizeListEntry> lists = [] {
    std::vector<SizeListEntry> v;
    const std::vector<std::string> dL{"d", "L"};
    for (const char* t : {"GB70", "GB818", "GB819"})
      v.push_back({nullptr, Shared(t, "", dL, "M", true)});
    v[0].code = "GB70-85";
    v[1].code = "GB818-85";
    v[2].code = "GB819-85";
    v.push_back({"GB5782-86", Shared("GB5782_5783", "GB5782", dL, "M", true)});
    v.push_back({"GB5783-86", Shared("GB5782_5783", "GB5783", dL, "M", true)});
    v.push_back({"GB71-85", Shared("GB71_78_80", "GB71", dL, "M", true)});
    v.push_back({"GB78-85", Shared("GB71_78_80", "GB78", dL, "M", true)});
    v.push_back({"GB80-85", Shared("GB71_78_80", "GB80", dL, "M", true)});
    v.push_back({"GB75-85", Shared("GB75_79", "GB75", dL, "M", true)});
    v.push_back({"GB79-85", Shared("GB75_79", "GB79", dL, "M", true)});
    v.push_back({"GB117-86", Shared("GB117_118_119", "GB117", dL, "A", true)});
    v.push_back({"GB118-86", Shared("GB117_118_119", "GB118", dL, "A", true)});
    v.push_back({"GB119-86", Shared("GB117_118_119", "GB119", dL, "D", true)});
    v.push_back({"GB878-86", Shared("GB878", "", dL, "", true)});
    v.push_back({"GB870-86", Shared("GB870", "", dL, "", true)});
    v.push_back({"GB867-86", Shared("GB867_869", "GB867", dL, "", true)});
    v.push_back({"GB869-86", Shared("GB867_869", "GB869", dL, "", true)});
    SizeList nut{"GB6170_6172", "", {"d"}, "M", false, true};
    v.push_back({"GB6170-86", nut});
    v.push_back({"GB6172-86", nut});
    v.push_back({"GB810-88", Shared("GB810_812", "GB810", {"d"}, "M", false)});
    v.push_back({"GB812-88", Shared("GB810_812", "GB812", {"d"}, "M", false)});
    v.push_back({"GB893.1-86", Shared("GB8931", "", {"d0"}, "", false)});
    v.push_back({"GB894.1-86", Shared("GB8941", "", {"d0"}, "", false)});
    v.push_back({"GB97.1-85", Shared("GB971", "", {"d"}, "", false)});
    v.push_back({"GB1096-79", Shared("GB1096", "", {"b", "h", "L"}, "", true)});
    return v;
  }();
  return lists;
}

constexpr const char* kTimes = "×";

bool IsBlockReference(const cad::Entity& e) {
  return cad::NamesEqual(e.ObjectName(), "AcDbBlockReference");
}

bool IsStdBalloon(const cad::BlockReference& ref) {
  return cad::NamesEqual(vb::Left(ref.Name(), 7), "ZnBomBJ");
}

// An item number as a 16-bit whole number; anything else takes no part in the numbering.
std::optional<int> ItemNumber(const std::string& text) {
  const auto n = vb::ParseNumber(text);
  if (!n || *n != static_cast<double>(static_cast<long long>(*n)) || *n < -32768 || *n > 32767)
    return std::nullopt;
  return static_cast<int>(*n);
}

void AddUnique(std::vector<int>& list, int n) {
  if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

}  // namespace

const SizeList* FindSizeList(const std::string& code) {
  for (const auto& e : SizeLists())
    if (code == e.code) return &e.list;
  return nullptr;
}

std::vector<std::string> SizeListCodes() {
  std::vector<std::string> codes;
  for (const auto& e : SizeLists()) codes.push_back(e.code);
  return codes;
}

std::vector<std::string> SizeEntries(const SizeList& list, const std::vector<std::string>& values) {
  std::string head = list.letter;
  const size_t fixed = list.lengths ? values.size() - 1 : values.size();
  for (size_t i = 0; i < fixed; ++i) head += (i ? kTimes : "") + values[i];
  if (!list.lengths) return {head};
  std::vector<std::string> entries;
  for (const auto& length : vb::Split(values.back(), ",")) entries.push_back(head + kTimes + length);
  if (entries.empty()) entries.push_back(head + kTimes);
  return entries;
}

std::vector<std::string> ReadSizeList(kv::db::Recordset& rs, kv::db::Connection& cn,
                                      const std::string& code, bool& complete) {
  complete = true;
  std::vector<std::string> entries;
  const SizeList* list = FindSizeList(code);
  if (!list) return entries;
  // Table and column names come from the fixed list only; the kind goes in as a parameter.
  std::string sql = "SELECT ";
  for (size_t i = 0; i < list->columns.size(); ++i)
    sql += (i ? ", \"" : "\"") + list->columns[i] + "\"";
  sql += " FROM \"" + list->table + "\"";
  try {
    if (list->kind.empty()) {
      rs.Open(sql + " ORDER BY \"序\"", cn);
    } else {
      rs.Open(sql + " WHERE \"kind\" = ? ORDER BY \"序\"", cn, list->kind);
    }
    std::vector<std::string> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
      std::vector<std::string> values;
      for (const auto& column : list->columns) {
        const kv::db::Field f = rs.Fields(column);
        if (f.IsNull() && list->lengths && column == list->columns.back())
          throw vb::Error(94, "长度系列为空");
        values.push_back(f.Text());
      }
      if (list->distinct) {
        if (std::find(seen.begin(), seen.end(), values[0]) != seen.end()) continue;
        seen.push_back(values[0]);
      }
      for (auto& entry : SizeEntries(*list, values)) entries.push_back(std::move(entry));
    }
  } catch (const vb::Error&) {
    complete = false;
  }
  rs.Close();
  return entries;
}

FrmBJ::FrmBJ() : FormOf("FrmBJ") {
  CboBJKind.Click = [this] { CboBJKind_Click(); };
  CboBJKind.KeyPress = [this](int&) {
    CboBJName.Clear();
    CboBJName.SetText("");
    CboBJCode.Clear();
    CboBJCode.SetText("");
  };
  CboBJName.Click = [this] { CboBJName_Click(); };
  CboBJName.KeyPress = [this](int&) {
    CboBJCode.Clear();
    CboBJCode.SetText("");
  };
  CboBJCode.KeyPress = [](int& key) { UpperCaseKey(key); };
  CboBJSpec.GotFocus = [this] { CboBJSpec_GotFocus(); };
  CboBJSpec.LostFocus = [this] { CboBJSpec_LostFocus(); };
  TxtBJNo.LostFocus = [this] { TxtBJNo_LostFocus(); };
  CmdMore.Click = [this] { CmdMore_Click(); };
  CmdCancel.Click = [this] { CmdCancel_Click(); };
}

void FrmBJ::Design() {
  SetCaption("添加标准件");
  Label1.SetCaption("序号");
  Label2.SetCaption("标件种类");
  Label3.SetCaption("标件名称");
  Label4.SetCaption("标件代号");
  Label7.SetCaption("标件规格");
  Label5.SetCaption("标件数量");
  Label6.SetCaption("备注");
  ChkDisplay.SetCaption("显示");
  CmdMore.SetCaption("应用");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&TxtBJNo, &CboBJKind, &CboBJName, &CboBJCode, &TxtBJNum, &TxtBJMemo, &ChkDisplay,
               &CmdMore, &CmdCancel, &CboBJSpec});
}

void FrmBJ::Form_Load() {
  auto& lib = Lib02();
  CboBJKind.Clear();
  lib.OpenDatabase();
  lib.Rs->Open(R"(SELECT DISTINCT "标件种类" FROM "标件信息" ORDER BY "标件种类")", *lib.Cn);
  for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) CboBJKind.AddItem(lib.Rs->Fields("标件种类").Text());
  lib.Rs->Close();
  if (lib.DlgMode == "Add" && CboBJKind.ListCount() > 0) CboBJKind.SetListIndex(0);
}

void FrmBJ::Form_Activate() {
  const std::string& mode = Lib02().DlgMode;
  if (mode == "Add") CboBJKind.SetFocus();
  if (mode == "Edit") TxtBJNum.SetFocus();
}

void FrmBJ::Form_Unload(int& cancel) {
  (void)cancel;
  Lib02().CloseCn();
}

void FrmBJ::CboBJKind_Click() {
  auto& lib = Lib02();
  CboBJName.Clear();
  CboBJName.SetText("");
  lib.Rs->Open(R"(SELECT "标件名称" FROM "标件信息" WHERE "标件种类" = ? ORDER BY "标件名称")",
               *lib.Cn, CboBJKind.Text());
  for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) CboBJName.AddItem(lib.Rs->Fields("标件名称").Text());
  lib.Rs->Close();
  if (CboBJName.ListCount() > 0) CboBJName.SetListIndex(0);
}

void FrmBJ::CboBJName_Click() {
  auto& lib = Lib02();
  CboBJCode.Clear();
  CboBJCode.SetText("");
  lib.Rs->Open(R"(SELECT "标件代号" FROM "标件信息" WHERE "标件名称" = ? ORDER BY "标件代号")",
               *lib.Cn, CboBJName.Text());
  for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) CboBJCode.AddItem(lib.Rs->Fields("标件代号").Text());
  lib.Rs->Close();
  if (CboBJCode.ListCount() > 0) CboBJCode.SetListIndex(0);
}

void FrmBJ::CboBJSpec_GotFocus() {
  auto& lib = Lib02();
  CboBJSpec.Clear();
  CboBJSpec.SetText("");
  if (!lib.Cn || !lib.Rs) return;
  bool complete = false;
  for (auto& entry : ReadSizeList(*lib.Rs, *lib.Cn, CboBJCode.Text(), complete))
    CboBJSpec.AddItem(std::move(entry));
  if (complete && CboBJSpec.ListCount() > 0) CboBJSpec.SetListIndex(0);
}

void FrmBJ::CboBJSpec_LostFocus() {
  if (vb::Trim(CboBJSpec.Text()).empty()) CboBJSpec.SetText(" ");
  ProposeItemNumber();
}

void FrmBJ::ProposeItemNumber() {
  auto& lib = Lib02();
  std::vector<int> used;
  const std::string code = vb::UCase(CboBJCode.Text());
  const std::string spec = vb::UCase(CboBJSpec.Text());
  for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
    if (!IsBlockReference(*e)) continue;
    const auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (!IsStdBalloon(*ref)) continue;
    const auto a = ref->GetAttributes();
    if (a.size() < 6) continue;
    if (vb::UCase(a[2]->TextString()) == code && vb::UCase(a[3]->TextString()) == spec) {
      TxtBJNo.SetText(a[0]->TextString());
      TxtBJNo.SetEnabled(false);
      CboBJName.SetText(a[1]->TextString());
      std::string memo;
      bool display = false;
      SplitFlaggedMemo(a[5]->TextString(), memo, display);
      TxtBJMemo.SetText(memo);
      ChkDisplay.SetValue(display ? forms::vbChecked : forms::vbUnchecked);
      TxtBJNum.SetFocus();
      return;
    }
    if (auto n = ItemNumber(a[0]->TextString())) AddUnique(used, *n);
  }
  if (lib.DlgMode == "Edit") return;
  for (const auto& no : lib.StdNo) {
    if (no.empty()) continue;
    if (auto n = ItemNumber(no)) AddUnique(used, *n);
  }
  TxtBJNo.SetEnabled(true);
  TxtBJNo.SetText(vb::CStr(static_cast<int32_t>(FirstFreeNumber(used) + 1)));
  TxtBJNum.SetFocus();
}

void FrmBJ::TxtBJNo_LostFocus() {
  auto& lib = Lib02();
  for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
    if (!IsBlockReference(*e)) continue;
    const auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (!IsStdBalloon(*ref)) continue;
    const auto a = ref->GetAttributes();
    if (a.size() < 6 || a[0]->TextString() != TxtBJNo.Text()) continue;
    CboBJName.SetText(a[1]->TextString());
    CboBJCode.SetText(a[2]->TextString());
    CboBJSpec.SetText(a[3]->TextString());
    std::string memo;
    bool display = false;
    SplitFlaggedMemo(a[5]->TextString(), memo, display);
    TxtBJMemo.SetText(memo);
    ChkDisplay.SetValue(display ? forms::vbChecked : forms::vbUnchecked);
    CboBJKind.SetText("");
    TxtBJNum.SetFocus();
    return;
  }
}

void FrmBJ::CmdMore_Click() {
  auto& lib = Lib02();
  if (TxtBJNum.Text().empty() || !vb::IsNumeric(TxtBJNum.Text())) {
    forms::MsgBox("数量输入有误！", forms::vbOKOnly);
    TxtBJNum.SetText("");
    TxtBJNum.SetFocus();
    return;
  }
  std::string name = CboBJName.Text();
  if (vb::InStr(name, "－全螺纹") > 0) name = vb::Left(name, vb::Len(name) - 4);
  const double quantity = vb::CDbl(lib.BalloonNum) * vb::CDbl(TxtBJNum.Text());
  auto fill = [](std::vector<std::string>& rows, std::string value) {
    if (rows.empty()) rows.emplace_back();
    rows.back() = std::move(value);
    rows.emplace_back();
  };
  fill(lib.StdNo, TxtBJNo.Text());
  fill(lib.StdName, name);
  fill(lib.StdCode, CboBJCode.Text());
  fill(lib.StdSpec, CboBJSpec.Text());
  fill(lib.StdNum, vb::CStr(quantity));
  fill(lib.StdMemo, FlaggedMemo(TxtBJMemo.Text(), ChkDisplay.Value() == forms::vbChecked));
  lib.HaveStdRows = true;
  lib.DlgOK = true;
  if (lib.StdDlgMode == "Add" &&
      forms::MsgBox("是否继续添加标准件", forms::vbYesNo, "确认界面") == forms::vbYes) {
    CboBJSpec.SetText("");
    TxtBJNum.SetText("");
    TxtBJMemo.SetText("");
    TxtBJNo.SetText("");
    CboBJKind.SetFocus();
    return;
  }
  lib.CloseCn();
  Unload();
}

void FrmBJ::CmdCancel_Click() {
  auto& lib = Lib02();
  lib.HaveStdRows = false;
  lib.DlgOK = false;
  lib.CloseCn();
  Unload();
}

}  // namespace KvCADLib02
