#include "services/HeadViews.h"

#include <cmath>

#include "platform/vb/Error.h"
#include "services/Geometry.h"

namespace kv::services {

namespace g = geometry;
using cad::Point3;

ActiveLayerSwitch::ActiveLayerSwitch(cad::Document& doc, const std::string& layerName)
    : doc_(doc), previous_(doc.ActiveLayer()) {
  doc_.SetActiveLayer(doc_.Layers().Item(layerName));
}

ActiveLayerSwitch::~ActiveLayerSwitch() {
  try {
    doc_.SetActiveLayer(previous_);
  } catch (const std::exception&) {
    // The previous layer was deleted meanwhile; the drawing keeps the current one.
  }
}

void DrawCenLineC(cad::Document& doc, cad::Block& container, double x, double y, double e) {
  const ActiveLayerSwitch onCen(doc, "CEN");
  const double reach = e / 2 + 1.5;
  container.AddLine(Point3{x - reach, y, 0}, Point3{x + reach, y, 0});
  container.AddLine(Point3{x, y - reach, 0}, Point3{x, y + reach, 0});
}

void DrawHeadZ(cad::Block& container, double x0, double y0, double s1, double s2, double e,
               double t, int16_t orient, const std::string& layerName) {
  const double xa = x0 + (t - s2) * orient;
  const double xt = x0 + t * orient;
  const double half = e / 2;
  for (const double y : {y0 + half, y0 - half, y0 + s1, y0 - s1})
    container.AddLine(Point3{x0, y, 0}, Point3{xa, y, 0})->SetLayer(layerName);

  struct ArcPoints {
    double y1, yApex, y3;
  };
  const ArcPoints arcs[] = {
      {y0 + half, y0 + (half + s1) / 2, y0 + s1},
      {y0 + s1, y0, y0 - s1},
      {y0 - s1, y0 - (half + s1) / 2, y0 - half},
  };
  for (const auto& a : arcs) {
    const double cx = g::GetX(xa, a.y1, xt, a.yApex, xa, a.y3);
    const double cy = g::GetY(xa, a.y1, xt, a.yApex, xa, a.y3);
    const double radius = std::sqrt((a.y1 - cy) * (a.y1 - cy) + (xa - cx) * (xa - cx));
    double start, end;
    if (orient == 1) {
      start = g::GetArcAng(xa, a.y3, cx, cy);
      end = g::GetArcAng(xa, a.y1, cx, cy);
    } else {
      start = g::GetArcAng(xa, a.y1, cx, cy) + g::kPi5;
      end = g::GetArcAng(xa, a.y3, cx, cy) + g::kPi5;
    }
    container.AddArc(Point3{cx, cy, 0}, radius, start, end)->SetLayer(layerName);
  }
}

void DrawHeadC(cad::Document& doc, cad::Block& container, double x, double y, double z,
               double s) {
  const double side = s / std::sqrt(2 * (1 - std::cos(g::DtoR(120))));
  const ActiveLayerSwitch onObj(doc, "OBJ");
  const double half = s / 2.0;
  const double rise = half * std::tan(94.2477 / 180);
  const double a2 = side / 2;
  container.AddPolyline({x - half, y + a2, z,
                         x, y + a2 + rise, z,
                         x + half, y + a2, z,
                         x + half, y - a2, z,
                         x, y - a2 - rise, z,
                         x - half, y - a2, z,
                         x - half, y + a2, z});
  container.AddCircle(Point3{x, y, z}, half);
}

namespace {

template <class T>
T& ObjectArgument(const vb::Variant& v, const char* what) {
  if (!v.IsObject() || !v.Get<vb::ObjectPtr>())
    throw vb::Error(vb::kErrObjectNotSet, std::string(what) + "未设置（Nothing）");
  auto* p = dynamic_cast<T*>(v.Get<vb::ObjectPtr>().get());
  if (!p) throw vb::Error(vb::kErrNoSuchMember, std::string(what) + "不是所需的对象");
  return *p;
}

}  // namespace

cad::Block& ContainerOf(const vb::Variant& v) { return ObjectArgument<cad::Block>(v, "BlkObj "); }

cad::Document& HostDocumentOf(const vb::Variant& v) {
  return ObjectArgument<cad::Document>(v, "AcadDoc ");
}

double Coordinate(const vb::Variant& point, int index) {
  if (!point.IsArray()) throw vb::Error(vb::kErrTypeMismatch, "点参数需要一个坐标数组");
  const auto& a = point.AsArray();
  if (index >= static_cast<int>(a.size())) vb::Raise(vb::kErrSubscript);
  return a[static_cast<size_t>(index)].AsDouble();
}

}  // namespace kv::services
