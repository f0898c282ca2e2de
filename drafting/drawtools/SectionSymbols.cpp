// Section-cut symbols along a picked path and view-direction arrows beside a line.
#include <cmath>
#include <vector>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/SymbolDialogs.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

namespace {

struct Letter {
  std::string text;
  double height = 0;
};

// The dialog's letter and height, then the dialog unloaded; nothing when it was cancelled.
template <class Dlg>
std::optional<Letter> AskLetter(Lib02Module& lib) {
  auto& dlg = Dlg::Instance();
  if (!lib.ShowForValues(dlg)) return std::nullopt;
  // The texts are read before Unload. CDbl meets a positive number here because the dialog's OK
  // handler refuses anything else.
  Letter letter{dlg.CboSym.Text(), kv::vb::CDbl(dlg.CboTxtSize.Text())};
  dlg.Unload();
  return letter;
}

// Flattens the points into x, y, z triples and sets the width of one segment, counted from 0; the
// other segments keep their default width. Colour 256 is ByLayer, so the line follows CHN, which
// DrawSection creates before anything is drawn.
std::shared_ptr<cad::Polyline2d> AddSectionLine(Lib02Module& lib, const std::vector<Point3>& pts,
                                                int segment, double startWidth,
                                                double endWidth) {
  std::vector<double> xyz;
  for (const Point3& p : pts) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  auto pl = lib.AcadDoc->ModelSpace()->AddPolyline(xyz);
  pl->SetWidth(segment, startWidth, endWidth);
  pl->SetLayer("CHN");
  pl->SetColor(256);
  pl->Update();
  return pl;
}

// +1 or -1: the side of the path on which the direction point lies, for a path running in
// one general direction.
int ArrowSide(const std::vector<Point3>& p, const Point3& d) {
  // The last segment decides which coordinate to compare: x when it climbs or falls, y when it is
  // level. This needs at least two points, which DrawSection ensures.
  const Point3& last = p.back();
  const Point3& before = p[p.size() - 2];
  int s;
  if (std::fabs(before.y - last.y) > 0.001)
    s = d.x > last.x ? 1 : -1;
  else
    s = d.y < last.y ? 1 : -1;
  // The normal that the arrows follow lies to the right of the running direction and turns over
  // with it, so the sign flips for a path running down or to the left. From (0,0) to (100,0) with
  // the direction point at (50,-30), s is 1 and the arrows point down; with the path reversed, s
  // is -1 and they still point down.
  const Point3& first = p.front();
  if (std::fabs(first.y - last.y) > 0.001) {
    if (first.y > last.y) s = -s;
  } else if (first.x > last.x) {
    s = -s;
  }
  return s;
}

// Marks only the ends of each segment with short thick dashes, which meet at the corners of the
// path, and leaves the middle open. Arrows and letters go to the two outer ends alone.
void DrawSectionSymbol(Lib02Module& lib, const std::vector<Point3>& p, const Point3& d,
                       const Letter& letter) {
  const double ds = lib.DimScale;
  const int s = ArrowSide(p, d);
  auto& util = lib.AcadDoc->Utility();
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const Point3& a = p[i];
    const Point3& b = p[i + 1];
    const double ang = util.AngleFromXAxis(a, b);
    // Unit normal to the right of the segment, equal to (sin ang, -cos ang); `s` later picks this
    // side or the opposite one.
    const double ux = std::cos(kPi / 2 - ang), uy = -std::sin(kPi / 2 - ang);
    const double cx = 5 * ds * std::cos(ang), cy = 5 * ds * std::sin(ang);
    AddSectionLine(lib, {a, {a.x + cx, a.y + cy, a.z}}, 0, 0.5 * ds, 0.5 * ds);
    AddSectionLine(lib, {b, {b.x - cx, b.y - cy, b.z}}, 0, 0.5 * ds, 0.5 * ds);
    auto arrow = [&](const Point3& at) {
      // The first 5 units, times the scale, are the shaft; segment 1 is the head, tapering from
      // 1.5 to 0 at the tip.
      AddSectionLine(lib,
                     {at, {at.x + 5 * ds * s * ux, at.y + 5 * ds * s * uy, at.z},
                      {at.x + 10 * ds * s * ux, at.y + 10 * ds * s * uy, at.z}},
                     1, 1.5 * ds, 0);
    };
    if (i == 0) arrow(a);
    // A path of two points has a single segment, which then carries both arrows.
    if (i + 2 == n) arrow(b);
  }
  const Point3& first = p.front();
  const Point3& last = p.back();
  const double h = letter.height;
  Point3 at1, at2;
  if (first.y == last.y) {
    // The first letter moves left by about its own width plus a gap: with height 5 and scale 1
    // that is 0.7 * 5 + 2 = 5.5.
    at1 = {first.x - (0.7 * h + 2) * ds, first.y + 2 * ds, first.z};
    at2 = {last.x + 2 * ds, last.y + 2 * ds, last.z};
  } else {
    at1 = {first.x + 2 * ds, first.y + 2 * ds, first.z};
    // Text grows upwards from its insertion point, so the height is added to the gap to keep the
    // letter below the end of the path.
    at2 = {last.x + 2 * ds, last.y - (h + 2) * ds, last.z};
  }
  for (const Point3& at : {at1, at2}) {
    auto text = lib.AcadDoc->ModelSpace()->AddText(letter.text, at, h);
    text->SetLayer("CHN");
    text->SetColor(256);
  }
}

}  // namespace

void DrawTool::DrawSection() {
  // No trap until the first point: what fails before it is the host's to report.
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  // DrawSectionSymbol multiplies its lengths and widths by the scale read here.
  lib.ReadDimScale();
  lib.Kv().CreateLayer("CHN", lib.AcadDoc);
  const auto letter = AskLetter<FrmHatchSym>(lib);
  if (!letter) return;
  auto& util = lib.AcadDoc->Utility();
  std::vector<Point3> points{util.GetPoint(std::nullopt, "选择剖面线起始点")};
  // The path ends at the first pick that does not give a point: right click, Enter or Esc.
  while (Quietly([&] {
    // A pick that fails throws before push_back, so the path keeps just the points already given.
    // The previous point serves as the base of the pick.
    points.push_back(util.GetPoint(points.back(), "选择剖面线下一点(单击鼠标右键退出)"));
  })) {
  }
  if (points.size() < 2) return;
  // The direction is asked for before anything is drawn, so cancelling it leaves no part of a
  // symbol behind.
  Quietly([&] {
    const Point3 d = util.GetPoint(points.back(), "输入剖面箭头方位点");
    DrawSectionSymbol(lib, points, d, *letter);
  });
}

void DrawTool::DrawXS() {
  TrappedCommand([](Lib02Module& lib) {
    lib.ReadDimScale();
    const auto letter = AskLetter<FrmOrientSym>(lib);
    if (!letter) return;
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    auto& util = lib.AcadDoc->Utility();
    EntityPtr picked;
    Point3 at;
    util.GetEntity(picked, at, OnNewLine("请选择基准直线："));
    auto line = std::dynamic_pointer_cast<cad::Line>(picked);
    if (!NameIsNoCase(*picked, "AcDBLine") || !line) {
      Feedback("选择对象不为直线，请重新选择！");
      return;
    }
    Point3 q;
    {
      // The block ends the highlight's lifetime once the point is picked, before any drawing.
      Highlighted lit(picked);
      q = util.GetPoint(std::nullopt, OnNewLine("请输入向视符号起点："));
    }
    const Point3 s = line->StartPoint(), e = line->EndPoint();
    double angle;
    if (std::fabs(e.x - s.x) < 0.001) {
      // A vertical line has no slope, so the side is read from x alone.
      angle = q.x > s.x ? 0 : kPi;
    } else {
      const double k = (e.y - s.y) / (e.x - s.x), b = e.y - k * e.x;
      // The sign tells whether q lies above or below the line y = kx + b, and the angle is the
      // normal leading away from it on that side. For a level line at y = 0 and q = (5, 3), k and
      // b are 0, 3 >= 0 holds and the angle is 90 degrees.
      angle = q.y - k * q.x - b >= 0 ? std::atan(k) + kPi / 2 : std::atan(k) + 3 * kPi / 2;
    }
    const double ds = lib.DimScale;
    auto arrow = lib.AcadDoc->ModelSpace()->AddPolyline(
        {q.x, q.y, q.z, q.x + 5 * ds, q.y, q.z, q.x + 10 * ds, q.y, q.z});
    // The width grows from 0 at q, so the tip sits on the picked point and, after the rotation,
    // points at the line.
    arrow->SetWidth(0, 0, 1.5 * ds);
    arrow->Rotate(q, angle);
    arrow->SetLayer("OTH");
    auto text =
        lib.AcadDoc->ModelSpace()->AddText(letter->text, {q.x, q.y - (letter->height + 2) * ds, q.z},
                                           letter->height);
    text->SetLayer("OTH");
    text->SetScaleFactor(0.7);
  });
}

}  // namespace KvCADLib02
