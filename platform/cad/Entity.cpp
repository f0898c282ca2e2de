/*
 * Implements the behaviour common to drawing entities: property access, deletion, movement,
 * copying, offsetting, intersection, extents and extended data. Methods first check that the
 * entity has not been erased, and most setters validate their argument, announce the change to the
 * owning document through Touch, and only then store it. Geometry goes through the virtual Curves,
 * TransformBy and MakeFromCurve, so an entity kind supplies its shape and this code does the rest.
 * Mirror, Copy and Offset build detached entities first and then append them to the source's owner
 * block, which must exist.
 */
#include "platform/cad/Entity.h"

#include <algorithm>
#include <cmath>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"
#include "platform/cad/Nesting.h"
#include "platform/cad/geom/TextMetrics.h"

namespace kv::cad {

using kv::vb::Error;

// An entity that belongs to no document has nothing to unregister.
Entity::~Entity() {
  if (id_.doc) id_.doc->Forget(*this);
}

// A zero handle means none has been assigned and yields an empty string, not "0".
std::string Entity::Handle() const {
  Live();
  return id_.handle ? HandleHex(id_.handle) : std::string();
}
int32_t Entity::ObjectID() const { Live(); return id_.objectId; }
Block* Entity::OwnerBlock() const { Live(); return id_.owner; }
Entity* Entity::OwnerEntity() const { Live(); return id_.ownerEntity; }
Document* Entity::OwnerDocument() const { Live(); return id_.doc; }

void Entity::Live() const {
  if (erased_) RaiseErased(ObjectName());
}

// Call this before changing a field: NoteModified then receives the entity with its old values
// still in place. On an erased entity it throws, so the change never happens.
void Entity::Touch() {
  Live();
  if (id_.doc) id_.doc->NoteModified(*this);
}

const std::string& Entity::Layer() const { Live(); return layer_.str(); }

// Inside a document the name must exist in the layer table, otherwise the call raises and changes
// nothing. Without a document there is no table to consult and the name is stored as given.
void Entity::SetLayer(const std::string& name) {
  Live();
  std::shared_ptr<kv::cad::Layer> layer;
  if (id_.doc) {
    layer = id_.doc->Layers().Find(name);
    if (!layer) RaiseHost("图层 \"" + name + "\" 不存在");
  }
  const std::string& stored = layer ? layer->Name() : name;  // the table's spelling
  Touch();
  if (layer_.str() != stored) layer_ = stored;
}

int Entity::Color() const { Live(); return color_; }
void Entity::SetColor(int color) {
  Live();
  // Both ends are valid, so 0 and 257 pass while -1 and 258 raise.
  if (color < 0 || color > 257)
    throw Error(kv::vb::kErrInvalidCall, "颜色号无效: " + std::to_string(color));
  Touch();
  color_ = color;
}

const std::string& Entity::Linetype() const { Live(); return linetype_.str(); }
void Entity::SetLinetype(const std::string& name) {
  Live();
  std::shared_ptr<kv::cad::Linetype> lt;
  if (id_.doc) {
    lt = id_.doc->Linetypes().Find(name);
    if (!lt) RaiseHost("线型 \"" + name + "\" 不存在");
  }
  const std::string& stored = lt ? lt->Name() : name;
  Touch();
  if (linetype_.str() != stored) linetype_ = stored;
}

double Entity::LinetypeScale() const { Live(); return ltscale_; }
void Entity::SetLinetypeScale(double s) {
  Live();
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(s > 0)) throw Error(kv::vb::kErrInvalidCall, "线型比例必须大于 0");
  Touch();
  ltscale_ = s;
}
int Entity::Lineweight() const { Live(); return lineweight_; }
void Entity::SetLineweight(int lw) {
  Touch();
  // Clamping first keeps the narrowing cast from wrapping: 40000 is stored as 32767.
  lineweight_ = static_cast<std::int16_t>(std::clamp(lw, -32768, 32767));
}
bool Entity::Visible() const { Live(); return visible_; }
void Entity::SetVisible(bool v) { Touch(); visible_ = v; }
bool Entity::Highlighted() const { Live(); return highlighted_; }
// Highlighting skips Touch, so it is not reported to the document as a modification.
void Entity::Highlight(bool on) { Live(); highlighted_ = on; }
void Entity::Update() { Live(); }

// Removes the entity from its owner's list and marks it erased, after which Live throws. The local
// shared pointer keeps the object alive once the list drops its reference. The index is taken
// before the removal, so NoteErased learns the position the entity held.
void Entity::Delete() {
  Live();
  auto self = shared_from_this();
  if (id_.owner) {
    auto& list = id_.owner->MutableEntities();
    auto it = std::find(list.begin(), list.end(), self);
    size_t index = static_cast<size_t>(it - list.begin());
    if (it != list.end()) list.erase(it);
    erased_ = true;
    if (id_.doc) id_.doc->NoteErased(self, id_.owner, index);
    return;
  }
  // An attribute lives in its block reference's own list, not in a block, so NoteErased gets a
  // null block here.
  if (id_.ownerEntity && id_.ownerEntity->Kind() == EntityKind::BlockReference) {
    auto* ref = static_cast<BlockReference*>(id_.ownerEntity);
    auto& list = ref->attributes_;
    auto it = std::find(list.begin(), list.end(), self);
    size_t index = static_cast<size_t>(it - list.begin());
    if (it != list.end()) list.erase(it);
    erased_ = true;
    if (id_.doc) id_.doc->NoteErased(self, nullptr, index);
    return;
  }
  erased_ = true;
}

// Only the x and y differences count: from (1,2,5) to (4,6,9) shifts by 3 and 4, and z is left out
// of the translation.
void Entity::Move(const Point3& from, const Point3& to) {
  Touch();
  TransformBy(geom::Transform::Translation(to.x - from.x, to.y - from.y));
}

void Entity::Rotate(const Point3& base, double angle) {
  Touch();
  TransformBy(geom::Transform::Rotation(base, angle));
}

void Entity::ScaleEntity(const Point3& base, double factor) {
  Live();
  // Checked before Touch, so a rejected factor does not report a modification.
  if (!(factor > 0)) throw Error(kv::vb::kErrInvalidCall, "比例因子必须大于 0");
  Touch();
  TransformBy(geom::Transform::Scaling(base, factor));
}

namespace {
std::shared_ptr<Entity> PlaceCopy(const Entity& source, std::shared_ptr<Entity> copy) {
  Block* owner = source.Ident().owner;
  if (!owner) RaiseHost(source.ObjectName() + " 不在块中，不能复制");
  return owner->AppendEntity(std::move(copy));
}
}  // namespace

// The clone is mirrored while still detached, so it enters the block in its final position and the
// source is unchanged.
std::shared_ptr<Entity> Entity::Mirror(const Point3& p1, const Point3& p2) {
  Live();
  if (geom::Distance(p1, p2) < geom::kEps)
    throw Error(kv::vb::kErrInvalidCall, "镜像线的两点不能重合");
  auto copy = Clone();
  copy->TransformBy(geom::Transform::Mirroring(p1, p2));
  return PlaceCopy(*this, std::move(copy));
}

std::shared_ptr<Entity> Entity::Copy() {
  Live();
  return PlaceCopy(*this, Clone());
}

// Default for kinds that cannot be rebuilt from a curve; it makes Offset fail unless the kind
// overrides this or OffsetCopies.
std::shared_ptr<Entity> Entity::MakeFromCurve(const geom::Curve&) const {
  throw Error(kv::vb::kErrInvalidCall, ObjectName() + " 不能偏移");
}

// Makes one new entity per curve. A single curve that cannot be offset throws and discards those
// already made.
std::vector<std::shared_ptr<Entity>> Entity::OffsetCopies(double distance) const {
  std::vector<std::shared_ptr<Entity>> made;
  for (const auto& c : IntersectCurves()) {
    auto oc = geom::Offset(c, distance);
    if (!oc) throw Error(kv::vb::kErrInvalidCall, "无法按该距离偏移");
    made.push_back(MakeFromCurve(*oc));
  }
  return made;
}

std::vector<std::shared_ptr<Entity>> Entity::Offset(double distance) {
  Live();
  if (distance == 0) throw Error(kv::vb::kErrInvalidCall, "偏移距离不能为 0");
  // NaN passes the zero test above, so it is caught here together with infinities.
  if (!std::isfinite(distance)) throw Error(kv::vb::kErrInvalidCall, "偏移距离无效");
  std::vector<std::shared_ptr<Entity>> made = OffsetCopies(distance);
  for (auto& e : made) {
    // The copy keeps the source's properties.
    e->layer_ = layer_;
    e->color_ = color_;
    e->linetype_ = linetype_;
    e->ltscale_ = ltscale_;
    e->lineweight_ = lineweight_;
  }
  // Appending starts only after all copies have been made, so a failed offset adds nothing to the
  // block.
  std::vector<std::shared_ptr<Entity>> out;
  for (auto& e : made) out.push_back(PlaceCopy(*this, std::move(e)));
  return out;
}

// Returns the crossing points as a flat x,y,z list, empty when there are none.
std::vector<double> Entity::IntersectWith(const Entity& other, geom::Extend extend) const {
  Live();
  other.Live();
  auto mine = IntersectCurves();
  auto theirs = other.IntersectCurves();
  // Extension only applies to an entity that is one curve (a line or an arc).
  int e = static_cast<int>(extend);
  // Bit 1 extends this entity and bit 2 the other. With extend 3, a four-segment polyline against
  // a line gives 3 & ~1 = 2, so only the line is extended.
  if (mine.size() != 1) e &= ~1;
  if (theirs.size() != 1) e &= ~2;
  std::vector<double> out;
  std::vector<Point3> seen;
  for (const auto& a : mine)
    for (const auto& b : theirs)
      for (const auto& p : geom::Intersect(a, b, static_cast<geom::Extend>(e))) {
        // A crossing at a vertex shared by two segments is found once per segment; points closer
        // than 1e-9 are reported once.
        bool dup = std::any_of(seen.begin(), seen.end(),
                               [&](const Point3& q) { return geom::Distance(p, q) < 1e-9; });
        if (dup) continue;
        seen.push_back(p);
        out.insert(out.end(), {p.x, p.y, p.z});
      }
  return out;
}

geom::Box Entity::Extents() const {
  Live();
  // A block reference's extents come from a walk through its nested content instead of from its
  // own curves.
  if (Kind() == EntityKind::BlockReference)
    return NestedWalk(id_.doc).Extents(static_cast<const BlockReference&>(*this));
  geom::Box box;
  for (const auto& c : Curves()) box.Add(geom::Bounds(c));
  return box;
}

void Entity::GetBoundingBox(Point3& minPoint, Point3& maxPoint) const {
  geom::Box box = Extents();
  if (box.Empty()) RaiseHost(ObjectName() + " 没有范围");
  minPoint = box.min;
  maxPoint = box.max;
}

XData Entity::GetXData(const std::string& appName) const {
  Live();
  return XDataPart(xdata_.get(), appName);
}

// A 1001 item opens an application's section, which runs to the next 1001. For a named application
// the result includes that opening item; items ahead of the first 1001 are left out.
XData XDataPart(const XData& all, const std::string& appName) {
  if (appName.empty()) return all;
  XData out;
  bool in = false;
  for (const auto& item : all) {
    if (item.code == 1001) in = NamesEqual(item.value.AsString(), appName);
    if (in) out.push_back(item);
  }
  return out;
}

std::vector<geom::Curve> RectangleCurves(const Point3 c[4]) {
  std::vector<geom::Curve> out;
  // The modulo closes the outline: for i = 3 the end corner is (3 + 1) % 4 = 0.
  for (int i = 0; i < 4; ++i) out.push_back(geom::LineSeg{c[i], c[(i + 1) % 4]});
  return out;
}

// Transforms the unit direction and measures it again, so mirroring and uneven scaling are
// accounted for as well as rotation. A quarter turn takes 30° to 120°.
double TransformAngle(const geom::Transform& t, double angle) {
  Point3 d = t.ApplyVector(Point3{std::cos(angle), std::sin(angle), 0});
  return geom::NormalizeAngle(std::atan2(d.y, d.x));
}

// The determinant is an area factor, so its root is the length factor: scaling by 3 gives 9, then
// 3. The absolute value handles mirroring, whose determinant is negative.
double UniformScale(const geom::Transform& t) { return std::sqrt(std::fabs(t.Determinant())); }

// Shared by entities and block definitions: replaces the parts of the applications in `data`.
XData MergeXData(const XData& current, const XData& data, Document* doc) {
  if (data.empty() || data.front().code != 1001 || !data.front().value.IsString())
    throw Error(kv::vb::kErrInvalidCall, "扩展数据必须以 1001 应用程序名开始");
  std::vector<std::string> apps;
  for (const auto& item : data) {
    if (item.code < 1000 || item.code > 1071)
      throw Error(kv::vb::kErrInvalidCall, "扩展数据组码无效: " + std::to_string(item.code));
    if (item.code == 1001) {
      std::string app = item.value.AsString();
      ValidateSymbolName(app, "应用程序");
      apps.push_back(app);
    }
  }
  // Registration waits until all items have passed validation, so bad data registers no
  // application.
  if (doc)
    for (const auto& app : apps) doc->RegisteredApplications().Add(app);
  XData out;
  // The flag holds from one 1001 to the next, dropping whole sections. With current sections A and
  // B and new data for B, the result is the old A followed by the new B.
  bool drop = false;
  for (const auto& item : current) {
    if (item.code == 1001) {
      const std::string name = item.value.AsString();
      drop = std::any_of(apps.begin(), apps.end(),
                         [&](const std::string& a) { return NamesEqual(a, name); });
    }
    if (!drop) out.push_back(item);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

void Entity::SetXData(const XData& data) {
  Live();
  // Merging comes before Touch because it can throw; rejected data then leaves the entity
  // unmodified.
  XData merged = MergeXData(xdata_.get(), data, id_.doc);
  Touch();
  xdata_.set(std::move(merged));
}

// Stores the data as is, without the erased check, validation, application registration or change
// notice that SetXData performs.
void Entity::SetRawXData(XData data) { xdata_.set(std::move(data)); }

geom::Box Entity::TextBox(const std::string& text, const std::string& style, double height,
                          double widthFactor, const Point3& insertion, double rotation) const {
  // These defaults apply when there is no document or the style is not found.
  std::string font = "txt.shx", big;
  if (id_.doc) {
    if (auto st = id_.doc->TextStyles().Find(style)) {
      font = st->fontFile;
      big = st->BigFontFile;
    }
  }
  TextExtent ext = MeasureText(text, font, big, height, widthFactor);
  geom::Box box;
  const double c = std::cos(rotation), s = std::sin(rotation);
  const double xs[2] = {0, ext.width}, ys[2] = {-ext.descent, ext.ascent};
  // Rotates the four text corners about the insertion point and takes their axis-aligned box. With
  // width 10, ascent 2, descent 0 and a 90° turn at the origin, x spans -2 to 0 and y spans 0 to
  // 10.
  for (double x : xs)
    for (double y : ys)
      box.Add(Point3{insertion.x + x * c - y * s, insertion.y + x * s + y * c, insertion.z});
  return box;
}

}  // namespace kv::cad
