#include "platform/cad/Dimension.h"

#include <cmath>
#include <cstdio>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"
#include "platform/vb/Conversions.h"

namespace kv::cad {

using kv::vb::Error;
using kv::vb::Variant;

namespace {
constexpr double kPi = 3.141592653589793;

Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 AddScaled(const Point3& p, const Point3& v, double s) {
  return {p.x + v.x * s, p.y + v.y * s, p.z + v.z * s};
}
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y; }
Point3 Unit(const Point3& v) {
  const double l = std::hypot(v.x, v.y);
  return l > 0 ? Point3{v.x / l, v.y / l, 0} : Point3{1, 0, 0};
}
double AngleBetween(const Point3& a, const Point3& b) {
  const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
  if (la == 0 || lb == 0) return 0;
  double c = Dot(a, b) / (la * lb);
  c = std::max(-1.0, std::min(1.0, c));
  return std::acos(c);
}
std::string Fixed(double v, int decimals, bool suppressTrailing) {
  if (decimals < 0) decimals = 0;
  if (decimals > 8) decimals = 8;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
    s = s.substr(1);
  if (suppressTrailing && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}
}  // namespace

Dimension::Dimension(EntityKind kind) : kind_(kind) {
  if (!IsDimension(kind)) throw Error(kv::vb::kErrInvalidCall, "不是标注类型");
}

int Dimension::DxfType() const {
  switch (kind_) {
    case EntityKind::RotatedDimension: return 0;
    case EntityKind::AlignedDimension: return 1;
    case EntityKind::AngularDimension: return 2;
    case EntityKind::DiametricDimension: return 3;
    case EntityKind::RadialDimension: return 4;
    case EntityKind::Angular3PointDimension: return 5;
    case EntityKind::OrdinateDimension: return 6;
    default: return 0;
  }
}

double Dimension::Measurement() const {
  Live();
  switch (kind_) {
    case EntityKind::RotatedDimension: {
      const Point3 u{std::cos(rotation), std::sin(rotation), 0};
      return std::fabs(Dot(Sub(point14, point13), u));
    }
    case EntityKind::AlignedDimension: return geom::Distance(point13, point14);
    case EntityKind::AngularDimension:
      return AngleBetween(Sub(point14, point13), Sub(defPoint, point15));
    case EntityKind::Angular3PointDimension:
      return AngleBetween(Sub(point13, point15), Sub(point14, point15));
    case EntityKind::DiametricDimension: return geom::Distance(point15, defPoint);
    case EntityKind::RadialDimension: return geom::Distance(defPoint, point15);
    case EntityKind::OrdinateDimension:
      return ordinateX ? std::fabs(point13.x - defPoint.x) : std::fabs(point13.y - defPoint.y);
    default: return 0;
  }
}

// ---- style values
Variant Dimension::Var(const std::string& name) const {
  const std::string key = NameKey(name);
  auto it = overrides_.find(key);
  if (it != overrides_.end()) return it->second;
  if (Document* doc = Ident().doc)
    if (auto st = doc->DimStyles().Find(style_)) return st->Var(key);
  return DimVariableDefault(key);
}

const std::map<std::string, Variant>& Dimension::Overrides() const { Live(); return overrides_; }

void Dimension::SetOverride(const std::string& name, const Variant& value) {
  Live();
  const std::string key = NameKey(name);
  const DimVarInfo* info = FindDimVariable(key);
  if (!info) throw Error(kv::vb::kErrInvalidCall, "未知的标注变量: " + name);
  Variant v;
  if (info->kind == 'd') v = Variant(value.AsDouble());
  else if (info->kind == 'i') v = Variant(value.AsInteger());
  else v = Variant(value.AsString());
  if (key == "DIMTXSTY" && Ident().doc) {
    auto st = Ident().doc->TextStyles().Find(v.AsString());
    if (!st) RaiseHost("文字样式 \"" + v.AsString() + "\" 不存在");
    v = Variant(st->Name());
  }
  Touch();
  overrides_[key] = v;
}

void Dimension::ClearOverride(const std::string& name) {
  Touch();
  overrides_.erase(NameKey(name));
}

const std::string& Dimension::StyleName() const { Live(); return style_; }
void Dimension::SetStyleName(const std::string& name) {
  Live();
  std::string stored = name;
  if (Document* doc = Ident().doc) {
    auto st = doc->DimStyles().Find(name);
    if (!st) RaiseHost("标注样式 \"" + name + "\" 不存在");
    stored = st->Name();
  }
  Touch();
  style_ = stored;
}
std::string Dimension::TextStyle() const { Live(); return Var("DIMTXSTY").AsString(); }
void Dimension::SetTextStyle(const std::string& name) { SetOverride("DIMTXSTY", Variant(name)); }
double Dimension::ArrowheadSize() const { Live(); return Var("DIMASZ").AsDouble(); }
void Dimension::SetArrowheadSize(double v) { SetOverride("DIMASZ", Variant(v)); }
double Dimension::TextGap() const { Live(); return Var("DIMGAP").AsDouble(); }
void Dimension::SetTextGap(double v) { SetOverride("DIMGAP", Variant(v)); }
double Dimension::TextHeight() const { Live(); return Var("DIMTXT").AsDouble(); }
void Dimension::SetTextHeight(double v) {
  if (!(v > 0)) throw Error(kv::vb::kErrInvalidCall, "文字高度必须大于 0");
  SetOverride("DIMTXT", Variant(v));
}
double Dimension::ScaleFactor() const { Live(); return Var("DIMSCALE").AsDouble(); }
void Dimension::SetScaleFactor(double v) {
  if (v < 0) throw Error(kv::vb::kErrInvalidCall, "标注比例不能为负");
  SetOverride("DIMSCALE", Variant(v));
}
int Dimension::PrimaryUnitsPrecision() const { Live(); return Var("DIMDEC").AsInteger(); }
void Dimension::SetPrimaryUnitsPrecision(int v) {
  if (v < 0 || v > 8) throw Error(kv::vb::kErrInvalidCall, "精度必须在 0 到 8 之间");
  SetOverride("DIMDEC", Variant(static_cast<int16_t>(v)));
}
int Dimension::ToleranceDisplay() const {
  Live();
  if (tolDisplay_ >= 0) return tolDisplay_;
  if (Var("DIMLIM").AsInteger() != 0) return acTolLimits;
  if (Var("DIMTOL").AsInteger() == 0) return acTolNone;
  return Var("DIMTP").AsDouble() == Var("DIMTM").AsDouble() ? acTolSymmetrical : acTolDeviation;
}
void Dimension::SetToleranceDisplay(int v) {
  Live();
  if (v < 0 || v > 4) throw Error(kv::vb::kErrInvalidCall, "公差显示方式无效: " + std::to_string(v));
  SetOverride("DIMTOL", Variant(static_cast<int16_t>(v == 1 || v == 2)));
  SetOverride("DIMLIM", Variant(static_cast<int16_t>(v == 3)));
  if (v == 1) SetOverride("DIMTM", Var("DIMTP"));
  const double gap = std::fabs(Var("DIMGAP").AsDouble());
  SetOverride("DIMGAP", Variant(v == 4 ? -gap : gap));
  tolDisplay_ = v;
}
int Dimension::TolerancePrecision() const { Live(); return Var("DIMTDEC").AsInteger(); }
void Dimension::SetTolerancePrecision(int v) {
  if (v < 0 || v > 8) throw Error(kv::vb::kErrInvalidCall, "公差精度必须在 0 到 8 之间");
  SetOverride("DIMTDEC", Variant(static_cast<int16_t>(v)));
}
int Dimension::ToleranceJustification() const { Live(); return Var("DIMTOLJ").AsInteger(); }
void Dimension::SetToleranceJustification(int v) {
  if (v < 0 || v > 2) throw Error(kv::vb::kErrInvalidCall, "公差对齐方式无效");
  SetOverride("DIMTOLJ", Variant(static_cast<int16_t>(v)));
}
bool Dimension::ToleranceSuppressTrailingZeros() const {
  Live();
  return (Var("DIMTZIN").AsInteger() & 8) != 0;
}
void Dimension::SetToleranceSuppressTrailingZeros(bool v) {
  Live();
  int z = Var("DIMTZIN").AsInteger();
  z = v ? (z | 8) : (z & ~8);
  SetOverride("DIMTZIN", Variant(static_cast<int16_t>(z)));
}
double Dimension::ToleranceHeightScale() const { Live(); return Var("DIMTFAC").AsDouble(); }
void Dimension::SetToleranceHeightScale(double v) {
  if (!(v > 0)) throw Error(kv::vb::kErrInvalidCall, "公差文字比例必须大于 0");
  SetOverride("DIMTFAC", Variant(v));
}
double Dimension::ToleranceUpperLimit() const { Live(); return Var("DIMTP").AsDouble(); }
void Dimension::SetToleranceUpperLimit(double v) { SetOverride("DIMTP", Variant(v)); }
double Dimension::ToleranceLowerLimit() const { Live(); return Var("DIMTM").AsDouble(); }
void Dimension::SetToleranceLowerLimit(double v) { SetOverride("DIMTM", Variant(v)); }

// ---- text
const std::string& Dimension::TextOverride() const { Live(); return override_; }
void Dimension::SetTextOverride(const std::string& s) { Touch(); override_ = s; }

namespace {
void SplitPost(const std::string& post, std::string& prefix, std::string& suffix) {
  const size_t at = post.find("<>");
  if (at == std::string::npos) {
    prefix.clear();
    suffix = post;
  } else {
    prefix = post.substr(0, at);
    suffix = post.substr(at + 2);
  }
}
}  // namespace

std::string Dimension::TextPrefix() const {
  Live();
  std::string p, s;
  SplitPost(Var("DIMPOST").AsString(), p, s);
  return p;
}
void Dimension::SetTextPrefix(const std::string& prefix) {
  Live();
  std::string p, s;
  SplitPost(Var("DIMPOST").AsString(), p, s);
  SetOverride("DIMPOST", Variant(prefix.empty() && s.empty() ? std::string() : prefix + "<>" + s));
}
std::string Dimension::TextSuffix() const {
  Live();
  std::string p, s;
  SplitPost(Var("DIMPOST").AsString(), p, s);
  return s;
}
void Dimension::SetTextSuffix(const std::string& suffix) {
  Live();
  std::string p, s;
  SplitPost(Var("DIMPOST").AsString(), p, s);
  SetOverride("DIMPOST", Variant(p.empty() && suffix.empty() ? std::string() : p + "<>" + suffix));
}

std::string Dimension::DisplayedText() const {
  Live();
  const double m = Measurement();
  std::string value;
  const bool angular =
      kind_ == EntityKind::AngularDimension || kind_ == EntityKind::Angular3PointDimension;
  const bool suppress = (Var("DIMZIN").AsInteger() & 8) != 0;
  if (angular) {
    value = Fixed(m * 180 / kPi, Var("DIMADEC").AsInteger(), suppress) + "%%d";
  } else {
    value = Fixed(m * Var("DIMLFAC").AsDouble(), Var("DIMDEC").AsInteger(), suppress);
    if (kind_ == EntityKind::DiametricDimension) value = "%%c" + value;
    if (kind_ == EntityKind::RadialDimension) value = "R" + value;
  }
  std::string p, s;
  SplitPost(Var("DIMPOST").AsString(), p, s);
  value = p + value + s;
  if (override_.empty()) return value;
  std::string out = override_;
  const size_t at = out.find("<>");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

double Dimension::TextWidth() const {
  Live();
  std::string font = "txt.shx", big;
  double width = 1;
  if (Document* doc = Ident().doc)
    if (auto st = doc->TextStyles().Find(TextStyle())) {
      font = st->fontFile;
      big = st->BigFontFile;
      width = st->Width > 0 ? st->Width : 1;
    }
  double scale = Var("DIMSCALE").AsDouble();
  if (!(scale > 0)) scale = 1;
  return MeasureText(DisplayedText(), font, big, TextHeight() * scale, width).width;
}

// ---- geometry of rotated/aligned dimensions
namespace {
struct Linear {
  Point3 u, n, v;   // line direction, text side, direction from e1 to e2
  Point3 e1, e2;    // feet of the extension lines on the dimension line
};
}  // namespace

static Linear LinearFrame(const Dimension& d, EntityKind kind, const Point3& p13,
                          const Point3& p14, const Point3& p10, double rotation) {
  Linear f;
  f.u = kind == EntityKind::RotatedDimension ? Point3{std::cos(rotation), std::sin(rotation), 0}
                                             : Unit(Sub(p14, p13));
  f.n = Point3{-f.u.y, f.u.x, 0};
  // Feet computed from the origins so a horizontal dimension keeps their exact X.
  f.e1 = AddScaled(p13, f.n, Dot(Sub(p10, p13), f.n));
  f.e2 = AddScaled(p14, f.n, Dot(Sub(p10, p14), f.n));
  const double along = Dot(Sub(f.e2, f.e1), f.u);
  f.v = along < 0 ? Point3{-f.u.x, -f.u.y, 0} : f.u;
  (void)d;
  return f;
}

Point3 Dimension::DefaultTextPosition() const {
  const double scale = Var("DIMSCALE").AsDouble() > 0 ? Var("DIMSCALE").AsDouble() : 1;
  const double asz = ArrowheadSize() * scale, gap = std::fabs(TextGap()) * scale;
  const double th = TextHeight() * scale, tw = TextWidth();
  switch (kind_) {
    case EntityKind::RotatedDimension:
    case EntityKind::AlignedDimension: {
      const Linear f = LinearFrame(*this, kind_, point13, point14, defPoint, rotation);
      const double m = geom::Distance(f.e1, f.e2);
      Point3 along;
      if (m >= tw + 2 * gap + 2 * asz) along = Point3{(f.e1.x + f.e2.x) / 2, (f.e1.y + f.e2.y) / 2, f.e1.z};
      else along = AddScaled(f.e2, f.v, 2 * asz + gap + tw / 2);
      return AddScaled(along, f.n, gap + th / 2);
    }
    case EntityKind::DiametricDimension:
      return Point3{(point15.x + defPoint.x) / 2, (point15.y + defPoint.y) / 2, defPoint.z};
    case EntityKind::RadialDimension:
      return Point3{(point15.x + defPoint.x) / 2, (point15.y + defPoint.y) / 2, defPoint.z};
    case EntityKind::OrdinateDimension: return point14;
    case EntityKind::AngularDimension: return point16;
    default: return defPoint;
  }
}

Point3 Dimension::TextPosition() const {
  Live();
  return textPosSet_ ? textPos_ : DefaultTextPosition();
}
void Dimension::SetTextPosition(const Point3& p) {
  Touch();
  textPos_ = p;
  textPosSet_ = true;
}
bool Dimension::TextPositionSet() const { Live(); return textPosSet_; }
void Dimension::SetTextPositionRaw(const Point3& p, bool userPlaced) {
  textPos_ = p;
  textPosSet_ = userPlaced;
}
double Dimension::TextRotation() const { Live(); return textRotation_; }
void Dimension::SetTextRotation(double a) { Touch(); textRotation_ = a; }
Point3 Dimension::ExtLine1Point() const { Live(); return point13; }
void Dimension::SetExtLine1Point(const Point3& p) { Touch(); point13 = p; }
Point3 Dimension::ExtLine2Point() const { Live(); return point14; }
void Dimension::SetExtLine2Point(const Point3& p) { Touch(); point14 = p; }

std::vector<geom::Curve> Dimension::IntersectCurves() const { return Curves(); }

std::vector<geom::Curve> Dimension::Curves() const {
  std::vector<geom::Curve> out;
  const double scaleVar = Var("DIMSCALE").AsDouble();
  const double scale = scaleVar > 0 ? scaleVar : 1;
  const double asz = ArrowheadSize() * scale, gap = std::fabs(TextGap()) * scale;
  const double th = TextHeight() * scale, tw = TextWidth();
  const double exo = Var("DIMEXO").AsDouble() * scale, exe = Var("DIMEXE").AsDouble() * scale;
  auto textBox = [&](const Point3& c, const Point3& u, const Point3& n) {
    Point3 corners[4];
    const double hw = tw / 2 + gap;
    const double hx[4] = {-hw, hw, hw, -hw}, hy[4] = {-th / 2, -th / 2, th / 2, th / 2};
    for (int i = 0; i < 4; ++i)
      corners[i] = Point3{c.x + u.x * hx[i] + n.x * hy[i], c.y + u.y * hx[i] + n.y * hy[i], c.z};
    for (auto& curve : RectangleCurves(corners)) out.push_back(curve);
  };
  const Point3 tp = TextPosition();
  switch (kind_) {
    case EntityKind::RotatedDimension:
    case EntityKind::AlignedDimension: {
      const Linear f = LinearFrame(*this, kind_, point13, point14, defPoint, rotation);
      const double m = geom::Distance(f.e1, f.e2);
      auto extLine = [&](const Point3& origin, const Point3& foot) {
        const Point3 d = Sub(foot, origin);
        const double len = std::hypot(d.x, d.y);
        if (len <= exo) return;
        const Point3 w = Unit(d);
        out.push_back(geom::LineSeg{AddScaled(origin, w, exo), AddScaled(foot, w, exe)});
      };
      extLine(point13, f.e1);
      extLine(point14, f.e2);
      const bool inside = m >= tw + 2 * gap + 2 * asz;
      const double dir = inside ? 1 : -1;  // arrows point outward from inside, inward from outside
      if (inside) {
        out.push_back(geom::LineSeg{f.e1, f.e2});
      } else {
        out.push_back(geom::LineSeg{AddScaled(f.e1, f.v, -2 * asz), AddScaled(f.e2, f.v, 2 * asz)});
      }
      auto arrow = [&](const Point3& tip, double sense) {
        const Point3 base = AddScaled(tip, f.v, sense * asz);
        out.push_back(geom::LineSeg{tip, AddScaled(base, f.n, asz / 6)});
        out.push_back(geom::LineSeg{tip, AddScaled(base, f.n, -asz / 6)});
      };
      arrow(f.e1, dir);
      arrow(f.e2, -dir);
      textBox(tp, f.u, f.n);
      break;
    }
    case EntityKind::DiametricDimension:
    case EntityKind::RadialDimension: {
      out.push_back(geom::LineSeg{point15, defPoint});
      const Point3 u = Unit(Sub(point15, defPoint));
      textBox(tp, Point3{1, 0, 0}, Point3{0, 1, 0});
      (void)u;
      break;
    }
    case EntityKind::OrdinateDimension:
      out.push_back(geom::LineSeg{point13, point14});
      textBox(tp, Point3{1, 0, 0}, Point3{0, 1, 0});
      break;
    case EntityKind::AngularDimension:
    case EntityKind::Angular3PointDimension: {
      Point3 vertex = point15, a = point13, b = point14, arcAt = defPoint;
      if (kind_ == EntityKind::AngularDimension) {
        auto hits = geom::Intersect(geom::LineSeg{point13, point14}, geom::LineSeg{point15, defPoint},
                                    geom::Extend::ExtendBoth);
        vertex = hits.empty() ? point14 : hits.front();
        a = point14;
        b = defPoint;
        arcAt = point16;
      }
      const double r = geom::Distance(vertex, arcAt);
      if (r > 0) {
        const double s = geom::AngleFromXAxis(vertex, a), e = geom::AngleFromXAxis(vertex, b);
        const double sweep = geom::NormalizeAngle(e - s);
        if (sweep <= kPi) out.push_back(geom::ArcSeg{vertex, r, s, e});
        else out.push_back(geom::ArcSeg{vertex, r, e, s});
      }
      out.push_back(geom::LineSeg{vertex, a});
      out.push_back(geom::LineSeg{vertex, b});
      textBox(tp, Point3{1, 0, 0}, Point3{0, 1, 0});
      break;
    }
    default:
      break;
  }
  return out;
}

void Dimension::TransformBy(const geom::Transform& t) {
  const double s = UniformScale(t);
  defPoint = t.Apply(defPoint);
  point13 = t.Apply(point13);
  point14 = t.Apply(point14);
  point15 = t.Apply(point15);
  point16 = t.Apply(point16);
  textPos_ = t.Apply(textPos_);
  rotation = TransformAngle(t, rotation);
  leaderLength *= s;
}

}  // namespace kv::cad
