/*
 * Keeps a placed block together with its attributes, and turns it into curves, separate entities
 * or a moved copy. InsertTransform is the shared step: it maps the definition's coordinates to
 * those of the owning block, and Curves and Explode both apply it. Attributes are already stored
 * in the owner's coordinates, so they are moved along with the reference but never put through
 * that transform again. Setters run their checks before Touch, so a refused value changes nothing.
 */
#include "platform/cad/BlockReference.h"

#include <algorithm>
#include <cmath>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;

namespace {
// Nested insertions multiply: ten levels of four references each already make 4^10 = 1048576
// copies, which is this limit.
constexpr std::size_t kMostCurves = std::size_t{1} << 20;

void CollectCurves(const Block& def, const geom::Transform& t, int depth,
                   std::vector<geom::Curve>& out) {
  // Depths 0 to 32 are drawn and deeper ones are left out without an error, which also ends the
  // recursion if definitions form a loop.
  if (depth > 32) return;
  if (out.size() > kMostCurves)
    kv::vb::Raise(kv::vb::kErrOutOfMemory, "the block \"" + def.Name() + "\" nests more than a million curves");
  for (const auto& e : def.Entities()) {
    // Must come before the reference branch, whose accessors raise on an erased reference.
    if (e->IsErased()) continue;
    if (e->Kind() == EntityKind::AttributeDefinition) continue;  // not drawn in references
    if (e->Kind() == EntityKind::BlockReference) {
      const auto& ref = static_cast<const BlockReference&>(*e);
      auto inner = ref.Definition();
      // The inner placement applies first and the outer one after it; swapped, a nested block
      // would be scaled and turned about the wrong point.
      if (inner) CollectCurves(*inner, ref.InsertTransform().Then(t), depth + 1, out);
      // Attributes of a nested reference already lie in this definition's coordinates, so they
      // take t alone.
      for (const auto& a : ref.GetAttributes())
        for (const auto& c : a->Curves()) out.push_back(geom::Apply(t, c));
      continue;
    }
    for (const auto& c : e->Curves()) out.push_back(geom::Apply(t, c));
  }
}
void CheckScale(double s) {
  if (s == 0 || !std::isfinite(s)) throw Error(kv::vb::kErrInvalidCall, "插入比例不能为 0");
}
}  // namespace

std::shared_ptr<Block> BlockReference::Definition() const { Live(); return def_; }
// A bare assignment without the cycle test or Touch; SetName has both.
void BlockReference::SetDefinition(std::shared_ptr<Block> def) { def_ = std::move(def); }
std::string BlockReference::Name() const {
  // The end hook of a command reads the name of a reference that command erased.
  if (!IsErased() || !Ident().doc || !Ident().doc->ErasedInOpenStep(*this)) Live();
  return def_ ? def_->Name() : std::string();
}
void BlockReference::SetName(const std::string& name) {
  Live();
  Document* doc = Ident().doc;
  if (!doc) RaiseHost("块参照不在图形中");
  // Item raises for an unknown name. Existing attributes are kept as they are, even if the new
  // definition has others.
  auto b = doc->GetBlocks().Item(name);
  if (b->IsLayout()) RaiseHost("不能插入 \"" + b->Name() + "\"");
  if (Block* owner = Ident().owner) owner->RefuseCycle(*b);
  Touch();
  def_ = b;
}

Point3 BlockReference::InsertionPoint() const { Live(); return insertion_; }
void BlockReference::SetInsertionPoint(const Point3& p) {
  Touch();
  // The shift is taken before insertion_ is overwritten. Moving from (10,5) to (12,5) shifts the
  // attributes by 2 in X; a change of Z is stored but doesn't move them.
  const Point3 d{p.x - insertion_.x, p.y - insertion_.y, 0};
  insertion_ = p;
  // Attribute references travel with the reference.
  for (auto& a : attributes_) a->TransformBy(geom::Transform::Translation(d.x, d.y));
}
double BlockReference::XScaleFactor() const { Live(); return xs_; }
void BlockReference::SetXScaleFactor(double s) { Live(); CheckScale(s); Touch(); xs_ = s; }
double BlockReference::YScaleFactor() const { Live(); return ys_; }
void BlockReference::SetYScaleFactor(double s) { Live(); CheckScale(s); Touch(); ys_ = s; }
double BlockReference::ZScaleFactor() const { Live(); return zs_; }
void BlockReference::SetZScaleFactor(double s) { Live(); CheckScale(s); Touch(); zs_ = s; }
double BlockReference::Rotation() const { Live(); return rotation_; }
void BlockReference::SetRotation(double a) { Touch(); rotation_ = geom::NormalizeAngle(a); }

bool BlockReference::HasAttributes() const { Live(); return !attributes_.empty(); }
std::vector<std::shared_ptr<Attribute>> BlockReference::GetAttributes() const {
  Live();
  // The list is a copy but its attributes are shared: editing one changes the reference, adding to
  // the list doesn't.
  return attributes_;
}

std::shared_ptr<Attribute> BlockReference::AppendAttribute(std::shared_ptr<Attribute> a,
                                                           const std::string& handle) {
  return AppendAttribute(std::move(a), handle.empty() ? std::uint64_t{0} : HandleFromHex(handle));
}

std::shared_ptr<Attribute> BlockReference::AppendAttribute(std::shared_ptr<Attribute> a, std::uint64_t handle) {
  Live();
  if (!a) throw Error(kv::vb::kErrObjectNotSet, "属性对象未设置");
  // A detached reference skips this; its attributes are registered when Block::AppendEntity takes
  // the reference.
  if (Document* doc = Ident().doc) {
    doc->Register(*a, handle);
    try {
      if (!doc->Layers().Find(a->Layer())) doc->Layers().Add(a->Layer());
    } catch (...) {
      doc->Forget(*a);
      a->MutableIdent() = {};
      throw;
    }
  }
  // Ownership is set only after registration has succeeded, so a refused attribute can be appended
  // again.
  auto& id = a->MutableIdent();
  id.owner = nullptr;
  id.ownerEntity = this;
  attributes_.push_back(a);
  return a;
}

std::vector<std::shared_ptr<Entity>> BlockReference::Explode() {
  Live();
  Block* owner = OwnerBlock();
  if (!owner || !def_) RaiseHost("块参照不在图形中，不能分解");
  // The tolerance is relative: 1000 against 1000.0000005 passes, as the difference is below
  // 0.000001. Magnitudes are compared, so a mirrored 2 and -2 counts as uniform.
  const double big = std::max(std::fabs(xs_), std::fabs(ys_));
  if (std::fabs(std::fabs(xs_) - std::fabs(ys_)) > 1e-9 * big)
    throw Error(kv::vb::kErrInvalidCall, "不能分解非等比例缩放的块参照 \"" + def_->Name() + "\"");
  if (columnCount != 1 || rowCount != 1)
    throw Error(kv::vb::kErrInvalidCall, "不能分解阵列插入的块参照 \"" + def_->Name() + "\"");
  const geom::Transform t = InsertTransform();
  // Every copy is placed before any is added, so a failure adds nothing.
  std::vector<std::shared_ptr<Entity>> copies;
  for (const auto& e : def_->Entities()) {
    if (e->IsErased()) continue;
    auto copy = e->Clone();
    copy->TransformBy(t);
    copies.push_back(std::move(copy));
  }
  // AppendEntity keeps each copy's own layer and colour. The reference itself stays in the block,
  // and its attributes are not among the copies.
  for (auto& c : copies) owner->AppendEntity(c);
  return copies;
}

geom::Transform BlockReference::InsertTransform() const {
  const Point3 o = def_ ? def_->Origin() : Point3{};
  // The base point goes to zero first, so that scaling and rotation act about it. With origin
  // (1,0), scale 2, a quarter turn and insertion (10,5), the point (3,0) becomes (2,0), (4,0),
  // (0,4) and then (10,9).
  return geom::Transform::Translation(-o.x, -o.y)
      .Then(geom::Transform::Scaling(Point3{}, xs_, ys_))
      .Then(geom::Transform::Rotation(Point3{}, rotation_))
      .Then(geom::Transform::Translation(insertion_.x, insertion_.y));
}

std::vector<geom::Curve> BlockReference::Curves() const {
  std::vector<geom::Curve> out;
  if (def_) CollectCurves(*def_, InsertTransform(), 0, out);
  for (const auto& a : attributes_)
    for (const auto& c : a->Curves()) out.push_back(c);
  return out;
}

void BlockReference::TransformBy(const geom::Transform& t) {
  const double s = UniformScale(t);
  insertion_ = t.Apply(insertion_);
  rotation_ = TransformAngle(t, rotation_);
  xs_ *= s;
  ys_ *= s;
  zs_ *= s;
  // A rotation and a positive scale can't express a reflection, so the Y factor carries it.
  if (t.IsMirror()) ys_ = -ys_;
  for (auto& a : attributes_) a->TransformBy(t);
}

std::shared_ptr<Entity> BlockReference::Clone() const {
  auto c = std::make_shared<BlockReference>(*this);
  c->MutableIdent() = {};
  c->MarkErased(false);
  c->seqendHandle = 0;
  // The copy constructor shared the attribute pointers; without fresh clones, moving the copy
  // would move the original's attributes.
  c->attributes_.clear();
  for (const auto& a : attributes_) {
    auto copy = std::static_pointer_cast<Attribute>(a->Clone());
    copy->MutableIdent().ownerEntity = c.get();
    c->attributes_.push_back(copy);
  }
  return c;
}

void BlockReference::AssignData(const Entity& other) {
  const Entity::Identity keep = Ident();
  const bool erased = IsErased();
  // The assignment below takes every field of other, so identity, erased state and attributes are
  // saved here and put back.
  auto attrs = attributes_;
  *this = dynamic_cast<const BlockReference&>(other);
  attributes_ = std::move(attrs);
  MutableIdent() = keep;
  MarkErased(erased);
}

}  // namespace kv::cad
