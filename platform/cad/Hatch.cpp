#include "platform/cad/Hatch.h"

#include <algorithm>
#include <cmath>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;

namespace {
constexpr double kPi = 3.141592653589793;
[[noreturn]] void Invalid(const std::string& text) { throw Error(kv::vb::kErrInvalidCall, text); }

Point3 Rot(const Point3& v, double a, double s) {
  const double c = std::cos(a), n = std::sin(a);
  return Point3{(v.x * c - v.y * n) * s, (v.x * n + v.y * c) * s, 0};
}
double ReduceHalfTurn(double a) {
  double r = std::fmod(a, kPi);
  if (r < 0) r += kPi;
  if (kPi - r < 1e-12) r = 0;
  return r;
}
// First point and last point of a curve in its own direction.
void Ends(const geom::Curve& c, Point3& a, Point3& b) {
  if (const auto* l = std::get_if<geom::LineSeg>(&c)) { a = l->a; b = l->b; return; }
  if (const auto* r = std::get_if<geom::ArcSeg>(&c)) {
    a = geom::PolarPoint(r->c, r->start, r->r);
    b = geom::PolarPoint(r->c, r->end, r->r);
    return;
  }
  if (const auto* e = std::get_if<geom::EllipseArc>(&c)) {
    auto at = [&](double t) {
      const Point3 minor{-e->major.y * e->ratio, e->major.x * e->ratio, 0};
      return Point3{e->c.x + e->major.x * std::cos(t) + minor.x * std::sin(t),
                    e->c.y + e->major.y * std::cos(t) + minor.y * std::sin(t), e->c.z};
    };
    a = at(e->start);
    b = at(e->end);
    return;
  }
  const auto& ci = std::get<geom::CircleC>(c);
  a = b = geom::PolarPoint(ci.c, 0, ci.r);
}
bool ClosedCurve(const geom::Curve& c) {
  if (std::holds_alternative<geom::CircleC>(c)) return true;
  if (const auto* e = std::get_if<geom::EllipseArc>(&c))
    return std::fabs(std::fabs(e->end - e->start) - 2 * kPi) < 1e-9;
  return false;
}
// Signed area of a polyline path, bulges included.
double PathArea(const std::vector<PolyVertex>& v) {
  double area = 0;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    const Point3& a = v[i].point;
    const Point3& b = v[(i + 1) % n].point;
    area += (a.x * b.y - b.x * a.y) / 2;
    const double bulge = v[i].bulge;
    if (bulge != 0) {
      const double chord = geom::Distance(a, b);
      const double theta = 4 * std::atan(bulge);
      const double s = std::sin(theta / 2);
      if (std::fabs(s) > 1e-15) {
        const double r = chord / (2 * s);
        area += r * r / 2 * (theta - std::sin(theta));
      }
    }
  }
  return area;
}
}  // namespace

Hatch::Hatch(int patternType, const std::string& patternName, bool associative) {
  SetPattern(patternType, patternName);
  associative_ = associative;
}

std::vector<HatchPatternLine> Hatch::DefinitionOf(const std::string& name) {
  if (NamesEqual(name, "ANSI31")) {
    HatchPatternLine l;
    l.angle = kPi / 4;
    l.offset = Rot(Point3{0, 3.175, 0}, kPi / 4, 1);
    return {l};
  }
  return {};
}

int Hatch::PatternType() const { Live(); return type_; }
const std::string& Hatch::PatternName() const { Live(); return name_; }
void Hatch::SetPattern(int patternType, const std::string& patternName) {
  Live();
  if (patternType < 0 || patternType > 2) Invalid("填充图案类型无效: " + std::to_string(patternType));
  std::string name = patternName;
  if (patternType == acHatchPatternTypePreDefined) {
    if (NamesEqual(name, "SOLID")) name = "SOLID";
    else if (NamesEqual(name, "ANSI31")) name = "ANSI31";
    else Invalid("未知的填充图案: \"" + patternName + "\"");
  } else if (name.empty()) {
    name = "_USER";
  }
  Touch();
  type_ = patternType;
  name_ = name;
  Rebuild();
}
bool Hatch::IsSolid() const { Live(); return type_ == acHatchPatternTypePreDefined && name_ == "SOLID"; }
double Hatch::PatternAngle() const { Live(); return angle_; }
void Hatch::SetPatternAngle(double a) {
  Live();
  if (!std::isfinite(a)) Invalid("填充角度无效");
  Touch();
  angle_ = geom::NormalizeAngle(a);
  Rebuild();
}
double Hatch::PatternScale() const { Live(); return scale_; }
void Hatch::SetPatternScale(double s) {
  Live();
  if (!(s > 0) || !std::isfinite(s)) Invalid("填充比例必须大于 0");
  Touch();
  scale_ = s;
  Rebuild();
}
double Hatch::PatternSpace() const { Live(); return space_; }
void Hatch::SetPatternSpace(double s) {
  Live();
  if (!(s > 0)) Invalid("填充间距必须大于 0");
  Touch();
  space_ = s;
  Rebuild();
}
bool Hatch::PatternDouble() const { Live(); return double_; }
void Hatch::SetPatternDouble(bool d) { Touch(); double_ = d; Rebuild(); }
bool Hatch::AssociativeHatch() const { Live(); return associative_; }
void Hatch::SetAssociativeHatch(bool a) {
  Touch();
  associative_ = a;
  if (!a)
    for (auto& l : loops_) l.sourceHandles.clear();
}
int Hatch::HatchStyle() const { Live(); return style_; }
void Hatch::SetHatchStyle(int s) {
  Live();
  if (s < 0 || s > 2) Invalid("填充样式无效");
  Touch();
  style_ = s;
}
double Hatch::Elevation() const { Live(); return elevation_; }
void Hatch::SetElevation(double z) { Touch(); elevation_ = z; }

void Hatch::Rebuild() {
  lines_.clear();
  if (type_ == acHatchPatternTypeUserDefined) {
    const int n = double_ ? 2 : 1;
    for (int i = 0; i < n; ++i) {
      HatchPatternLine l;
      l.angle = geom::NormalizeAngle(angle_ + i * kPi / 2);
      l.offset = Rot(Point3{0, space_, 0}, l.angle, 1);
      lines_.push_back(l);
    }
    return;
  }
  for (const auto& d : DefinitionOf(name_)) {
    HatchPatternLine l;
    l.angle = geom::NormalizeAngle(d.angle + angle_);
    l.base = Rot(d.base, angle_, scale_);
    l.offset = Rot(d.offset, angle_, scale_);
    for (double x : d.dashes) l.dashes.push_back(x * scale_);
    lines_.push_back(l);
  }
}

void Hatch::AppendOuterLoop(const std::vector<std::shared_ptr<Entity>>& loop) { Append(loop, true); }
void Hatch::AppendInnerLoop(const std::vector<std::shared_ptr<Entity>>& loop) { Append(loop, false); }

void Hatch::Append(const std::vector<std::shared_ptr<Entity>>& loop, bool outer) {
  Live();
  if (loop.empty()) Invalid("填充边界不能为空");
  HatchLoop l;
  l.outer = outer;
  l.flags = outer ? 1 : 0;
  for (const auto& e : loop) {
    if (!e) throw Error(kv::vb::kErrObjectNotSet, "填充边界对象未设置");
    if (e->IsErased()) RaiseErased(e->ObjectName());
    switch (e->Kind()) {
      case EntityKind::Line: case EntityKind::Arc: case EntityKind::Circle:
      case EntityKind::Ellipse: case EntityKind::Polyline2d: case EntityKind::LwPolyline:
        break;
      default:
        Invalid("不能作为填充边界: " + e->ObjectName());
    }
  }
  const bool onePolyline = loop.size() == 1 && (loop[0]->Kind() == EntityKind::Polyline2d ||
                                               loop[0]->Kind() == EntityKind::LwPolyline);
  if (onePolyline) {
    const auto& pl = static_cast<const PolylineBase&>(*loop[0]);
    l.isPolyline = true;
    l.flags |= 2;
    l.vertices = pl.Vertices();
    l.closed = pl.Closed();
  } else {
    for (const auto& e : loop)
      for (const auto& c : e->Curves()) l.edges.push_back(c);
  }
  if (associative_)
    for (const auto& e : loop) l.sourceHandles.push_back(e->Handle());
  Touch();
  loops_.push_back(std::move(l));
}

int Hatch::NumberOfLoops() const { Live(); return static_cast<int>(loops_.size()); }
const std::vector<HatchLoop>& Hatch::Loops() const { Live(); return loops_; }
void Hatch::SetLoops(std::vector<HatchLoop> loops) { loops_ = std::move(loops); }
const std::vector<HatchPatternLine>& Hatch::PatternLines() const { Live(); return lines_; }
void Hatch::SetPatternLinesRaw(std::vector<HatchPatternLine> lines, double angle, double scale) {
  lines_ = std::move(lines);
  angle_ = angle;
  scale_ = scale > 0 ? scale : 1;
}

void Hatch::Evaluate() {
  Live();
  if (loops_.empty()) RaiseHost("填充没有边界");
  for (size_t i = 0; i < loops_.size(); ++i) {
    const HatchLoop& l = loops_[i];
    const std::string which = "填充边界 " + std::to_string(i + 1);
    geom::Box box;
    if (l.isPolyline) {
      for (const auto& v : l.vertices) box.Add(v.point);
      if (l.vertices.size() < 2) RaiseHost(which + " 顶点不足");
      const double size = std::max({1.0, box.max.x - box.min.x, box.max.y - box.min.y});
      const bool meets =
          geom::Distance(l.vertices.front().point, l.vertices.back().point) <= 1e-6 * size;
      if (!l.closed && !meets) RaiseHost(which + " 未闭合");
      if (std::fabs(PathArea(l.vertices)) <= 1e-9 * size * size) RaiseHost(which + " 面积为零");
      continue;
    }
    if (l.edges.empty()) RaiseHost(which + " 为空");
    for (const auto& c : l.edges) box.Add(geom::Bounds(c));
    const double size = std::max({1.0, box.max.x - box.min.x, box.max.y - box.min.y});
    if (box.max.x - box.min.x <= 1e-9 * size || box.max.y - box.min.y <= 1e-9 * size)
      RaiseHost(which + " 面积为零");
    // Every open end must meet another end.
    std::vector<Point3> ends;
    for (const auto& c : l.edges) {
      if (ClosedCurve(c)) continue;
      Point3 a, b;
      Ends(c, a, b);
      ends.push_back(a);
      ends.push_back(b);
    }
    std::vector<bool> used(ends.size(), false);
    for (size_t a = 0; a < ends.size(); ++a) {
      if (used[a]) continue;
      bool found = false;
      for (size_t b = a + 1; b < ends.size() && !found; ++b)
        if (!used[b] && geom::Distance(ends[a], ends[b]) <= 1e-6 * size) {
          used[a] = used[b] = found = true;
        }
      if (!found) RaiseHost(which + " 未闭合");
    }
  }
  if (lines_.empty()) Rebuild();
}

std::vector<geom::Curve> Hatch::Curves() const {
  std::vector<geom::Curve> out;
  for (const auto& l : loops_) {
    if (!l.isPolyline) {
      out.insert(out.end(), l.edges.begin(), l.edges.end());
      continue;
    }
    const size_t n = l.vertices.size();
    for (size_t i = 0; i + 1 < n || (l.closed && i < n); ++i) {
      const auto& a = l.vertices[i];
      const auto& b = l.vertices[(i + 1) % n];
      if (geom::Distance(a.point, b.point) < geom::kEps) continue;
      out.push_back(geom::SegmentFromBulge(a.point, b.point, a.bulge));
    }
  }
  return out;
}

void Hatch::TransformBy(const geom::Transform& t) {
  const double s = UniformScale(t);
  const bool mirror = t.IsMirror();
  for (auto& l : loops_) {
    for (auto& v : l.vertices) {
      v.point = t.Apply(v.point);
      if (mirror) v.bulge = -v.bulge;
    }
    for (auto& c : l.edges) c = geom::Apply(t, c);
  }
  for (auto& p : seedPoints) p = t.Apply(p);
  for (auto& l : lines_) {
    l.angle = TransformAngle(t, l.angle);
    l.base = t.Apply(l.base);
    l.offset = t.ApplyVector(l.offset);
    for (double& d : l.dashes) d *= s;
  }
  const auto def = DefinitionOf(name_);
  const double base = def.empty() ? 0.0 : def.front().angle;
  const double turned = TransformAngle(t, base + angle_) - base;
  angle_ = mirror ? ReduceHalfTurn(turned) : geom::NormalizeAngle(turned);
  scale_ *= s;
  if (mirror) {
    // A mirrored copy is made apart from its boundary's copy: no stale links.
    associative_ = false;
    for (auto& l : loops_) l.sourceHandles.clear();
  }
}

}  // namespace kv::cad
