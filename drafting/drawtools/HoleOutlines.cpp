// Countersinks, counterbores and through holes drawn in section between two contour lines of
// a part, as one symbol block inserted at the hole's centre on the first line.
#include "drafting/drawtools/HoleOutlines.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/HoleDialogs.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace drawtools {

ContourLine PickContourLine(const EntityPtr& entity, bool& failed) {
  ContourLine out;
  if (!NameIsNoCase(*entity, "AcDBLine")) {
    Feedback("选择对象只能为直线，请重新选择！");
    failed = true;
    return out;
  }
  out.line = std::dynamic_pointer_cast<cad::Line>(entity);
  out.line->Highlight(true);
  const Point3 s = out.line->StartPoint(), e = out.line->EndPoint();
  out.x = s.x;
  out.y = s.y;
  if (std::fabs(s.y - e.y) < 0.00001) {
    out.orientation = "H";
  } else if (std::fabs(s.x - e.x) < 0.00001) {
    out.orientation = "V";
  } else {
    Feedback("选择对象有误，请重新选择！");
    failed = true;
  }
  return out;
}

}  // namespace drawtools

namespace {

// One outline line in axis coordinates: a along the hole's axis, b across it.
struct AxisLine {
  double a1, b1, a2, b2;
  const char* layer;
};

struct Prompts {
  const char* first;
  const char* second;
  const char* centre;
};

// Where the hole stands once both lines and the centre are known.
struct Placement {
  bool horizontal;   // line 1 is horizontal: the axis runs along Y
  double ca, cb, e;  // the centre's axial and cross coordinates, the far face
  double k;          // +1 when line 2 lies on the negative side of line 1
  Point3 c;
  std::string firstLayer;
};

// The two picks and the centre; nothing when refused (the message was shown).
std::optional<Placement> Place(cad::Document& doc, const Prompts& prompts) {
  auto& u = doc.Utility();
  bool failed = false;
  EntityPtr picked;
  Point3 at;
  u.GetEntity(picked, at, OnNewLine(prompts.first));
  const ContourLine l1 = PickContourLine(picked, failed);
  if (failed) return std::nullopt;
  u.GetEntity(picked, at, OnNewLine(prompts.second));
  const ContourLine l2 = PickContourLine(picked, failed);
  if (failed) return std::nullopt;
  if (l1.orientation != l2.orientation) {
    Feedback("两条轮廓线方向不同，请重新选择！");
    return std::nullopt;
  }
  const Point3 c = u.GetPoint(std::nullopt, OnNewLine(prompts.centre));
  l1.line->Highlight(false);
  l2.line->Highlight(false);
  Placement p;
  p.horizontal = l1.orientation == "H";
  p.c = c;
  p.firstLayer = l1.line->Layer();
  if (p.horizontal && std::fabs(c.y - l1.y) > 0.001) {
    Feedback("中心插入点不在第一条水平线上");
    return std::nullopt;
  }
  if (!p.horizontal && std::fabs(c.x - l1.x) > 0.001) {
    Feedback("中心插入点不在第一条垂直线上");
    return std::nullopt;
  }
  p.ca = p.horizontal ? c.y : c.x;
  p.cb = p.horizontal ? c.x : c.y;
  p.e = p.horizontal ? l2.y : l2.x;
  p.k = (p.horizontal ? l1.y > l2.y : l1.x > l2.x) ? 1 : -1;
  return p;
}

// The outline and its centre line as one block at the centre, on `layer`; `byLayer` gives
// every line colour 256.
void DrawOutline(cad::Document& doc, const char* word, const Placement& p,
                 const std::vector<AxisLine>& outline, const std::string& layer, bool byLayer) {
  const auto at = [&](double a, double b) {
    return p.horizontal ? Point3{b, a, p.c.z} : Point3{a, b, p.c.z};
  };
  SymbolBlock symbol(doc, word, p.c);
  auto& blk = symbol.Definition();
  auto add = [&](const AxisLine& l) {
    auto line = blk.AddLine(at(l.a1, l.b1), at(l.a2, l.b2));
    line->SetLayer(l.layer);
    if (byLayer) line->SetColor(256);
  };
  for (const auto& l : outline) add(l);
  add({p.ca + 1.5 * p.k, p.cb, p.e - 1.5 * p.k, p.cb, "CEN"});
  symbol.Insert(p.c, 1, layer, 0);
}

// The countersink (cone) or counterbore (step) opening at line 1, the hole wall on to line 2.
std::vector<AxisLine> SeatOutline(const Placement& p, bool cone, double d1, double d2, double t) {
  const double ca = p.ca, cb = p.cb, k = p.k, e = p.e;
  const double floor = cone ? d1 : d2;
  return {{ca - k * t, cb - floor / 2, ca - k * t, cb + floor / 2, "OBJ"},
          {ca, cb - d2 / 2, ca - k * t, cb - floor / 2, "OBJ"},
          {ca, cb + d2 / 2, ca - k * t, cb + floor / 2, "OBJ"},
          {ca - k * t, cb - d1 / 2, e, cb - d1 / 2, "OBJ"},
          {ca - k * t, cb + d1 / 2, e, cb + d1 / 2, "OBJ"}};
}

struct SeatSizes {
  double d1, d2, t;
};

// The table's row for the diameter and kind, both bound as typed; the connection is closed.
std::optional<SeatSizes> LookUpSeat(Lib02Module& lib, const char* table, double d, const std::string& kind) {
  if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "没有打开的数据库连接");
  auto& rs = *lib.Rs;
  rs.Open(std::string(R"(SELECT "d1", "d2", "t" FROM ")") + table + R"(" WHERE "d" = ? AND "kind" = ? ORDER BY "序")",
          *lib.Cn, d, kind);
  std::optional<SeatSizes> s;
  if (!rs.Eof()) s = SeatSizes{rs.Fields("d1").Double(), rs.Fields("d2").Double(), rs.Fields("t").Double()};
  rs.Close();
  lib.CloseCn();
  if (!s) Feedback("参数输入有误，请重新输入！");
  return s;
}

void DrawSeat(Lib02Module& lib, const char* word, const Prompts& prompts, bool cone, const SeatSizes& s) {
  lib.Kv().CreateLayer("CEN", lib.AcadDoc);
  lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
  auto& doc = *lib.AcadDoc;
  const auto p = Place(doc, prompts);
  if (!p) return;
  DrawOutline(doc, word, *p, SeatOutline(*p, cone, s.d1, s.d2, s.t), "OBJ", false);
}

void DrawCounterbore(Lib02Module& lib, double d, const std::string& kind) {
  const auto s = LookUpSeat(lib, "圆柱及六角头用沉孔尺寸", d, kind);
  if (!s) return;
  DrawSeat(lib, kind == "圆柱头" ? "ZnYZCKHole" : "ZnLJCKHole",
           {"请选择第一个端面轮廓线：", "请选择第二个端面轮廓线：", "请选择圆柱头用沉孔中心插入点："}, false, *s);
}

constexpr Prompts kThroughHole{"请选择第一条轮廓线：", "请选择第二条轮廓线：", "请选择等径通孔中心插入点："};

// Walls of diameter d from the first face to the second.
void AddWalls(std::vector<AxisLine>& out, const Placement& p, double d, const char* layer) {
  out.push_back({p.ca, p.cb - d / 2, p.e, p.cb - d / 2, layer});
  out.push_back({p.ca, p.cb + d / 2, p.e, p.cb + d / 2, layer});
}

}  // namespace

namespace {

// The diameter the dialog accepted, read as a real number; the dialog is unloaded either way.
std::optional<double> AskDiameter(Lib02Module& lib, kv::forms::Form& dlg, const std::function<std::string()>& text) {
  const UnloadAtEnd unload(dlg);
  if (!lib.ShowForValues(dlg)) return std::nullopt;
  return vb::CDbl(text());
}

std::optional<double> AskDiameter(Lib02Module& lib, DiameterListDialog& dlg) {
  return AskDiameter(lib, dlg, [&] { return dlg.CboDia.Text(); });
}

}  // namespace

void DrawTool::CTCKHole() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmCTCKHole::Instance();
    std::string kind;
    const auto d = AskDiameter(lib, dlg, [&] {
      kind = dlg.CboKind.Text();
      return dlg.CboDia.Text();
    });
    if (!d) return;
    const auto s = LookUpSeat(lib, "沉头用沉孔尺寸", *d, kind);
    if (!s) return;
    DrawSeat(lib, "ZnCTCKHole", {"请选择第一条轮廓线：", "请选择第二条轮廓线：", "请选择沉头用沉孔中心插入点："}, true, *s);
  });
}

void DrawTool::YZCKHole() {
  ReportingCommand([](Lib02Module& lib) {
    if (const auto d = AskDiameter(lib, FrmYZCKHole::Instance())) DrawCounterbore(lib, *d, "圆柱头");
  });
}

void DrawTool::LJCKHole() {
  ReportingCommand([](Lib02Module& lib) {
    if (const auto d = AskDiameter(lib, FrmLJCKHole::Instance())) DrawCounterbore(lib, *d, "六角头");
  });
}

void DrawTool::DJTKHole() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmDJTKHole::Instance();
    const auto d = AskDiameter(lib, dlg, [&] { return dlg.TxtDia.Text(); });
    if (!d) return;
    lib.Kv().CreateLayer("CEN", lib.AcadDoc);
    lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
    auto& doc = *lib.AcadDoc;
    const auto p = Place(doc, kThroughHole);
    if (!p) return;
    std::vector<AxisLine> outline;
    AddWalls(outline, *p, *d, "OBJ");
    DrawOutline(doc, "ZnDJTKHole", *p, outline, p->firstLayer, false);
  });
}

void DrawTool::LWTKHole() {
  ReportingCommand([](Lib02Module& lib) {
    const auto d = AskDiameter(lib, FrmLWTKHole::Instance());
    if (!d) return;
    if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "没有打开的数据库连接");
    auto& rs = *lib.Rs;
    rs.Open(R"(SELECT "dj" FROM "GB5782_5783" WHERE "kind" = ? AND "d" = ? ORDER BY "序")", *lib.Cn,
            std::string("GB5782"), *d);
    std::optional<double> dj;
    if (!rs.Eof()) dj = rs.Fields("dj").Double();
    rs.Close();
    lib.CloseCn();
    if (!dj) {
      Feedback("参数输入有误，请重新输入！");
      return;
    }
    for (const char* layer : {"CEN", "OBJ", "OTH"}) lib.Kv().CreateLayer(layer, lib.AcadDoc);
    auto& doc = *lib.AcadDoc;
    const auto p = Place(doc, kThroughHole);
    if (!p) return;
    std::vector<AxisLine> outline;
    AddWalls(outline, *p, *d, "OTH");
    AddWalls(outline, *p, *dj, "OBJ");
    DrawOutline(doc, "ZnLWTKHole", *p, outline, p->firstLayer, true);
  });
}

}  // namespace KvCADLib02
