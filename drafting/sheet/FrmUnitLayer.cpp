/*
 * Merges selected layers of a drawing into one of nine fixed target layers. Form_Activate lists
 * the non-standard layers and keeps their real names in oldNames_, parallel to the list rows. For
 * each selected row, Merge moves model-space entities to the target, follows block references into
 * their definitions and attributes, then tries to delete the emptied layer. OldLayerName,
 * NewLayerName, refs_ and visited_ carry the state of the run between these methods, so they must
 * be set before the walk starts.
 */
#include "drafting/sheet/FrmUnitLayer.h"

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "platform/cad/Document.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {
// TargetName takes the text before "(" as the layer name, so each row must keep this form; the
// bracketed part is for display.
constexpr const char* kTargets[] = {
    "BOM(Green/Continuous)", "CEN(Red/CENTER)",       "DIM(Green/Continuous)",
    "HID(Cyan/HIDDEN)",      "OBJ(White/Continuous)", "OTH(Green/Continuous)",
    "PHA(Blue/PHANTOM)",     "CHN(Green/Continuous)", "ENG(Green/Continuous)"};
}  // namespace

FrmUnitLayer::FrmUnitLayer()
    : FormOf("FrmUnitLayer"),
      Label1(this, "Label1"),
      LstOldLayer(this, "LstOldLayer"),
      Label2(this, "Label2"),
      LstNewLayer(this, "LstNewLayer"),
      CmdAct(this, "CmdAct") {
  LstNewLayer.Click = [this] { LstNewLayer_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmUnitLayer::Design() {
  SetCaption("图层合并");
  Label1.SetCaption("现有图层名");
  Label2.SetCaption("目标图层名");
  LstOldLayer.SetMultiSelect(kv::forms::vbMultiSelectExtended);
  CmdAct.SetPicture("UnitAct");
}

// Listed names are kept out of the old-layer list whatever their case, so they cannot be chosen
// for merging and deletion.
bool FrmUnitLayer::IsStandardLayer(const std::string& name) {
  const std::string n = vb::UCase(name);
  for (const char* s : {"DIM", "CEN", "PHA", "HID", "OBJ", "OTH", "BOM", "CHN", "ENG", "0", "DEFPOINTS"})
    if (n == s) return true;
  return false;
}

// Numbers 1 to 6 are the standard AutoCAD colour indexes. Any other, such as 8, also reads
// "White", so the result is good for display but not for telling colours apart.
std::string FrmUnitLayer::ColorName(int color) {
  switch (color) {
    case 1: return "Red";
    case 2: return "Yellow";
    case 3: return "Green";
    case 4: return "Cyan";
    case 5: return "Blue";
    case 6: return "Magenta";
    default: return "White";
  }
}

void FrmUnitLayer::Form_Activate() {
  auto& doc = *Lib02().AcadDoc;
  LstOldLayer.Clear();
  oldNames_.clear();
  for (const auto& layer : doc.Layers()) {
    if (IsStandardLayer(layer->Name())) continue;
    LstOldLayer.AddItem(vb::UCase(layer->Name()) + "(" + ColorName(layer->Color()) + "/" +
                        layer->Linetype() + ")");
    // The row shows the name in upper case with colour and linetype added, so the real spelling is
    // kept here. Both lists must grow together, because Merge uses the row number as the index.
    oldNames_.push_back(layer->Name());
  }
  LstNewLayer.Clear();
  for (const char* row : kTargets) LstNewLayer.AddItem(row);
  LstOldLayer.SetHorizontalExtent(500);
}

void FrmUnitLayer::Form_Unload(int&) {
  oldNames_.clear();
  refs_.clear();
  visited_.clear();
}

// "DIM(Green/Continuous)" has its bracket at position 3 and gives "DIM". With no selection the
// text has no bracket and comes back whole.
std::string FrmUnitLayer::TargetName() const {
  const std::string row = LstNewLayer.Text();
  return row.substr(0, row.find('('));
}

void FrmUnitLayer::LstNewLayer_Click() {
  if (LstNewLayer.ListIndex() < 0) return;
  // The target layer is created as soon as its row is clicked, before any merge is started.
  RunTrapped([&] { Lib02().Kv().CreateLayer(TargetName(), Lib02().AcadDoc); });
}

void FrmUnitLayer::CmdAct_Click() {
  // Pressing the button with no target chosen closes the dialog and merges nothing.
  if (LstNewLayer.ListIndex() < 0) {
    Unload();
    return;
  }
  RunTrapped([&] { Merge(); });
  // refs_ holds pointers to drawing objects, which should not be kept beyond the run.
  refs_.clear();
  visited_.clear();
}

void FrmUnitLayer::Merge() {
  auto& lib = Lib02();
  auto& doc = *lib.AcadDoc;
  const auto kv = lib.Kv();
  kv.CreateLayer("OBJ", lib.AcadDoc);
  doc.SetActiveLayer(doc.Layers().Item("OBJ"));
  kv.CreateLayer(TargetName(), lib.AcadDoc);
  const auto target = doc.Layers().Item(TargetName());
  // AutoCAD does not delete the current layer, so the target is made current before any old layer
  // is removed.
  doc.SetActiveLayer(target);
  // As the drawing spells it, for the end of a reference's attributes too.
  NewLayerName = target->Name();

  const std::vector<int> rows = SelectedRows(LstOldLayer);
  // Collected once for all rows: the merge changes layers, not block names, so the grouping stays
  // valid.
  refs_ = ModelRefsByName(doc);
  PressSteps steps;
  for (int row : rows) {
    OldLayerName = oldNames_[static_cast<size_t>(row)];
    // Visits count per old layer. Without clearing, a block walked for the first row would be
    // skipped for the second and keep its entities on that layer.
    visited_.clear();
    MergeModelSpace(steps);
    steps.Deleting();
    steps.Run([&] { doc.Layers().Delete(OldLayerName); });
  }
  // Runs before the rows are checked, so the list reflects the drawing as the purge leaves it.
  steps.Run([&] { PurgeAll(doc); });
  // A layer that could not go (paper space, a block that model space does not reference)
  // keeps its row, so the draughtsman sees what is left.
  RemoveGoneRows(LstOldLayer, oldNames_,
                 [&](const std::string& name) { return !doc.Layers().Has(name); });
  if (LstOldLayer.ListCount() == 0) Unload();
}

void FrmUnitLayer::MoveToTarget(cad::Entity& e, const PressSteps& steps) const {
  // Entities on other layers are left untouched, so the same walk can be repeated for each old
  // layer.
  if (!cad::NamesEqual(e.Layer(), OldLayerName)) return;
  steps.Run([&] {
    e.SetLayer(NewLayerName);
    e.Update();
  });
}

void FrmUnitLayer::MergeModelSpace(const PressSteps& steps) {
  const auto entities = Lib02().AcadDoc->ModelSpace()->Entities();
  for (const auto& e : entities) {
    auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e);
    // References whose name contains "AVE_" are passed over entirely: neither they nor, through
    // them, their definitions are changed.
    if (ref && ref->Name().find("AVE_") != std::string::npos) continue;
    MoveToTarget(*e, steps);
    if (ref) UnitBlockLayer(ref->Name(), steps);
  }
}

void FrmUnitLayer::UnitBlockLayer(const std::string& blockName, const PressSteps& steps) {
  // insert reports false for a name already seen. A definition used by a hundred references is
  // thus walked once, and the recursion ends even if a name comes up again.
  if (!visited_.insert(blockName).second) return;
  auto& doc = *Lib02().AcadDoc;
  // Attributes belong to each reference and not to the definition, so every collected reference of
  // this name is visited here.
  if (auto it = refs_.find(blockName); it != refs_.end()) {
    for (const auto& ref : it->second) {
      if (!ref->HasAttributes()) continue;
      for (const auto& att : ref->GetAttributes())
        if (cad::NamesEqual(att->Layer(), OldLayerName)) steps.Run([&] { att->SetLayer(NewLayerName); });
      // The end of the attribute sequence goes with them; an unset layer follows the reference.
      steps.Run([&] {
        // If the reference has already moved, its layer is the target, so an unset end layer needs
        // no change and stays unset.
        const std::string& seqend = ref->seqendLayer.empty() ? ref->Layer() : ref->seqendLayer;
        if (cad::NamesEqual(seqend, OldLayerName)) {
          ref->WillChange();
          ref->seqendLayer = NewLayerName;
        }
        ref->Update();
      });
    }
  }
  auto def = doc.GetBlocks().FindExact(blockName);
  // A name without a definition ends the descent here, after its references' attributes have been
  // handled.
  if (!def) return;
  // Nested names are gathered first and followed after the loop, so this definition is finished
  // before another one is changed.
  std::vector<std::string> nested;
  for (const auto& e : def->Entities()) {
    MoveToTarget(*e, steps);
    if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e)) nested.push_back(ref->Name());
  }
  for (const auto& name : nested) UnitBlockLayer(name, steps);
}

}  // namespace KvCADLib02
