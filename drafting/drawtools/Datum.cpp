// The datum symbol: a lettered circle joined to a bar (type A) or a wedge (type B) standing
// perpendicular to a picked line, drawn once as a symbol block at paper size.
#include <cmath>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/SymbolDialogs.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

namespace {

template <class T>
std::shared_ptr<T> OnOther(std::shared_ptr<T> e) {
  e->SetLayer("OTH");
  e->SetColor(256);
  return e;
}

// The symbol at I in block units, pointing along +y; the letter reads upright once the
// reference is turned by `angle`.
void DrawDatum(cad::Block& blk, const Point3& i, bool typeA, const std::string& letter,
               double angle) {
  auto at = [&](double x, double y) { return Point3{i.x + x, i.y + y, i.z}; };
  if (typeA) {
    auto bar = OnOther(blk.AddPolyline({i.x - 3.5, i.y, i.z, i.x + 3.5, i.y, i.z}));
    bar->SetWidth(0, 1, 1);
    bar->Update();
  } else {
    auto wedge = OnOther(blk.AddPolyline({i.x, i.y, i.z, i.x, i.y + 3.5, i.z}));
    wedge->SetWidth(0, 0, 1);
    wedge->Update();
  }
  const double lineTop = typeA ? 4.0 : 7.0;
  const Point3 centre = at(0, typeA ? 7.5 : 10.5);
  OnOther(blk.AddLine(at(0, 0), at(0, lineTop)));
  OnOther(blk.AddCircle(centre, 3.5));
  auto text = OnOther(blk.AddText(letter, centre, 3.5));
  text->SetScaleFactor(0.7);
  text->SetStyleName("Standard");
  text->SetAlignment(cad::acAlignmentMiddleCenter);
  text->SetTextAlignmentPoint(centre);
  text->Rotate(centre, -angle);
}

}  // namespace

void DrawTool::BenchMark() {
  TrappedCommand([](Lib02Module& lib) {
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    auto& dlg = FrmBenchMark::Instance();
    if (!lib.ShowForValues(dlg)) return;
    const std::string letter = dlg.CboSym.Text();
    const bool typeA = dlg.OptA.Value();
    dlg.Unload();
    lib.ReadDimScale();
    auto& doc = *lib.AcadDoc;
    doc.SetVariable("LTSCALE", kv::vb::Variant(lib.DimScale));
    EntityPtr picked;
    Point3 c;
    {
      PickBoxScope pickBox(doc, 5);
      doc.Utility().GetEntity(picked, c, OnNewLine("请选择基准参考直线："));
    }
    auto line = std::dynamic_pointer_cast<cad::Line>(picked);
    if (picked->ObjectName() != "AcDbLine" || !line) {
      Feedback("选择对象只能为直线");
      return;
    }
    const Point3 s = line->StartPoint(), e = line->EndPoint();
    const double ds = lib.DimScale;
    double angle;
    Point3 ins;
    if (std::fabs(e.x - s.x) < 0.001) {
      // A click on the line counts as the right-hand side.
      const bool right = c.x >= s.x;
      angle = (right ? 270 : 90) * kPi / 180;
      ins = {typeA ? c.x + (right ? 3 : -3) * ds : s.x, c.y, c.z};
    } else {
      const double k = (e.y - s.y) / (e.x - s.x), b = e.y - k * e.x;
      const bool above = (c.y - k * c.x) - b >= 0;
      angle = std::atan(k) + (above ? 0 : kPi);
      const double onLine = k * c.x + b;
      ins = {c.x, typeA ? onLine + (above ? 3 : -3) * ds : onLine, c.z};
    }
    SymbolBlock symbol(doc, "ZnBenchMark", ins);
    DrawDatum(symbol.Definition(), ins, typeA, letter, angle);
    symbol.Insert(ins, ds, "OTH", angle);
  });
}

}  // namespace KvCADLib02
