// Blind tapped holes at true size: in front view a symbol block of the drilled hole, its
// point and the thread, turned to one of four directions; in side view a circle at the minor
// diameter and three quarters of one at the major diameter.
#include <cmath>
#include <optional>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/FrmScrewHole.h"
#include "drafting/drawtools/Rules.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// The minor diameter of a coarse thread by its diameter, of a fine one by diameter and pitch.
std::optional<double> MinorDiameter(Lib02Module& lib, double d, double p, bool coarse) {
  if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "没有打开的数据库连接");
  auto& rs = *lib.Rs;
  if (coarse)
    rs.Open(R"(SELECT "dj" FROM "普通螺纹基本尺寸" WHERE "d" = ? AND "kind" = ? ORDER BY "序")", *lib.Cn, d,
            std::string("粗"));
  else
    rs.Open(R"(SELECT "dj" FROM "普通螺纹基本尺寸" WHERE "d" = ? AND "p" = ? ORDER BY "序")", *lib.Cn, d, p);
  std::optional<double> dj;
  if (!rs.Eof()) dj = rs.Fields("dj").Double();
  rs.Close();
  return dj;
}

// The front view in the definition, the hole opening at c and running towards -Y.
void DrawFrontView(cad::Block& blk, const Point3& c, double d, double dj, double t, double depth) {
  const double r1 = dj / 2, r2 = d / 2, h = r1 * std::tan(kPi / 6);
  const auto at = [&](double x, double y) { return Point3{c.x + x, c.y + y, c.z}; };
  const struct {
    Point3 a, b;
    const char* layer;
  } lines[] = {
      {at(-r1, 0), at(-r1, -depth), "OBJ"},         {at(r1, 0), at(r1, -depth), "OBJ"},
      {at(-r1, -depth), at(r1, -depth), "OBJ"},     {at(-r1, -depth), at(0, -depth - h), "OBJ"},
      {at(r1, -depth), at(0, -depth - h), "OBJ"},   {at(-r2, 0), at(-r2, -t), "OTH"},
      {at(r2, 0), at(r2, -t), "OTH"},               {at(-r2, -t), at(r2, -t), "OBJ"},
  };
  for (const auto& l : lines) blk.AddLine(l.a, l.b)->SetLayer(l.layer);
}

}  // namespace

void DrawTool::ScrewHole() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmScrewHole::Instance();
    const UnloadAtEnd unload(dlg);
    if (!lib.ShowForValues(dlg)) return;
    const double d = vb::CDbl(dlg.CboDia.Text()), p = vb::CDbl(dlg.CboLJ.Text());
    const bool front = dlg.OptZ.Value(), coarse = dlg.OptThick.Value();
    const double t = front ? vb::CDbl(dlg.TxtDepth.Text()) : 0;
    const double turn = dlg.OptUp.Value()     ? kPi
                        : dlg.OptLeft.Value()  ? -kPi / 2
                        : dlg.OptRight.Value() ? kPi / 2
                                               : 0;
    const auto dj = MinorDiameter(lib, d, p, coarse);
    lib.CloseCn();
    if (!dj) {
      Feedback("参数输入有误，请重新输入！");
      return;
    }
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
    auto& doc = *lib.AcadDoc;
    const Point3 c = doc.Utility().GetPoint(std::nullopt, OnNewLine("请选择螺纹孔中心插入点："));
    if (front) {
      SymbolBlock symbol(doc, "ZnScrewHole", c);
      DrawFrontView(symbol.Definition(), c, d, *dj, t, t + ExtraDrillDepth(d, p, coarse));
      symbol.Insert(c, 1, "OBJ", turn);
    } else {
      auto& space = *doc.ModelSpace();
      DrawnTogether view;
      view.Add(space.AddCircle(c, *dj / 2))->SetLayer("OBJ");
      view.Add(space.AddArc(c, d / 2, -80 * kPi / 180, 190 * kPi / 180))->SetLayer("OTH");
      view.Keep();
    }
  });
}

}  // namespace KvCADLib02
