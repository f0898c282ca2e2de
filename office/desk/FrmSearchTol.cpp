/*
 * Looks up tolerance zones through the module's connection and shows their deviations in two
 * dialogs. A click first checks the typed boxes, then calls Zone, whose flag lets the handler tell
 * a failure already reported from a zone that is not in the table. The single-zone dialog copies
 * the table's text as it stands; the fit dialog turns four deviations into numbers, because it
 * subtracts them. Neither dialog opens the connection here, so it must be open before a search
 * runs; both close it on unload.
 */
#include "office/desk/FrmSearchTol.h"

#include <optional>
#include <string>

#include "drafting/drawtools/ToleranceTable.h"
#include "office/desk/DeskFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

namespace KvCADLib03::desk {

namespace forms = kv::forms;
namespace vb = kv::vb;
using kv::tolerance::LookUpZone;
using kv::tolerance::ZoneDeviations;

namespace {

// The zone's row, or nothing; a lookup that fails (the database, a deviation that is no
// number) is said under "出错信息" and `failed` set.
std::optional<ZoneDeviations> Zone(const std::string& dia, const std::string& code, const std::string& kind,
                                   bool& failed) {
  failed = false;
  try {
    return LookUpZone(*Lib03().Cn, vb::CDbl(dia), code, kind);
  } catch (const forms::ScriptError&) {
    // Handlers are tried in order, so this one must stay ahead of the next: a ScriptError then
    // reaches the caller instead of being shown as a lookup failure.
    throw;
  } catch (const vb::Error& e) {
    // Both a failure and a missing row return nullopt, so callers must test `failed` before they
    // test the result.
    failed = true;
    ShowFailure(e);
    return std::nullopt;
  }
}

// A deviation as a number; the table's text must be one.
std::optional<double> Deviation(const std::string& text, const std::string& code, const char* which) {
  // CDbl is reached only by text that passed IsNumeric; any other text is reported with its zone
  // and which limit it was.
  if (vb::IsNumeric(text)) return vb::CDbl(text);
  ShowFailure(vb::Error(vb::kErrTypeMismatch,
                        "公差信息中" + code + "的" + which + "不是数值：“" + text + "”"));
  return std::nullopt;
}

void ShowValue(forms::TextBox& box, double value) {
  // Up to five decimals, which also hides the binary residue of a subtraction.
  box.SetText(vb::Format(value, "0.#####"));
  box.SetEnabled(true);
}

// The first letter typed into an empty box takes the case of its zone.
void UpperFirst(const forms::TextBox& box, int& key) {
  // 'h' (104) becomes 'H' (72). Once the box holds a character the key passes unchanged, so typing
  // js gives Js.
  if (box.Text().empty() && key >= 'a' && key <= 'z') key -= 32;
}
void LowerFirst(const forms::TextBox& box, int& key) {
  if (box.Text().empty() && key >= 'A' && key <= 'Z') key += 32;
}

void Results(std::initializer_list<forms::TextBox*> boxes) {
  for (auto* box : boxes) {
    // The lock stays on when a search enables the box again, so a result can be read but not typed
    // over.
    box->SetLocked(true);
    box->SetEnabled(false);
  }
}

}  // namespace

// ---- one zone

FrmSearchTol::FrmSearchTol() : FormOf("FrmSearchTol") {
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdBack.Click = [this] { Unload(); };
}

void FrmSearchTol::Design() {
  SetCaption("查询公差带");
  LblTitle.SetCaption("查询公差带");
  LblDia.SetCaption("直径");
  LblTol.SetCaption("公差带名");
  LblMax.SetCaption("上偏差");
  LblMin.SetCaption("下偏差");
  Results({&TxtMax, &TxtMin});
  CmdAct.SetCaption("查询");
  CmdAct.SetDefault(true);
  CmdBack.SetCaption("退出");
  CmdBack.SetCancel(true);
}

void FrmSearchTol::Form_Unload(int&) { Lib03().CloseCn(); }

void FrmSearchTol::CmdAct_Click() {
  // Greyed before the checks, so that after a refused or failed search the old figures do not look
  // like its answer.
  TxtMax.SetEnabled(false);
  TxtMin.SetEnabled(false);
  if (TxtDia.Text().empty() || TxtTol.Text().empty()) {
    Feedback("直径/公差带名皆不可为空，请重新输入！");
    return;
  }
  if (!vb::IsNumeric(TxtDia.Text())) {
    Feedback("直径输入有误，请重新输入！");
    return;
  }
  bool failed = false;
  const auto zone = Zone(TxtDia.Text(), TxtTol.Text(), kv::tolerance::ZoneKind(TxtTol.Text()), failed);
  // Zone has already shown the message; going on would add "not found" to it.
  if (failed) return;
  if (!zone) {
    Feedback("库中不存在符合条件的公差带！");
    TxtDia.SetText("");
    TxtTol.SetText("");
    TxtDia.SetFocus();
    return;
  }
  TxtMax.SetEnabled(true);
  TxtMax.SetText(zone->upper);
  TxtMin.SetEnabled(true);
  TxtMin.SetText(zone->lower);
}

// ---- a fit

FrmSearchAsmTol::FrmSearchAsmTol() : FormOf("FrmSearchAsmTol") {
  TxtTolHole.KeyPress = [this](int& key) { UpperFirst(TxtTolHole, key); };
  TxtTolShaft.KeyPress = [this](int& key) { LowerFirst(TxtTolShaft, key); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdBack.Click = [this] { Unload(); };
}

void FrmSearchAsmTol::Design() {
  SetCaption("查询配合公差");
  LblTitle.SetCaption("查询配合公差");
  LblDia.SetCaption("直径");
  LblTolHole.SetCaption("孔公差带");
  LblTolShaft.SetCaption("轴公差带");
  CmdAct.SetCaption("查询");
  CmdAct.SetDefault(true);
  CmdBack.SetCaption("退出");
  CmdBack.SetCancel(true);
  Frame1.SetCaption("查询结果");
  LblHole.SetCaption("孔公差：");
  LblShaft.SetCaption("轴公差：");
  LblAsm.SetCaption("配合公差：");
  for (auto* max : {&LblHoleMax, &LblShaftMax, &LblAsmMax}) max->SetCaption("最大");
  for (auto* min : {&LblHoleMin, &LblShaftMin, &LblAsmMin}) min->SetCaption("最小");
  Results({&TxtHoleMax, &TxtHoleMin, &TxtShaftMax, &TxtShaftMin, &TxtAsmMax, &TxtAsmMin});
}

void FrmSearchAsmTol::Form_Unload(int&) { Lib03().CloseCn(); }

// The six result boxes are written after all four deviations have been read; any earlier return
// leaves them untouched.
void FrmSearchAsmTol::CmdAct_Click() {
  const std::string dia = TxtDia.Text(), hole = TxtTolHole.Text(), shaft = TxtTolShaft.Text();
  if (dia.empty() || hole.empty() || shaft.empty()) {
    Feedback("直径/孔公差带/轴公差带皆不可为空，请重新输入！");
    return;
  }
  if (!vb::IsNumeric(dia)) {
    Feedback("直径输入有误，请重新输入！");
    return;
  }
  bool failed = false;
  const auto h = Zone(dia, hole, "Hole", failed);
  if (failed) return;
  if (!h) {
    Feedback("未找到符合条件的孔公差带，请重新输入！");
    return;
  }
  const auto ES = Deviation(h->upper, hole, "上公差");
  // The lower limit is read only if the upper one was good, so bad data gives one message, and
  // testing EI alone covers both.
  const auto EI = ES ? Deviation(h->lower, hole, "下公差") : std::nullopt;
  if (!EI) return;
  const auto s = Zone(dia, shaft, "Shaft", failed);
  if (failed) return;
  if (!s) {
    Feedback("未找到符合条件的轴公差带，请重新输入！");
    return;
  }
  const auto es = Deviation(s->upper, shaft, "上公差");
  const auto ei = es ? Deviation(s->lower, shaft, "下公差") : std::nullopt;
  if (!ei) return;
  ShowValue(TxtHoleMax, *ES);
  ShowValue(TxtHoleMin, *EI);
  ShowValue(TxtShaftMax, *es);
  ShowValue(TxtShaftMin, *ei);
  // Largest clearance: the widest hole with the thinnest shaft. Hole +0.021/0 and shaft
  // -0.007/-0.020 give 0.021 - (-0.020) = 0.041.
  ShowValue(TxtAsmMax, *ES - *ei);
  // Smallest clearance, 0 - (-0.007) = 0.007 with the same figures; a negative value means
  // interference.
  ShowValue(TxtAsmMin, *EI - *es);
}

}  // namespace KvCADLib03::desk
