// Breaking a circle into two arcs and joining parallel lines into one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;

namespace {

// Compares distance in plan, ignoring z, with a fixed tolerance of 0.001 drawing units whatever
// the radius.
bool IsPointOnCircle(const Point3& p, const Point3& c, double r) {
  return std::fabs(std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)) - r) <= 0.001;
}

// Entities added by a replacement, removed again unless it completes.
class Additions {
 public:
  // Runs on a normal return as well as on an exception, so a replacement that succeeds has to call
  // Keep first.
  ~Additions() {
    if (kept_) return;
    for (auto& e : added_)
      if (!e->IsErased()) e->Delete();
  }
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> e) {
    added_.push_back(e);
    return e;
  }
  void Keep() { kept_ = true; }

 private:
  std::vector<EntityPtr> added_;
  bool kept_ = false;
};

// The line through all the lines' end points, as the rule reads them in selection order.
struct Span {
  Point3 from, to;
};
// Needs at least one line. Positions are compared by x, or by y for vertical lines, and the result
// joins the lowest end to the highest. Lines (0,0)-(5,0) and (8,2)-(12,2) give (0,0)-(12,2).
Span SpanningLine(const std::vector<std::shared_ptr<cad::Line>>& lines, bool vertical) {
  auto along = [vertical](const Point3& p) { return vertical ? p.y : p.x; };
  auto across = [vertical](const Point3& p) { return vertical ? p.x : p.y; };
  double lo = 0, hi = 0, loAcross = 0, hiAcross = 0;
  // Declared outside the loop because the z values of the result come from the last line visited.
  Point3 s, e;
  for (size_t i = 0; i < lines.size(); ++i) {
    s = lines[i]->StartPoint();
    e = lines[i]->EndPoint();
    if (i == 0) {
      lo = std::min(along(s), along(e));
      hi = std::max(along(s), along(e));
    } else {
      lo = std::min({lo, along(s), along(e)});
      hi = std::max({hi, along(s), along(e)});
    }
    // Exact comparison works here, because lo and hi are copies of these very coordinates. When
    // several lines share an extreme, the later one supplies the cross value.
    if (along(s) == lo) loAcross = across(s);
    else if (along(e) == lo) loAcross = across(e);
    if (along(s) == hi) hiAcross = across(s);
    else if (along(e) == hi) hiAcross = across(e);
  }
  if (vertical) {
    // A vertical result takes its x from the first line alone, so slight differences in x among
    // the others do not tilt it.
    const double x = lines.front()->StartPoint().x;
    return {{x, lo, s.z}, {x, hi, e.z}};
  }
  return {{lo, loAcross, s.z}, {hi, hiAcross, e.z}};
}

}  // namespace

void DrawTool::BreakCircle() {
  TrappedCommand([](Lib02Module& lib) {
    auto& util = lib.AcadDoc->Utility();
    EntityPtr picked;
    Point3 at;
    util.GetEntity(picked, at, OnNewLine("请选择欲断开的圆："));
    auto circle = std::dynamic_pointer_cast<cad::Circle>(picked);
    if (!NameIsNoCase(*picked, "AcDBCircle") || !circle) {
      Feedback("选择对象只能为圆，请重新选择！");
      return;
    }
    Point3 p1, p2;
    {
      // The highlight covers the two prompts and goes off at the end of this block, also when a
      // prompt is ended by an exception.
      Highlighted lit(circle);
      p1 = util.GetPoint(std::nullopt, "请输入第一个打断点：");
      p2 = util.GetPoint(std::nullopt, "请输入第二个打断点：");
    }
    const Point3 c = circle->Center();
    const double r = circle->Radius();
    if (!IsPointOnCircle(p1, c, r) || !IsPointOnCircle(p2, c, r)) {
      Feedback("选择点必须在圆上，请重新选择！");
      return;
    }
    const double a1 = util.AngleFromXAxis(c, p1), a2 = util.AngleFromXAxis(c, p2);
    // Two arcs of equal end angles would each be the whole circle.
    if (a1 == a2) {
      Feedback("两个打断点不能重合，请重新选择！");
      return;
    }
    auto& space = *lib.AcadDoc->ModelSpace();
    Additions arcs;
    // Arcs run counterclockwise from start to end angle, so swapping the angles gives the
    // complement: breaks at 0° and 90° yield a quarter and a three-quarter arc.
    arcs.Add(space.AddArc(c, r, a1, a2))->SetLayer(circle->Layer());
    arcs.Add(space.AddArc(c, r, a2, a1))->SetLayer(circle->Layer());
    arcs.Keep();
    // The circle goes last, so a failure while the arcs are being made leaves it in place.
    circle->Delete();
  });
}

void DrawTool::JoinLine() {
  TrappedCommand([](Lib02Module& lib) {
    NamedSelection selection(*lib.AcadDoc, "JoinLine");
    std::vector<std::shared_ptr<cad::Line>> lines;
    for (const auto& e : selection.SelectOnScreen())
      if (auto line = std::dynamic_pointer_cast<cad::Line>(e); line && NameIsNoCase(*e, "AcDBLine"))
        lines.push_back(line);
    if (lines.empty()) return;
    const double a0 = lines.front()->Angle();
    const std::string layer = lines.front()->Layer();
    for (size_t i = 1; i < lines.size(); ++i) {
      // A difference near pi is the same slope drawn in the opposite direction. Angles 0.5 and
      // 3.64159 differ by 3.14159 and pass; the tolerance also absorbs the shortened kPi.
      const double d = std::fabs(lines[i]->Angle() - a0);
      if (!(std::fabs(d - kPi) <= 0.0001 || d <= 0.0001)) {
        Feedback("因选中直线的斜率不同，无法合并！", "反馈谢谢");
        return;
      }
    }
    // A vertical line has angle pi/2 when drawn upwards and 3·pi/2 when drawn downwards.
    const bool vertical = std::fabs(a0 - kPi / 2) <= 0.0001 || std::fabs(a0 - 3 * kPi / 2) <= 0.0001;
    const Span span = SpanningLine(lines, vertical);
    // The new line first; the originals go only once it stands.
    Additions joined;
    joined.Add(lib.AcadDoc->ModelSpace()->AddLine(span.from, span.to))->SetLayer(layer);
    joined.Keep();
    for (const auto& line : lines) line->Delete();
  });
}

}  // namespace KvCADLib02
