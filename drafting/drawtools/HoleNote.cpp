// The threaded-hole note: a leader with an arrowhead bent into a shelf, one text above the
// shelf and one below, centred on it.
#include <algorithm>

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
    const auto l = PickLeader(doc);
    if (!l) return;
    const double ds = lib.DimScale, s = l->side;
    const Point3 p2 = l->p2;
    auto& space = *doc.ModelSpace();
    // Measured as the current style writes it at width factor 1, as the note always was.
    const double w = std::max(MeasureTextWidth(space, up, p2, 5 * ds, 1),
                              MeasureTextWidth(space, down, p2, 5 * ds, 1));
    DrawnTogether note;
    AddLeader(note, space, *l, ds, p2.x + s * (4 * ds + w));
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
