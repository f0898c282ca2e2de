// The threaded-hole note: a leader with an arrowhead bent into a shelf, one text above the
// shelf and one below, centred on it.
#include <cmath>
#include <optional>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/HoleDialogs.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

void DrawTool::SHoleText() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmSHoleText::Instance();
    if (!lib.ShowForValues(dlg)) return;
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
    lib.ReadDimScale();
    const std::string up = dlg.TxtUp.Text(), down = dlg.TxtDown.Text();
    dlg.Unload();
    auto& doc = *lib.AcadDoc;
    auto& u = doc.Utility();
    const Point3 p1 = u.GetPoint(std::nullopt, OnNewLine("请输入起始点："));
    const Point3 p2 = u.GetPoint(p1, "请输入终止点：");
    const Point3 p3 = u.GetPoint(p2, "请输入方位点：");
    const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
    if (len == 0) {
      Feedback("终止点不能与起始点重合！");
      return;
    }
    const double ds = lib.DimScale, s = p3.x - p2.x >= 0 ? 1 : -1;
    auto& space = *doc.ModelSpace();
    // Measured as the current style writes it at width factor 1, as the note always was.
    const double w = std::max(MeasureTextWidth(space, up, p2, 5 * ds, 1),
                              MeasureTextWidth(space, down, p2, 5 * ds, 1));
    const double ux = (p2.x - p1.x) / len, uy = (p2.y - p1.y) / len;
    DrawnTogether note;
    auto leader = note.Add(space.AddPolyline({p1.x, p1.y, p1.z, p1.x + 5 * ds * ux, p1.y + 5 * ds * uy, p1.z,
                                              p2.x, p2.y, p2.z, p2.x + s * (4 * ds + w), p2.y, p2.z}));
    leader->SetWidth(0, 0, 1.5 * ds);
    leader->SetLayer("OTH");
    const double tx = p2.x + s * 2 * ds + s * w / 2;
    for (const auto& [text, y] : {std::pair{up, p2.y + 2}, std::pair{down, p2.y - 2 - 5 * ds}}) {
      const Point3 at{tx, y, p2.z};
      auto t = note.Add(space.AddText(text, at, 5 * ds));
      t->SetHorizontalAlignment(cad::acHorizontalAlignmentCenter);
      t->SetTextAlignmentPoint(at);
      t->SetLayer("OTH");
      t->SetScaleFactor(0.7);
      t->SetStyleName("HZ");
    }
    note.Keep();
  });
}

}  // namespace KvCADLib02
