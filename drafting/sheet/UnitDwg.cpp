#include "drafting/sheet/UnitDwg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "drafting/sheet/FrmUnitLayer.h"
#include "drafting/sheet/FrmUnitTxtStyle.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void UnitDwg::DefineMembers(kv::com::ClassBuilder<UnitDwg>& c) {
  c.Method("LayerUnit", &UnitDwg::LayerUnit)
      .Method("TxtStyleUnit", &UnitDwg::TxtStyleUnit)
      .Method("DimStyleUnit", &UnitDwg::DimStyleUnit);
}

namespace {
// Shows a merge dialog modally; it is unloaded however the command ends.
void ShowMerge(kv::forms::Form& dlg) {
  RunTrapped(
      [&] {
        kv::libcore::AttachCad(Lib02());
        dlg.Show(kv::forms::Modal);
        if (dlg.IsLoaded()) dlg.Unload();
      },
      [&] {
        if (dlg.IsLoaded()) dlg.UnloadAtExit();
      });
}

// The dimension style each kind of dimension is unified to; "" leaves the kind alone.
std::string UnifiedStyle(cad::EntityKind kind) {
  switch (kind) {
    case cad::EntityKind::RotatedDimension:
    case cad::EntityKind::AlignedDimension: return "Standard$0";
    case cad::EntityKind::DiametricDimension: return "Standard$3";
    case cad::EntityKind::RadialDimension: return "Standard$4";
    // Three-point angular dimensions are angular dimensions too, as the text-style merge has it.
    case cad::EntityKind::AngularDimension:
    case cad::EntityKind::Angular3PointDimension: return "Standard$2";
    case cad::EntityKind::OrdinateDimension: return "Standard";
    default: return "";
  }
}
}  // namespace

void UnitDwg::LayerUnit() { ShowMerge(FrmUnitLayer::Instance()); }

void UnitDwg::TxtStyleUnit() { ShowMerge(FrmUnitTxtStyle::Instance()); }

void UnitDwg::DimStyleUnit() {
  RunTrapped([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    auto& doc = *lib.AcadDoc;
    // Every style the dimensions need is there before anything changes.
    std::vector<std::pair<std::shared_ptr<cad::Dimension>, std::string>> work;
    std::vector<std::string> missing;
    for (const auto& e : *doc.ModelSpace()) {
      if (!cad::IsDimension(e->Kind())) continue;
      const std::string style = UnifiedStyle(e->Kind());
      if (style.empty()) continue;
      work.emplace_back(std::static_pointer_cast<cad::Dimension>(e), style);
      if (!doc.DimStyles().Has(style) &&
          std::find(missing.begin(), missing.end(), style) == missing.end())
        missing.push_back(style);
    }
    if (!missing.empty()) {
      std::string names;
      for (const auto& m : missing) names += (names.empty() ? "" : "、") + m;
      Feedback("图中缺少标注样式：" + names + "，请先建立这些样式！");
      return;
    }
    lib.Kv().CreateLayer("DIM", lib.AcadDoc);
    doc.Layers().Item("DIM");
    for (const auto& [dim, style] : work) {
      dim->SetLayer("DIM");
      dim->SetStyleName(style);
    }
    std::vector<std::string> names;
    for (const auto& s : doc.DimStyles()) names.push_back(s->Name());
    for (const auto& name : names) {
      const std::string n = vb::UCase(name);
      if (n == "STANDARD" || n == "STANDARD$0" || n == "STANDARD$2" || n == "STANDARD$3" ||
          n == "STANDARD$4")
        continue;
      try {
        doc.DimStyles().Delete(name);
      } catch (const vb::Error&) {
        // still used (paper space, a block) or current: it stays
      }
    }
    kv::forms::MsgBox("转换已顺利完成！", kv::forms::vbOKOnly, "反馈信息");
  });
}

}  // namespace KvCADLib02
