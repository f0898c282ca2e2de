/*
 * Merges the text styles selected in one list into the target chosen in the other. Activation
 * fills both lists, choosing a target asks for that style in the drawing, and the button starts
 * the merge. For each selected style the merge walks model space, follows block references into
 * their definitions by name, and then deletes the style. The walk reads the target, the reference
 * index and the visited set from members; the last two are cleared after each press.
 */
#include "drafting/sheet/FrmUnitTxtStyle.h"

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "platform/cad/Document.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

FrmUnitTxtStyle::FrmUnitTxtStyle()
    : FormOf("FrmUnitTxtStyle"),
      Label1(this, "Label1"),
      LstOldTxtStyle(this, "LstOldTxtStyle"),
      Label2(this, "Label2"),
      LstNewTxtStyle(this, "LstNewTxtStyle"),
      CmdAct(this, "CmdAct") {
  LstNewTxtStyle.Click = [this] { LstNewTxtStyle_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmUnitTxtStyle::Design() {
  SetCaption("字体合并");
  Label1.SetCaption("现有字体名");
  Label2.SetCaption("目标字体名");
  LstOldTxtStyle.SetMultiSelect(kv::forms::vbMultiSelectExtended);
  CmdAct.SetPicture("UnitAct");
}

// The search from position 0 matches at the start alone: "acad1" counts as standard, "MAC" does
// not. An empty name counts too, so it is not offered for merging.
bool FrmUnitTxtStyle::IsStandardStyle(const std::string& name) {
  const std::string n = vb::UCase(name);
  if (n.empty() || n.rfind("AC", 0) == 0) return true;
  for (const char* s : {"STANDARD", "GREEKS", "HZ", "ROMAND", "ZNAND"})
    if (n == s) return true;
  return false;
}

// The suffixes are AutoCAD's own family numbers: $0 linear, $2 angular, $3 diameter, $4 radius.
std::string FrmUnitTxtStyle::StandardDimStyle(cad::EntityKind kind) {
  switch (kind) {
    case cad::EntityKind::RotatedDimension:
    case cad::EntityKind::AlignedDimension: return "Standard$0";
    case cad::EntityKind::AngularDimension:
    case cad::EntityKind::Angular3PointDimension: return "Standard$2";
    case cad::EntityKind::RadialDimension: return "Standard$4";
    case cad::EntityKind::DiametricDimension: return "Standard$3";
    default: return "";
  }
}

void FrmUnitTxtStyle::Form_Activate() {
  auto& doc = *Lib02().AcadDoc;
  LstOldTxtStyle.Clear();
  oldNames_.clear();
  for (const auto& style : doc.TextStyles()) {
    if (IsStandardStyle(style->Name())) continue;
    LstOldTxtStyle.AddItem(style->Name());
    // Pushed together with its row, so row i of the list is oldNames_[i]; Merge relies on that.
    oldNames_.push_back(style->Name());
  }
  LstNewTxtStyle.Clear();
  for (const char* row : {"Standard", "GREEKS", "Romand", "ZnAND", "HZ"}) LstNewTxtStyle.AddItem(row);
  LstOldTxtStyle.SetHorizontalExtent(500);
}

void FrmUnitTxtStyle::Form_Unload(int&) {
  oldNames_.clear();
  refs_.clear();
  visited_.clear();
}

void FrmUnitTxtStyle::LstNewTxtStyle_Click() {
  if (LstNewTxtStyle.ListIndex() < 0) return;
  RunTrapped([&] { Lib02().Kv().CreateTxtStyle(LstNewTxtStyle.Text(), Lib02().AcadDoc); });
}

void FrmUnitTxtStyle::CmdAct_Click() {
  // Without a target nothing could change: the dialog closes, as the layer merge's does.
  if (LstNewTxtStyle.ListIndex() < 0) {
    Unload();
    return;
  }
  RunTrapped([&] { Merge(); });
  refs_.clear();
  visited_.clear();
}

void FrmUnitTxtStyle::Merge() {
  auto& doc = *Lib02().AcadDoc;
  target_ = LstNewTxtStyle.Text();
  // The variable is set before the save so that the dimension style Standard is stored with
  // STANDARD as its text style.
  doc.SetVariable("DimTXSTY", vb::Variant(std::string("STANDARD")));
  doc.SaveDimStyle("Standard");
  // AutoCAD does not delete the current text style, so Standard becomes current before the
  // deletions below.
  doc.SetActiveTextStyle(doc.TextStyles().Item("Standard"));

  const bool hadRows = LstOldTxtStyle.ListCount() > 0;
  const std::vector<int> rows = SelectedRows(LstOldTxtStyle);
  refs_ = ModelRefsByName(doc);
  PressSteps steps;
  for (int row : rows) {
    const std::string oldStyle = oldNames_[static_cast<size_t>(row)];
    // Visits count for one old style: the next style needs the same blocks walked again.
    visited_.clear();
    const auto entities = doc.ModelSpace()->Entities();
    for (const auto& e : entities) {
      if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e)) {
        if (ref->Name().find("AVE") == std::string::npos) UnitBlockTxtStyle(ref->Name(), oldStyle, steps);
        continue;
      }
      UnitEntTxtStyle(*e, oldStyle, steps);
    }
    steps.Deleting();
    steps.Run([&] { doc.TextStyles().Delete(oldStyle); });
  }
  if (hadRows) steps.Run([&] { PurgeAll(doc); });
  // Rows go by what the drawing still holds, so a style that could not be deleted stays listed for
  // another press.
  RemoveGoneRows(LstOldTxtStyle, oldNames_,
                 [&](const std::string& name) { return !doc.TextStyles().Has(name); });
  if (LstOldTxtStyle.ListCount() == 0) Unload();
}

void FrmUnitTxtStyle::UnitBlockTxtStyle(const std::string& blockName, const std::string& oldStyle,
                                        const PressSteps& steps) {
  // A block inserted fifty times is walked once per old style, and the early insert ends any
  // repeat during the recursion.
  if (!visited_.insert(blockName).second) return;
  // Attributes belong to each reference, not to the definition, so the indexed references are
  // handled before the definition's own entities.
  if (auto it = refs_.find(blockName); it != refs_.end())
    for (const auto& ref : it->second)
      for (const auto& att : ref->GetAttributes())
        if (att->StyleName() == oldStyle)
          steps.Run([&] {
            att->SetStyleName(target_);
            ref->Update();
          });
  auto def = Lib02().AcadDoc->GetBlocks().FindExact(blockName);
  if (!def) return;
  std::vector<std::string> nested;
  for (const auto& e : def->Entities()) {
    if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e)) nested.push_back(ref->Name());
    else UnitEntTxtStyle(*e, oldStyle, steps);
  }
  for (const auto& name : nested) UnitBlockTxtStyle(name, oldStyle, steps);
}

void FrmUnitTxtStyle::UnitEntTxtStyle(cad::Entity& e, const std::string& oldStyle,
                                      const PressSteps& steps) {
  switch (e.Kind()) {
    case cad::EntityKind::Text:
    case cad::EntityKind::AttributeDefinition: {
      auto& t = static_cast<cad::TextBase&>(e);
      if (t.StyleName() == oldStyle)
        steps.Run([&] {
          t.SetStyleName(target_);
          t.Update();
        });
      return;
    }
    case cad::EntityKind::MText: {
      auto& t = static_cast<cad::MText&>(e);
      if (t.StyleName() == oldStyle)
        steps.Run([&] {
          t.SetStyleName(target_);
          t.Update();
        });
      return;
    }
    case cad::EntityKind::Leader: {
      auto& l = static_cast<cad::Leader&>(e);
      // In AutoCAD a leader's StyleName is a dimension style, so it goes to Standard whatever the
      // old and target text styles are.
      if (vb::UCase(l.StyleName()) != "STANDARD") steps.Run([&] { l.SetStyleName("Standard"); });
      return;
    }
    default:
      break;
  }
  if (!cad::IsDimension(e.Kind())) return;
  // The dimension steps never end a press: a style the drawing lacks leaves that one as it was.
  auto& d = static_cast<cad::Dimension&>(e);
  const PressSteps skipping = PressSteps::Skipping();
  skipping.Run([&] {
    if (d.TextStyle() == oldStyle) {
      d.SetTextStyle(target_);
      d.Update();
    }
  });
  // A second run of its own, so a failed text style does not keep the dimension style from being
  // tried. A radial dimension in "ISO-25" gets "Standard$4"; one in "Standard$2" stays.
  skipping.Run([&] {
    const std::string style = StandardDimStyle(d.Kind());
    if (!style.empty() && vb::UCase(d.StyleName()).find("STANDARD") == std::string::npos)
      d.SetStyleName(style);
  });
}

}  // namespace KvCADLib02
