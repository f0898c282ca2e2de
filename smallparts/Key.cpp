#include "smallparts/Key.h"

#include "smallparts/FrmGB1096.h"
#include "smallparts/Lib01.h"
#include "smallparts/PartNames.h"

namespace KvCADLib01 {

void Key::DefineMembers(kv::com::ClassBuilder<Key>& c) { c.Method("GB1096", &Key::GB1096); }

void Key::GB1096() {
  RunCommand<FrmGB1096>([](const FrmGB1096& dlg) { return dlg.Choice(); },
                        [&](const KeyChoice& k) { DrawGB1096(k.b, k.h, k.L, k.angle, k.view); });
}

void Key::DrawGB1096(double b, double h, double L, double angle, const std::string& view) {
  auto& lib = Lib01();
  PartFrame part(lib, GB1096Name(b, h, L, angle, view));
  CreatePartLayers(lib, {"OBJ", "CEN", "OTH"});
  if (!part.Found()) {
    const auto row = part.Select("GB1096", {{"b", b}, {"h", h}}, {"c"});
    if (!row) return;
    const double c = row->at("c");
    if (!Drawable(*row, [&] { return c < b / 2 && c < h / 2 && L >= b; })) return part.Refuse();
    part.Build([&](kv::cad::Block& blk) {
      if (view == "Z") {
        AddPartLine(blk, -1.5, h / 2, L + 1.5, h / 2, "CEN");
        AddPartPolyline(blk,
                        {0, c, c, 0, L - c, 0, L, c, L, h - c, L - c, h, c, h, 0, h - c, 0, c},
                        "OBJ");
        AddPartLine(blk, 0, c, L, c, "OBJ");
        AddPartLine(blk, 0, h - c, L, h - c, "OBJ");
      } else if (view == "F") {
        const double r = b / 2;
        AddPartLine(blk, -1.5, 0, L + 1.5, 0, "CEN");
        AddPartLine(blk, r, r, L - r, r, "OBJ");
        AddPartLine(blk, r, -r, L - r, -r, "OBJ");
        AddPartLine(blk, r, r - c, L - r, r - c, "OBJ");
        AddPartLine(blk, r, -r + c, L - r, -r + c, "OBJ");
        blk.AddArc({r, 0, 0}, r, kPi / 2, 9.42477 / 2)->SetLayer("OBJ");
        blk.AddArc({r, 0, 0}, r - c, kPi / 2, 9.42477 / 2)->SetLayer("OBJ");
        AddPartLine(blk, r, r + 1.5, r, -r - 1.5, "CEN");
        AddPartLine(blk, L - r, r + 1.5, L - r, -r - 1.5, "CEN");
        blk.AddArc({L - r, 0, 0}, r, -kPi / 2, kPi / 2)->SetLayer("OBJ");
        blk.AddArc({L - r, 0, 0}, r - c, -kPi / 2, kPi / 2)->SetLayer("OBJ");
      } else {
        auto hatch = blk.AddHatch(kv::cad::acHatchPatternTypePreDefined, "ANSI31", true);
        auto outline = AddPartPolyline(
            blk, {0, c, c, 0, b - c, 0, b, c, b, h - c, b - c, h, c, h, 0, h - c, 0, c}, "OBJ");
        for (int corner : {0, 2, 4, 6}) outline->SetBulge(corner, 0.5);
        hatch->AppendOuterLoop({outline});
        hatch->SetPatternAngle(angle * 3.1415926 / 180);
        hatch->SetLayer("OTH");
        hatch->Evaluate();
      }
    });
  }
  part.Insert();
}

}  // namespace KvCADLib01
