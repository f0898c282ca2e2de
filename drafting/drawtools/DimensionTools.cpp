// Arc-length dimensions and the diameter prefix of dimension texts.
#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/Rules.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

namespace {

// Members whose object name lacks "Dim", in exactly that case, are skipped. An error ends the loop
// silently, and prefixes already set stay.
void SetPrefix(const char* setName, const char* prefix) {
  TrappedCommand([&](Lib02Module& lib) {
    NamedSelection selection(*lib.AcadDoc, setName);
    const auto members = selection.SelectOnScreen();
    lib.Kv().CreateLayer("DIM", lib.AcadDoc);
    for (const auto& e : members) {
      if (e->ObjectName().find("Dim") == std::string::npos) continue;
      // Only a dimension has a prefix to set.
      if (auto dim = std::dynamic_pointer_cast<cad::Dimension>(e)) dim->SetTextPrefix(prefix);
    }
  });
}

}  // namespace

void DrawTool::ArcLen() {
  TrappedCommand([](Lib02Module& lib) {
    auto& util = lib.AcadDoc->Utility();
    EntityPtr picked;
    Point3 at;
    util.GetEntity(picked, at, "选择需标注的圆弧:");
    auto arc = std::dynamic_pointer_cast<cad::Arc>(picked);
    if (kv::vb::UCase(picked->ObjectName()) != "ACDBARC" || !arc) {
      Feedback("选择对象只能为圆弧，请重新选择！");
      return;
    }
    // Lasts to the end of the command, so the arc stays marked while the position is asked.
    Highlighted lit(arc);
    const double length = arc->ArcLength();
    const Point3 s = arc->StartPoint(), e = arc->EndPoint(), c = arc->Center();
    const Point3 p = util.GetPoint(std::nullopt, "选择标注位置:");
    // This kind of dimension measures the angle at c between s and e, so its text is overridden
    // below with the length taken from the arc.
    auto dim = lib.AcadDoc->ModelSpace()->AddDim3PointAngular(c, s, e, p);
    // DIMDEC is AutoCAD's number of decimal places for dimensions; passing it on ties the length
    // text to the drawing's own setting.
    const int dimdec = lib.AcadDoc->GetVariable("DIMDEC").AsInteger();
    dim->SetTextOverride(ArcLengthText(length, dimdec));
    dim->SetStyleName("Standard$2");
  });
}

// "%%C" is AutoCAD's text code for the diameter sign.
void DrawTool::AddFa() { SetPrefix("KvAddFa", "%%C"); }
void DrawTool::DelFa() { SetPrefix("KvDelFa", ""); }

}  // namespace KvCADLib02
