#include "platform/cad/Entities.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;
constexpr double kTwoPi = 6.283185307179586;

namespace {
[[noreturn]] void Invalid(const std::string& text) {
  throw Error(kv::vb::kErrInvalidCall, text);
}
void CheckRadius(double r) {
  if (!(r > 0) || !std::isfinite(r)) Invalid("半径必须大于 0");
}
}  // namespace

// ---- Line
Point3 Line::StartPoint() const { Live(); return start_; }
void Line::SetStartPoint(const Point3& p) { Touch(); start_ = p; }
Point3 Line::EndPoint() const { Live(); return end_; }
void Line::SetEndPoint(const Point3& p) { Touch(); end_ = p; }
double Line::Angle() const { Live(); return geom::AngleFromXAxis(start_, end_); }
double Line::Length() const { Live(); return geom::Distance(start_, end_); }
double Line::Thickness() const { Live(); return thickness_; }
void Line::SetThickness(double t) { Touch(); thickness_ = t; }
std::vector<geom::Curve> Line::Curves() const { return {geom::LineSeg{start_, end_}}; }
void Line::TransformBy(const geom::Transform& t) {
  start_ = t.Apply(start_);
  end_ = t.Apply(end_);
}
std::shared_ptr<Entity> Line::MakeFromCurve(const geom::Curve& c) const {
  auto l = std::make_shared<Line>();
  const auto& seg = std::get<geom::LineSeg>(c);
  l->start_ = seg.a;
  l->end_ = seg.b;
  return l;
}

// ---- Arc
Point3 Arc::Center() const { Live(); return center_; }
void Arc::SetCenter(const Point3& p) { Touch(); center_ = p; }
double Arc::Radius() const { Live(); return radius_; }
void Arc::SetRadius(double r) { Live(); CheckRadius(r); Touch(); radius_ = r; }
double Arc::StartAngle() const { Live(); return start_; }
void Arc::SetStartAngle(double a) { Touch(); start_ = geom::NormalizeAngle(a); }
double Arc::EndAngle() const { Live(); return end_; }
void Arc::SetEndAngle(double a) { Touch(); end_ = geom::NormalizeAngle(a); }
Point3 Arc::StartPoint() const { Live(); return geom::PolarPoint(center_, start_, radius_); }
Point3 Arc::EndPoint() const { Live(); return geom::PolarPoint(center_, end_, radius_); }
double Arc::TotalAngle() const {
  Live();
  double a = geom::NormalizeAngle(end_ - start_);
  return a <= 0 ? kTwoPi : a;
}
double Arc::ArcLength() const { return TotalAngle() * radius_; }
std::vector<geom::Curve> Arc::Curves() const {
  return {geom::ArcSeg{center_, radius_, start_, end_}};
}
void Arc::TransformBy(const geom::Transform& t) {
  auto c = geom::Apply(t, geom::ArcSeg{center_, radius_, start_, end_});
  const auto* arc = std::get_if<geom::ArcSeg>(&c);
  if (!arc) Invalid("圆弧不能不等比例缩放");
  center_ = arc->c;
  radius_ = arc->r;
  start_ = geom::NormalizeAngle(arc->start);
  end_ = geom::NormalizeAngle(arc->end);
}
std::shared_ptr<Entity> Arc::MakeFromCurve(const geom::Curve& c) const {
  const auto& a = std::get<geom::ArcSeg>(c);
  return std::make_shared<Arc>(a.c, a.r, a.start, a.end);
}

// ---- Circle
Point3 Circle::Center() const { Live(); return center_; }
void Circle::SetCenter(const Point3& p) { Touch(); center_ = p; }
double Circle::Radius() const { Live(); return radius_; }
void Circle::SetRadius(double r) { Live(); CheckRadius(r); Touch(); radius_ = r; }
double Circle::Diameter() const { Live(); return 2 * radius_; }
void Circle::SetDiameter(double d) { SetRadius(d / 2); }
double Circle::Circumference() const { Live(); return kTwoPi * radius_; }
double Circle::Area() const { Live(); return kTwoPi / 2 * radius_ * radius_; }
std::vector<geom::Curve> Circle::Curves() const { return {geom::CircleC{center_, radius_}}; }
void Circle::TransformBy(const geom::Transform& t) {
  auto c = geom::Apply(t, geom::CircleC{center_, radius_});
  const auto* circle = std::get_if<geom::CircleC>(&c);
  if (!circle) Invalid("圆不能不等比例缩放");
  center_ = circle->c;
  radius_ = circle->r;
}
std::shared_ptr<Entity> Circle::MakeFromCurve(const geom::Curve& c) const {
  const auto& a = std::get<geom::CircleC>(c);
  return std::make_shared<Circle>(a.c, a.r);
}

// ---- Ellipse
Point3 Ellipse::Center() const { Live(); return center_; }
void Ellipse::SetCenter(const Point3& p) { Touch(); center_ = p; }
Point3 Ellipse::MajorAxis() const { Live(); return major_; }
void Ellipse::SetMajorAxis(const Point3& v) {
  Live();
  if (std::hypot(v.x, v.y) < geom::kEps) Invalid("长轴不能为零");
  Touch();
  major_ = v;
}
Point3 Ellipse::MinorAxis() const {
  Live();
  return Point3{-major_.y * ratio_, major_.x * ratio_, 0};
}
double Ellipse::RadiusRatio() const { Live(); return ratio_; }
void Ellipse::SetRadiusRatio(double r) {
  Live();
  if (!(r > 0 && r <= 1)) Invalid("短长轴比必须在 (0, 1] 之内");
  Touch();
  ratio_ = r;
}
double Ellipse::StartParameter() const { Live(); return startParam_; }
void Ellipse::SetStartParameter(double p) { Touch(); startParam_ = p; }
double Ellipse::EndParameter() const { Live(); return endParam_; }
void Ellipse::SetEndParameter(double p) { Touch(); endParam_ = p; }
std::vector<geom::Curve> Ellipse::Curves() const {
  return {geom::EllipseArc{center_, major_, ratio_, startParam_, endParam_}};
}
void Ellipse::TransformBy(const geom::Transform& t) {
  auto c = geom::Apply(t, geom::EllipseArc{center_, major_, ratio_, startParam_, endParam_});
  const auto& e = std::get<geom::EllipseArc>(c);
  center_ = e.c;
  major_ = e.major;
  ratio_ = e.ratio;
  startParam_ = e.start;
  endParam_ = e.end;
}

// ---- Point
Point3 PointEntity::Coordinates() const { Live(); return pos_; }
void PointEntity::SetCoordinates(const Point3& p) { Touch(); pos_ = p; }
std::vector<geom::Curve> PointEntity::Curves() const { return {geom::LineSeg{pos_, pos_}}; }
void PointEntity::TransformBy(const geom::Transform& t) { pos_ = t.Apply(pos_); }

// ---- Polylines
const std::vector<PolyVertex>& PolylineBase::Vertices() const { Live(); return vertices_; }
void PolylineBase::SetVertices(std::vector<PolyVertex> v) { Touch(); vertices_ = std::move(v); }

std::vector<double> PolylineBase::Coordinates() const {
  Live();
  std::vector<double> out;
  for (const auto& v : vertices_) {
    out.push_back(v.point.x);
    out.push_back(v.point.y);
    if (CoordsPerVertex() == 3) out.push_back(v.point.z);
  }
  return out;
}

void PolylineBase::SetCoordinates(const std::vector<double>& flat) {
  Live();
  const size_t n = static_cast<size_t>(CoordsPerVertex());
  if (flat.size() % n != 0 || flat.size() < 2 * n)
    Invalid("多段线坐标个数无效: " + std::to_string(flat.size()));
  Touch();
  std::vector<PolyVertex> v(flat.size() / n);
  for (size_t i = 0; i < v.size(); ++i) {
    v[i].point = Point3{flat[i * n], flat[i * n + 1], n == 3 ? flat[i * n + 2] : elevation_};
    if (i < vertices_.size()) {
      v[i].bulge = vertices_[i].bulge;
      v[i].startWidth = vertices_[i].startWidth;
      v[i].endWidth = vertices_[i].endWidth;
    }
  }
  vertices_ = std::move(v);
}

namespace {
void CheckIndex(int index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) >= count)
    Invalid("顶点序号超出范围: " + std::to_string(index));
}
}  // namespace

Point3 PolylineBase::Coordinate(int index) const {
  Live();
  CheckIndex(index, vertices_.size());
  return vertices_[static_cast<size_t>(index)].point;
}
void PolylineBase::SetCoordinate(int index, const Point3& p) {
  Live();
  CheckIndex(index, vertices_.size());
  Touch();
  vertices_[static_cast<size_t>(index)].point = p;
}
int PolylineBase::NumberOfVertices() const { Live(); return static_cast<int>(vertices_.size()); }
double PolylineBase::GetBulge(int index) const {
  Live();
  CheckIndex(index, vertices_.size());
  return vertices_[static_cast<size_t>(index)].bulge;
}
void PolylineBase::SetBulge(int index, double bulge) {
  Live();
  CheckIndex(index, vertices_.size());
  if (!std::isfinite(bulge)) Invalid("凸度无效");
  Touch();
  vertices_[static_cast<size_t>(index)].bulge = bulge;
}
void PolylineBase::GetWidth(int index, double& startWidth, double& endWidth) const {
  Live();
  CheckIndex(index, vertices_.size());
  startWidth = vertices_[static_cast<size_t>(index)].startWidth;
  endWidth = vertices_[static_cast<size_t>(index)].endWidth;
}
void PolylineBase::SetWidth(int index, double startWidth, double endWidth) {
  Live();
  CheckIndex(index, vertices_.size());
  if (startWidth < 0 || endWidth < 0) Invalid("线宽不能为负");
  Touch();
  vertices_[static_cast<size_t>(index)].startWidth = startWidth;
  vertices_[static_cast<size_t>(index)].endWidth = endWidth;
}
double PolylineBase::ConstantWidth() const { Live(); return constantWidth_; }
void PolylineBase::SetConstantWidth(double w) {
  Live();
  if (w < 0) Invalid("线宽不能为负");
  Touch();
  constantWidth_ = w;
  for (auto& v : vertices_) v.startWidth = v.endWidth = w;
}
bool PolylineBase::Closed() const { Live(); return closed_; }
void PolylineBase::SetClosed(bool c) { Touch(); closed_ = c; }
double PolylineBase::Elevation() const { Live(); return elevation_; }
void PolylineBase::SetElevation(double z) { Touch(); elevation_ = z; }

std::vector<geom::Curve> PolylineBase::Curves() const {
  std::vector<geom::Curve> out;
  const size_t n = vertices_.size();
  const size_t segs = closed_ ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < segs; ++i) {
    const auto& a = vertices_[i];
    const auto& b = vertices_[(i + 1) % n];
    if (geom::Distance(a.point, b.point) < geom::kEps) continue;
    out.push_back(geom::SegmentFromBulge(a.point, b.point, a.bulge));
  }
  if (out.empty() && n > 0) out.push_back(geom::LineSeg{vertices_[0].point, vertices_[0].point});
  return out;
}

double PolylineBase::Length() const {
  Live();
  double len = 0;
  for (const auto& c : Curves()) {
    if (const auto* l = std::get_if<geom::LineSeg>(&c)) len += geom::Distance(l->a, l->b);
    if (const auto* a = std::get_if<geom::ArcSeg>(&c)) {
      double sweep = geom::NormalizeAngle(a->end - a->start);
      len += (sweep <= 0 ? kTwoPi : sweep) * a->r;
    }
  }
  return len;
}

void PolylineBase::TransformBy(const geom::Transform& t) {
  const double s = UniformScale(t);
  const bool mirror = t.IsMirror();
  for (auto& v : vertices_) {
    v.point = t.Apply(v.point);
    if (mirror) v.bulge = -v.bulge;
    v.startWidth *= s;
    v.endWidth *= s;
  }
  constantWidth_ *= s;
}

namespace {
// A polyline segment moved to its left by d: end points and bulge.
struct MovedSegment {
  Point3 a, b;
  double bulge = 0;
};

MovedSegment MoveSegment(const PolyVertex& from, const Point3& to, double d) {
  MovedSegment m;
  m.bulge = from.bulge;
  const Point3& p = from.point;
  if (std::fabs(from.bulge) < 1e-12) {
    const double len = geom::Distance(p, to);
    const double nx = -(to.y - p.y) / len, ny = (to.x - p.x) / len;
    m.a = {p.x + d * nx, p.y + d * ny, p.z};
    m.b = {to.x + d * nx, to.y + d * ny, to.z};
    return m;
  }
  const auto arc = std::get<geom::ArcSeg>(geom::SegmentFromBulge(p, to, from.bulge));
  // Counter-clockwise travel has the centre on its left.
  const double r = from.bulge > 0 ? arc.r - d : arc.r + d;
  if (!(r > geom::kEps * std::max(1.0, arc.r)))
    Invalid("偏移距离大于多段线圆弧的半径，无法偏移");
  const double k = r / arc.r;
  m.a = {arc.c.x + (p.x - arc.c.x) * k, arc.c.y + (p.y - arc.c.y) * k, p.z};
  m.b = {arc.c.x + (to.x - arc.c.x) * k, arc.c.y + (to.y - arc.c.y) * k, to.z};
  return m;
}
}  // namespace

std::vector<std::shared_ptr<Entity>> PolylineBase::OffsetCopies(double distance) const {
  // Repeated vertices have no direction: drop them (a closing repeat of the first stays).
  std::vector<PolyVertex> v;
  for (const auto& x : vertices_)
    if (v.empty() || geom::Distance(v.back().point, x.point) >= geom::kEps) v.push_back(x);
  if (closed_ && v.size() > 1 && geom::Distance(v.back().point, v.front().point) < geom::kEps)
    v.pop_back();
  const size_t n = v.size();
  const size_t segs = closed_ ? n : n - 1;
  if (n < 2 || segs == 0) Invalid("多段线没有可偏移的线段");
  std::vector<MovedSegment> moved;
  for (size_t i = 0; i < segs; ++i) moved.push_back(MoveSegment(v[i], v[(i + 1) % n].point, distance));
  std::vector<PolyVertex> out;
  auto push = [&](const Point3& p, const PolyVertex& like, double bulge) {
    PolyVertex pv = like;
    pv.point = p;
    pv.bulge = bulge;
    out.push_back(pv);
  };
  for (size_t i = 0; i < segs; ++i) {
    const MovedSegment& cur = moved[i];
    const bool hasPrev = closed_ || i > 0;
    Point3 start = cur.a;
    if (hasPrev) {
      const MovedSegment& prev = moved[(i + segs - 1) % segs];
      if (geom::Distance(prev.b, cur.a) >= 1e-9) {
        if (std::fabs(prev.bulge) < 1e-12 && std::fabs(cur.bulge) < 1e-12) {
          auto hit = geom::Intersect(geom::LineSeg{prev.a, prev.b}, geom::LineSeg{cur.a, cur.b},
                                     geom::Extend::ExtendBoth);
          if (!hit.empty()) start = hit.front();
        } else {
          // A straight piece bridges the gap; it replaces the corner vertex.
          push(prev.b, v[i], 0);
        }
      }
    }
    push(start, v[i], cur.bulge);
  }
  if (!closed_) push(moved.back().b, v.back(), 0);
  auto copy = std::static_pointer_cast<PolylineBase>(Clone());
  copy->vertices_ = std::move(out);
  return {copy};
}

// ---- Leader
const std::vector<Point3>& Leader::Vertices() const { Live(); return vertices_; }
void Leader::SetVertices(std::vector<Point3> v) { Touch(); vertices_ = std::move(v); }
std::vector<double> Leader::Coordinates() const {
  Live();
  std::vector<double> out;
  for (const auto& p : vertices_) out.insert(out.end(), {p.x, p.y, p.z});
  return out;
}
const std::string& Leader::StyleName() const { Live(); return style_; }
void Leader::SetStyleName(const std::string& name) {
  Live();
  std::string stored = name;
  if (Ident().doc) {
    auto st = Ident().doc->DimStyles().Find(name);
    if (!st) RaiseHost("标注样式 \"" + name + "\" 不存在");
    stored = st->Name();
  }
  Touch();
  style_ = stored;
}
bool Leader::ArrowheadOn() const { Live(); return arrow_; }
void Leader::SetArrowheadOn(bool on) { Touch(); arrow_ = on; }
std::vector<geom::Curve> Leader::Curves() const {
  std::vector<geom::Curve> out;
  for (size_t i = 1; i < vertices_.size(); ++i)
    out.push_back(geom::LineSeg{vertices_[i - 1], vertices_[i]});
  if (out.empty() && !vertices_.empty())
    out.push_back(geom::LineSeg{vertices_[0], vertices_[0]});
  return out;
}
void Leader::TransformBy(const geom::Transform& t) {
  for (auto& p : vertices_) p = t.Apply(p);
}

// ---- Opaque
std::string OpaqueEntity::ObjectName() const {
  std::string out = "AcDb";
  bool upper = true;
  for (char c : dxfType_) {
    if (c == '_') { upper = true; continue; }
    if (upper) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    else out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    upper = false;
  }
  return out;
}

std::vector<geom::Curve> OpaqueEntity::Curves() const {
  std::vector<geom::Curve> out;
  for (size_t i = 0; i + 1 < groups_.size(); ++i) {
    const int c = groups_[i].code;
    if (c < 10 || c > 18 || groups_[i + 1].code != c + 10) continue;
    char* end = nullptr;
    const double x = std::strtod(groups_[i].value.c_str(), &end);
    const double y = std::strtod(groups_[i + 1].value.c_str(), &end);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    Point3 p{x, y, 0};
    out.push_back(geom::LineSeg{p, p});
  }
  return out;
}

namespace {
// Where a record type keeps its geometry: positions, unit directions and sized vectors (the x
// group; y and z follow 10 and 20 codes later).
struct OpaqueLayout {
  const char* type;
  std::vector<int> points, directions, vectors;
};
const OpaqueLayout* LayoutOf(const std::string& type) {
  static const OpaqueLayout layouts[] = {
      {"SPLINE", {10, 11}, {12, 13}, {}},
      {"SOLID", {10, 11, 12, 13}, {}, {}},
      {"TRACE", {10, 11, 12, 13}, {}, {}},
      {"3DFACE", {10, 11, 12, 13}, {}, {}},
      {"XLINE", {10}, {11}, {}},
      {"RAY", {10}, {11}, {}},
      {"IMAGE", {10}, {}, {11, 12}},
      {"WIPEOUT", {10}, {}, {11, 12}},
  };
  for (const auto& l : layouts)
    if (NamesEqual(type, l.type)) return &l;
  return nullptr;
}
bool Contains(const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); }
std::string NumberText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// Records whose layout is known move, rotate, scale and mirror; the rest are refused rather
// than guessed at. Everything is computed before anything is written.
void OpaqueEntity::TransformBy(const geom::Transform& t) {
  const OpaqueLayout* layout = LayoutOf(dxfType_);
  if (!layout) RaiseHost(ObjectName() + " 不能移动、旋转或镜像");
  std::vector<Group> g = groups_;
  auto number = [&](size_t i) {
    char* end = nullptr;
    const double v = std::strtod(g[i].value.c_str(), &end);
    if (end == g[i].value.c_str() || !std::isfinite(v))
      RaiseHost(ObjectName() + " 的坐标无效: \"" + g[i].value + "\"");
    return v;
  };
  for (size_t i = 0; i < g.size(); ++i)
    if (g[i].code == 230 && std::fabs(number(i) - 1) > 1e-9)
      RaiseHost(ObjectName() + " 不在 XY 平面内，不能变换");
  for (size_t i = 0; i + 1 < g.size(); ++i) {
    const int c = g[i].code;
    const bool point = Contains(layout->points, c), dir = Contains(layout->directions, c),
               vec = Contains(layout->vectors, c);
    if (!(point || dir || vec) || g[i + 1].code != c + 10) continue;
    const bool hasZ = i + 2 < g.size() && g[i + 2].code == c + 20;
    Point3 p{number(i), number(i + 1), hasZ ? number(i + 2) : 0};
    if (point) {
      p = t.Apply(p);
    } else {
      p = t.ApplyVector(p);
      const double len = std::hypot(p.x, p.y, p.z);
      if (dir && len > 0) p = {p.x / len, p.y / len, p.z / len};
    }
    g[i].value = NumberText(p.x);
    g[i + 1].value = NumberText(p.y);
    if (hasZ) g[i + 2].value = NumberText(p.z);
    i += hasZ ? 2 : 1;
  }
  groups_ = std::move(g);
}

}  // namespace kv::cad
