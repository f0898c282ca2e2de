// Centre lines of circles, arcs and ellipses.
#include <cmath>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

namespace {

// In paper millimetres; multiplied by DimScale where it is used.
constexpr double kOvershoot = 1.5;

std::shared_ptr<cad::Line> AddCentreLine(Lib02Module& lib, const Point3& a, const Point3& b) {
  auto line = lib.AcadDoc->ModelSpace()->AddLine(a, b);
  line->SetLayer("CEN");
  line->SetColor(256);
  return line;
}

void DrawCentreCross(Lib02Module& lib, const Point3& c, double r) {
  // With radius 10 and scale 2, d is 10 + 1.5 · 2 = 13, so both lines are 26 long.
  const double d = r + kOvershoot * lib.DimScale;
  AddCentreLine(lib, {c.x - d, c.y, c.z}, {c.x + d, c.y, c.z});
  AddCentreLine(lib, {c.x, c.y - d, c.z}, {c.x, c.y + d, c.z});
}

// One axis from p1 to p2, each end moved out along the axis by the overshoot.
void DrawEllipseAxes(Lib02Module& lib, const Point3& p1, const Point3& p2) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  // p1 and p2 must differ in plan, because len is the divisor below. From (0,0) to (6,8) at scale
  // 1, len is 10 and the shift (0.9, 1.2), so the line runs from (-0.9,-1.2) to (6.9,9.2).
  const double len = std::hypot(dx, dy);
  const double ux = dx / len * kOvershoot * lib.DimScale;
  const double uy = dy / len * kOvershoot * lib.DimScale;
  AddCentreLine(lib, {p1.x - ux, p1.y - uy, p1.z}, {p2.x + ux, p2.y + uy, p2.z});
}

void DrawCentreLines(Lib02Module& lib, const EntityPtr& e) {
  // Must come first: the line type scale and the overshoot both use the value read here.
  lib.ReadDimScale();
  lib.AcadDoc->SetVariable("LTSCALE", kv::vb::Variant(lib.DimScale));
  if (auto circle = std::dynamic_pointer_cast<cad::Circle>(e)) {
    DrawCentreCross(lib, circle->Center(), circle->Radius());
  } else if (auto arc = std::dynamic_pointer_cast<cad::Arc>(e)) {
    DrawCentreCross(lib, arc->Center(), arc->Radius());
  } else if (auto ellipse = std::dynamic_pointer_cast<cad::Ellipse>(e)) {
    // An elliptical arc gets the axes of its whole ellipse, at z = 0.
    const Point3 c = ellipse->Center();
    // The axes are vectors from the centre to the curve, so adding and subtracting one gives both
    // ends of that axis.
    for (const Point3& axis : {ellipse->MajorAxis(), ellipse->MinorAxis()})
      DrawEllipseAxes(lib, {c.x - axis.x, c.y - axis.y, 0}, {c.x + axis.x, c.y + axis.y, 0});
  }
}

}  // namespace

// Selected entities of other kinds are skipped. An error part-way ends the command without a
// message, and the centre lines already added stay.
void DrawTool::CreateCenLine() {
  TrappedCommand([](Lib02Module& lib) {
    NamedSelection selection(*lib.AcadDoc, "KvCLine");
    const auto members = selection.SelectOnScreen();
    lib.Kv().CreateLayer("CEN", lib.AcadDoc);
    for (const auto& e : members)
      if (NameIsNoCase(*e, "AcDBCircle") || NameIsNoCase(*e, "AcDBArc") ||
          NameIsNoCase(*e, "AcDbEllipse"))
        DrawCentreLines(lib, e);
  });
}

}  // namespace KvCADLib02
