// The chamfer note: a 45° leader, a shoulder and the note standing on it.
#include <cmath>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/Rules.h"
#include "drafting/drawtools/SymbolDialogs.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

void DrawTool::AddDj() {
  TrappedCommand([](Lib02Module& lib) {
    auto& dlg = FrmChamfer::Instance();
    if (!lib.ShowForValues(dlg)) return;
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    const std::string note = ChamferNote(dlg.CboChamfer.Text());
    dlg.Unload();
    lib.ReadDimScale();
    auto& util = lib.AcadDoc->Utility();
    const Point3 s = util.GetPoint(std::nullopt, OnNewLine("请输入起始点："));
    const Point3 e = util.GetPoint(s, OnNewLine("请输入终止点(以便确定高度)："));
    // Equal y would leave the leader without height, and equal x would leave it without a side to
    // lean to.
    if (s.x == e.x || s.y == e.y) {
      Feedback("终止点不能与起始点在同一水平线或竖直线上！");
      return;
    }
    const double ds = lib.DimScale;
    const double dy = std::fabs(e.y - s.y);
    const bool right = s.x < e.x;
    // The second pick gives just height and side; the knee moves as far across as up or down,
    // which makes the 45°. From (0,0), a pick at (30,10) puts the knee at (10,10).
    const Point3 k{right ? s.x + dy : s.x - dy, e.y, 0};
    auto& space = *lib.AcadDoc->ModelSpace();
    const Point3 probeAt{k.x + 2 * ds, k.y + 2 * ds, 0};
    // The width is measured before drawing, since the shoulder's length depends on it.
    const double w = MeasureTextWidth(space, note, probeAt, 3.5 * ds, 0.7);
    auto onOther = [](auto e) {
      e->SetLayer("OTH");
      return e;
    };
    onOther(space.AddLine({s.x, s.y, 0}, k));
    // Both sides keep a 2·ds margin at the text's left. With w = 12 and ds = 1, a knee at x = 10
    // gives text from 12 to 24 and a shoulder ending at 24; a knee at -10 gives text from -22 and
    // a shoulder ending at -24.
    if (right) {
      onOther(space.AddText(note, probeAt, 3.5 * ds))->SetScaleFactor(0.7);
      onOther(space.AddLine(k, {k.x + w + 2 * ds, k.y, 0}));
    } else {
      onOther(space.AddLine(k, {k.x - w - 2 * ds, k.y, 0}));
      onOther(space.AddText(note, {k.x - w, k.y + 2 * ds, 0}, 3.5 * ds))->SetScaleFactor(0.7);
    }
  });
}

}  // namespace KvCADLib02
