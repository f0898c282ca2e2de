/*
 * Creates, names and removes block definitions, and adds every kind of entity to them. Each Add
 * method checks its arguments, builds a detached entity, fills it and hands it to Adopt, which
 * sets the current layer, colour and linetype and passes it to AppendEntity; readers and copies
 * call AppendEntity directly and keep their own properties. AppendEntity is where an entity gets
 * its handle and owner, and it joins the list only after everything that can refuse it has run.
 * The table owns definitions in items_ and indexes them by folded name in byName_, so both must
 * change together. A removed definition may still be held by callers, which is why most members
 * begin with Live.
 */
#include "platform/cad/Block.h"

#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;

namespace {
[[noreturn]] void Invalid(const std::string& text) { throw Error(kv::vb::kErrInvalidCall, text); }
// Written as !(v > 0) so that NaN is refused along with zero and negatives; the second test
// refuses infinity.
void CheckPositive(double v, const char* what) {
  if (!(v > 0) || !std::isfinite(v)) Invalid(std::string(what) + "必须大于 0");
}
// The length test must come first: the subtraction is unsigned and would wrap for a name shorter
// than the suffix.
bool EndsWithCi(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && NamesEqual(s.substr(s.size() - suffix.size()), suffix);
}
Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Foot(const Point3& p, const Point3& through, const Point3& u) {
  // Foot of p on the line through `through` with direction u (computed from p, so a
  // horizontal line keeps p's X exactly).
  const Point3 n{-u.y, u.x, 0};
  // n is the normal of the line and k the signed distance from p to it, which holds only while u
  // has length 1. With p (5,2), a line through (0,10) and u (1,0): n is (0,1), d is (-5,8), k is 8
  // and the foot is (5,10).
  const Point3 d = Sub(through, p);
  const double k = d.x * n.x + d.y * n.y;
  return Point3{p.x + n.x * k, p.y + n.y * k, p.z};
}
}  // namespace

// True when `def` is `target` or holds a reference to it at any depth; each definition is
// looked at once.
bool Block::Reaches(const Block& def, const Block& target) {
  // An explicit stack replaces recursion, so deep nesting can't exhaust the call stack.
  std::vector<const Block*> todo{&def};
  std::unordered_set<const Block*> seen{&def};
  while (!todo.empty()) {
    const Block* b = todo.back();
    todo.pop_back();
    if (b == &target) return true;
    for (const auto& e : b->entities_) {
      if (e->Kind() != EntityKind::BlockReference) continue;
      const Block* inner = static_cast<const BlockReference&>(*e).def_.get();
      // insert().second is true only on the first sight of a definition, so one shared by many
      // references is queued once and the walk ends.
      if (inner && seen.insert(inner).second) todo.push_back(inner);
    }
  }
  return false;
}

void Block::RefuseCycle(const Block& def) const {
  if (IsLayout()) return;
  // Reaches would also be true for the block itself; testing that first gives the plainer message.
  if (&def == this) Invalid("块 \"" + name_ + "\" 不能插入自身");
  if (Reaches(def, *this))
    Invalid("块 \"" + def.name_ + "\" 含有块 \"" + name_ + "\"，不能插入 \"" + name_ + "\" 中");
}

Block::Block(Document* doc, std::string name) : doc_(doc), name_(std::move(name)) {}

// Raises once Blocks::Remove has set erased_, so a pointer kept past the removal can't be used to
// edit a definition that has left the table.
void Block::Live() const {
  if (erased_) RaiseErased("块 " + name_);
}

const std::string& Block::Name() const { Live(); return name_; }
void Block::SetName(const std::string& name) {
  Live();
  // Layouts are recognised by name alone, so renaming one would turn it into an ordinary block;
  // the '*' test covers the anonymous names.
  if (IsLayout() || (!name_.empty() && name_[0] == '*')) RaiseHost("不能重命名块 \"" + name_ + "\"");
  ValidateSymbolName(name, "块");
  if (doc_) {
    auto other = doc_->GetBlocks().Find(name);
    // Finding this same block is no clash, so a change of case only, "door" to "Door", is
    // accepted.
    if (other && other.get() != this) RaiseHost("块 \"" + name + "\" 已存在");
  }
  // Renamed needs the old name to drop its key and reads the new one from the block, so the copy
  // is taken first and the call comes last.
  const std::string oldName = name_;
  name_ = name;
  if (doc_) doc_->GetBlocks().Renamed(*this, oldName);
}
Point3 Block::Origin() const { Live(); return origin_; }
void Block::SetOrigin(const Point3& p) { Live(); origin_ = p; }
bool Block::IsModelSpace() const { return NamesEqual(name_, "*Model_Space"); }
// Compares only the first 12 characters, the length of "*Paper_Space", so "*Paper_Space0" is a
// paper space too.
bool Block::IsPaperSpace() const {
  return name_.size() >= 12 && NamesEqual(name_.substr(0, 12), "*Paper_Space");
}
bool Block::IsLayout() const { return IsModelSpace() || IsPaperSpace(); }
bool Block::IsXRef() const { return (flags & 4) != 0; }
const std::string& Block::Handle() const { Live(); return handle_; }
int32_t Block::ObjectID() const { Live(); return objectId_; }

int Block::Count() const { Live(); return static_cast<int>(entities_.size()); }
std::shared_ptr<Entity> Block::Item(int index) const {
  Live();
  if (index < 0 || index >= Count())
    throw Error(kv::vb::kErrSubscript, "序号超出范围: " + std::to_string(index));
  return entities_[static_cast<size_t>(index)];
}
const std::vector<std::shared_ptr<Entity>>& Block::Entities() const { Live(); return entities_; }

// An empty text becomes 0, which asks for a new handle; other text is read as hexadecimal.
std::shared_ptr<Entity> Block::AppendEntity(std::shared_ptr<Entity> e, const std::string& handle) {
  return AppendEntity(std::move(e), handle.empty() ? std::uint64_t{0} : HandleFromHex(handle));
}

std::shared_ptr<Entity> Block::AppendEntity(std::shared_ptr<Entity> e, std::uint64_t handle) {
  Live();
  if (!e) throw Error(kv::vb::kErrObjectNotSet, "对象未设置");
  // An identity that already names an owner or a document means the entity is placed somewhere;
  // taking it again would put one object in two lists.
  if (e->Ident().owner || e->Ident().doc) RaiseHost(e->ObjectName() + " 已在图形中");
  // The cycle test sits here as well as in InsertBlock, so references that come from a file or
  // from a copy are held to the same rule.
  if (e->Kind() == EntityKind::BlockReference)
    if (const auto& def = static_cast<const BlockReference&>(*e).def_) RefuseCycle(*def);
  // Registered before it is owned: a refused handle leaves the entity free to append again.
  if (doc_) doc_->Register(*e, handle);
  auto& id = e->MutableIdent();
  id.owner = this;
  id.ownerEntity = nullptr;
  if (doc_) {
    try {
      if (!doc_->Layers().Find(e->layer_.str())) doc_->Layers().AddRaw(e->layer_.str(), {});
      if (e->Kind() == EntityKind::BlockReference) {
        auto& ref = static_cast<BlockReference&>(*e);
        // The attributes belong to the reference, not to this block, so owner stays empty and
        // ownerEntity is set. Each identity is wiped first, since a cloned attribute arrives with
        // one partly filled, and each then gets a new handle of its own.
        for (auto& a : ref.attributes_) {
          auto& aid = a->MutableIdent();
          aid = {};
          aid.ownerEntity = &ref;
          doc_->Register(*a, std::uint64_t{0});
        }
      }
    } catch (...) {
      // Nothing of the refused entity stays registered.
      if (e->Kind() == EntityKind::BlockReference)
        for (auto& a : static_cast<BlockReference&>(*e).attributes_) {
          doc_->Forget(*a);
          a->MutableIdent() = {};
        }
      doc_->Forget(*e);
      e->MutableIdent() = {};
      throw;
    }
  }
  // The entity enters the list only now, so a throw above leaves the block's contents as they
  // were, and the document is told once the entity is in place.
  entities_.push_back(e);
  if (doc_) doc_->NoteAdded(e);
  return e;
}

template <class T>
std::shared_ptr<T> Block::Adopt(std::shared_ptr<T> e) {
  // Overwrites whatever layer, colour and linetype the entity had. A block without a document has
  // no current layer to take, so the entity's own values stay.
  Live();
  if (doc_) {
    e->layer_ = doc_->ActiveLayer()->Name();
    e->color_ = 256;
    e->linetype_ = "ByLayer";
  }
  // With one argument the text overload is chosen with its empty default, which ends as handle 0
  // and so a new handle.
  AppendEntity(e);
  return e;
}

std::shared_ptr<Line> Block::AddLine(const Point3& start, const Point3& end) {
  return Adopt(std::make_shared<Line>(start, end));
}
std::shared_ptr<Arc> Block::AddArc(const Point3& center, double radius, double startAngle,
                                   double endAngle) {
  CheckPositive(radius, "半径");
  // Both angles are normalised, so the arc may store other values than the caller passed.
  return Adopt(std::make_shared<Arc>(center, radius, geom::NormalizeAngle(startAngle),
                                     geom::NormalizeAngle(endAngle)));
}
std::shared_ptr<Circle> Block::AddCircle(const Point3& center, double radius) {
  CheckPositive(radius, "半径");
  return Adopt(std::make_shared<Circle>(center, radius));
}
std::shared_ptr<Ellipse> Block::AddEllipse(const Point3& center, const Point3& majorAxis,
                                           double radiusRatio) {
  // The test is negated as a whole so that NaN fails it; a ratio of exactly 1, a circle, is
  // allowed.
  if (!(radiusRatio > 0 && radiusRatio <= 1)) Invalid("短长轴比必须在 (0, 1] 之内");
  // Only X and Y count towards the length, so an axis of (0,0,5) is refused as zero.
  if (std::hypot(majorAxis.x, majorAxis.y) < geom::kEps) Invalid("长轴不能为零");
  return Adopt(std::make_shared<Ellipse>(center, majorAxis, radiusRatio));
}
std::shared_ptr<Polyline2d> Block::AddPolyline(const std::vector<double>& xyz) {
  // Six numbers make two vertices. Seven fail the first test; three or an empty list pass it, as
  // multiples of 3, and fail the second.
  if (xyz.size() % 3 != 0 || xyz.size() < 6)
    Invalid("多段线需要至少两个顶点的 x,y,z 坐标，得到 " + std::to_string(xyz.size()) + " 个数");
  auto p = std::make_shared<Polyline2d>();
  p->SetCoordinates(xyz);
  return Adopt(p);
}
std::shared_ptr<LwPolyline> Block::AddLightWeightPolyline(const std::vector<double>& xy) {
  // Pairs here, so four numbers are the least and five are refused.
  if (xy.size() % 2 != 0 || xy.size() < 4)
    Invalid("多段线需要至少两个顶点的 x,y 坐标，得到 " + std::to_string(xy.size()) + " 个数");
  auto p = std::make_shared<LwPolyline>();
  p->SetCoordinates(xy);
  return Adopt(p);
}
std::shared_ptr<PointEntity> Block::AddPoint(const Point3& p) {
  return Adopt(std::make_shared<PointEntity>(p));
}

namespace {
// Falls back to "Standard" when there is no document or no current style, so a text is never left
// without a style name.
std::string CurrentTextStyle(Document* doc) {
  if (!doc) return "Standard";
  auto st = doc->ActiveTextStyle();
  return st ? st->Name() : "Standard";
}
}  // namespace

std::shared_ptr<Text> Block::AddText(const std::string& text, const Point3& insertion,
                                     double height) {
  CheckPositive(height, "文字高度");
  auto t = std::make_shared<Text>();
  t->text_ = text;
  t->insertion_ = insertion;
  t->height_ = height;
  t->style_ = CurrentTextStyle(doc_);
  // The width factor is copied from the style when the text is made. A style width of 0 or less
  // becomes 1, which keeps the text from collapsing; without a document the text's own default
  // stays.
  if (doc_)
    if (auto st = doc_->TextStyles().Find(t->style_)) t->width_ = st->Width > 0 ? st->Width : 1;
  return Adopt(t);
}
std::shared_ptr<MText> Block::AddMText(const Point3& insertion, double width,
                                       const std::string& contents) {
  // Zero is allowed; only a negative width is refused.
  if (width < 0) Invalid("多行文字宽度不能为负");
  auto t = std::make_shared<MText>();
  t->SetInsertionPoint(insertion);
  t->SetWidth(width);
  t->SetTextString(contents);
  t->SetStyleName(CurrentTextStyle(doc_));
  // The call takes no height, so it comes from the TEXTSIZE variable, or stays at the entity's
  // default when there is no document.
  if (doc_) t->SetHeight(doc_->Vars().GetDouble("TEXTSIZE"));
  return Adopt(t);
}
std::shared_ptr<AttributeDefinition> Block::AddAttribute(double height, int mode,
                                                         const std::string& prompt,
                                                         const Point3& insertion,
                                                         const std::string& tag,
                                                         const std::string& value) {
  CheckPositive(height, "文字高度");
  auto a = std::make_shared<AttributeDefinition>();
  a->SetTagString(tag);
  a->SetMode(mode);
  a->SetPromptString(prompt);
  // The value is kept as the text, which InsertBlock copies into each new attribute along with tag
  // and mode. The prompt stays with the definition.
  a->text_ = value;
  a->insertion_ = insertion;
  a->height_ = height;
  a->style_ = CurrentTextStyle(doc_);
  if (doc_)
    if (auto st = doc_->TextStyles().Find(a->style_)) a->width_ = st->Width > 0 ? st->Width : 1;
  return Adopt(a);
}

std::shared_ptr<BlockReference> Block::InsertBlock(const Point3& insertion,
                                                   const std::string& name, double xScale,
                                                   double yScale, double zScale,
                                                   double rotation) {
  Live();
  if (!doc_) RaiseHost("块不在图形中");
  // Must precede the attribute loop, which divides by yScale. Negative factors pass and mirror the
  // insertion.
  for (double s : {xScale, yScale, zScale})
    if (s == 0 || !std::isfinite(s)) Invalid("插入比例不能为 0");
  std::shared_ptr<Block> def;
  // A slash anywhere makes the name a path, so "parts/door" is loaded as a file even without an
  // extension, while "door" is looked up in the table.
  const bool isFile = EndsWithCi(name, ".dxf") || EndsWithCi(name, ".dwg") ||
                      name.find('/') != std::string::npos;
  if (isFile) {
    def = doc_->InsertFromFile(name);
  } else {
    def = doc_->GetBlocks().Item(name);
    if (def->IsLayout()) RaiseHost("不能插入 \"" + def->Name() + "\"");
  }
  // Tested before the reference and its attributes are built; AppendEntity would refuse the same
  // cycle, but only after that work.
  RefuseCycle(*def);
  auto ref = std::make_shared<BlockReference>();
  ref->def_ = def;
  ref->insertion_ = insertion;
  ref->xs_ = xScale;
  ref->ys_ = yScale;
  ref->zs_ = zScale;
  ref->rotation_ = geom::NormalizeAngle(rotation);
  // Attribute references in definition order, placed by the insertion.
  const geom::Transform t = ref->InsertTransform();
  for (const auto& e : def->Entities()) {
    if (e->Kind() != EntityKind::AttributeDefinition) continue;
    const auto& d = static_cast<const AttributeDefinition&>(*e);
    // A constant definition gets no attribute in the reference.
    if (d.Constant()) continue;
    auto a = std::make_shared<Attribute>();
    // Layer, colour and linetype come from the definition and stay so: Adopt replaces them on the
    // reference only.
    static_cast<Entity&>(*a).layer_ = d.layer_;
    static_cast<Entity&>(*a).color_ = d.color_;
    static_cast<Entity&>(*a).linetype_ = d.linetype_;
    a->text_ = d.text_;
    a->style_ = d.style_;
    // Height follows the Y scale and the width factor makes up the difference to X. Height 2.5 and
    // width 1 at scales 2 and -4 give height 10 and width 0.5, so the run of the text grows by 2;
    // fabs keeps both positive in a mirrored insertion.
    a->height_ = d.height_ * std::fabs(yScale);
    a->width_ = d.width_ * std::fabs(xScale / yScale);
    a->oblique_ = d.oblique_;
    a->horizontal_ = d.horizontal_;
    a->vertical_ = d.vertical_;
    a->generation_ = d.generation_;
    a->insertion_ = t.Apply(d.insertion_);
    a->alignPoint_ = t.Apply(d.alignPoint_);
    a->rotation_ = TransformAngle(t, d.rotation_);
    a->SetTagString(d.TagString());
    a->SetMode(d.Mode());
    a->SetFieldLength(d.FieldLength());
    // Put straight into the list: ref has no document yet, and AppendEntity gives the attributes
    // their owner and handles when ref is adopted.
    ref->attributes_.push_back(a);
  }
  ref = Adopt(ref);
  // Reference layer is current; the attribute texts are placed through the document's metric.
  for (auto& a : ref->attributes_) a->Realign();
  return ref;
}

std::shared_ptr<Hatch> Block::AddHatch(int patternType, const std::string& patternName,
                                       bool associative) {
  auto h = std::make_shared<Hatch>(patternType, patternName, associative);
  return Adopt(h);
}

namespace {
// The same fallback as for text styles; leaders use it too.
std::string CurrentDimStyle(Document* doc) {
  if (!doc) return "Standard";
  auto st = doc->ActiveDimStyle();
  return st ? st->Name() : "Standard";
}
// A dimension drawn in the style current when it is made, as the host does.
std::shared_ptr<Dimension> NewDimension(EntityKind kind, Document* doc) {
  auto d = std::make_shared<Dimension>(kind);
  d->SetStyleName(CurrentDimStyle(doc));
  return d;
}
}  // namespace

std::shared_ptr<Dimension> Block::AddDimRotated(const Point3& ext1, const Point3& ext2,
                                                const Point3& dimLineLocation, double rotation) {
  auto d = NewDimension(EntityKind::RotatedDimension, doc_);
  d->point13 = ext1;
  d->point14 = ext2;
  d->rotation = rotation;
  // The definition point is where the second extension line meets the dimension line. With
  // rotation 0, ext2 (10,0) and a location of (5,3), it is (10,3). Cosine and sine give Foot the
  // unit direction it needs.
  d->defPoint = Foot(ext2, dimLineLocation, Point3{std::cos(rotation), std::sin(rotation), 0});
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDimAligned(const Point3& ext1, const Point3& ext2,
                                                const Point3& textPosition) {
  // Coincident points have no direction, and the division by len below would fail.
  if (geom::Distance(ext1, ext2) < geom::kEps) Invalid("尺寸界线的两点不能重合");
  auto d = NewDimension(EntityKind::AlignedDimension, doc_);
  d->point13 = ext1;
  d->point14 = ext2;
  const double len = geom::Distance(ext1, ext2);
  const Point3 u{(ext2.x - ext1.x) / len, (ext2.y - ext1.y) / len, 0};
  d->rotation = geom::AngleFromXAxis(ext1, ext2);
  // The dimension line runs parallel to the measured points and through the text position. For
  // (0,0) to (3,4) and text at (-4,3), u is (0.6,0.8), k is 5 and the definition point is (-1,7).
  d->defPoint = Foot(ext2, textPosition, u);
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDimAngular(const Point3& vertex, const Point3& firstEnd,
                                                const Point3& secondEnd,
                                                const Point3& textPoint) {
  auto d = NewDimension(EntityKind::AngularDimension, doc_);
  // Each side is stored as its own line, point13 to point14 and point15 to defPoint, so the shared
  // vertex is written twice.
  d->point13 = vertex;
  d->point14 = firstEnd;
  d->point15 = vertex;
  d->defPoint = secondEnd;
  d->point16 = textPoint;
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDim3PointAngular(const Point3& vertex,
                                                      const Point3& firstEnd,
                                                      const Point3& secondEnd,
                                                      const Point3& textPoint) {
  auto d = NewDimension(EntityKind::Angular3PointDimension, doc_);
  // Here the vertex is stored once, and defPoint holds the text point instead of the second end,
  // unlike the two-line form above.
  d->point15 = vertex;
  d->point13 = firstEnd;
  d->point14 = secondEnd;
  d->defPoint = textPoint;
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDimDiametric(const Point3& chordPoint,
                                                  const Point3& farChordPoint,
                                                  double leaderLength) {
  auto d = NewDimension(EntityKind::DiametricDimension, doc_);
  // The two ends of the diameter; in the radial form below defPoint is the centre instead.
  d->point15 = chordPoint;
  d->defPoint = farChordPoint;
  d->leaderLength = leaderLength;
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDimRadial(const Point3& center, const Point3& chordPoint,
                                               double leaderLength) {
  auto d = NewDimension(EntityKind::RadialDimension, doc_);
  d->defPoint = center;
  d->point15 = chordPoint;
  d->leaderLength = leaderLength;
  return Adopt(d);
}
std::shared_ptr<Dimension> Block::AddDimOrdinate(const Point3& definitionPoint,
                                                 const Point3& leaderEndPoint, bool useXAxis) {
  auto d = NewDimension(EntityKind::OrdinateDimension, doc_);
  // The zero point is the datum, so ordinates are counted from the origin.
  d->defPoint = Point3{};
  d->point13 = definitionPoint;
  d->point14 = leaderEndPoint;
  d->ordinateX = useXAxis;
  return Adopt(d);
}
std::shared_ptr<Leader> Block::AddLeader(const std::vector<double>& xyz) {
  if (xyz.size() % 3 != 0 || xyz.size() < 6) Invalid("引线需要至少两个点的 x,y,z 坐标");
  auto l = std::make_shared<Leader>();
  std::vector<Point3> pts;
  // The length check above guarantees that i + 1 and i + 2 stay inside the list.
  for (size_t i = 0; i < xyz.size(); i += 3) pts.push_back(Point3{xyz[i], xyz[i + 1], xyz[i + 2]});
  l->SetVertices(std::move(pts));
  l->SetStyleName(CurrentDimStyle(doc_));
  return Adopt(l);
}

XData Block::GetXData(const std::string& appName) const {
  Live();
  return XDataPart(xdataRaw, appName);
}
void Block::SetXData(const XData& data) {
  Live();
  // The new data is merged into what is stored rather than put in its place, so the result has to
  // be assigned back.
  xdataRaw = MergeXData(xdataRaw, data, doc_);
}

void Block::Delete() {
  Live();
  if (!doc_) RaiseHost("块不在图形中");
  // Goes through the table so that the refusals for layouts and referenced blocks live in one
  // place.
  doc_->GetBlocks().Remove(name_);
}

// ---- Blocks
int Blocks::Count() const { return static_cast<int>(items_.size()); }
std::shared_ptr<Block> Blocks::Item(int index) const {
  if (index < 0 || index >= Count())
    throw Error(kv::vb::kErrSubscript, "块序号超出范围: " + std::to_string(index));
  return items_[static_cast<size_t>(index)];
}
std::shared_ptr<Block> Blocks::Item(const std::string& name) const {
  auto b = Find(name);
  if (!b) RaiseHost("块 \"" + name + "\" 不存在");
  return b;
}
std::shared_ptr<Block> Blocks::Find(const std::string& name) const {
  auto it = byName_.find(NameKey(name));
  // The index holds plain pointers, valid because items_ owns the blocks; shared_from_this turns
  // one into a shared owner for the caller.
  return it == byName_.end() ? nullptr : it->second->shared_from_this();
}
std::shared_ptr<Block> Blocks::FindExact(const std::string& name) const {
  auto b = Find(name);
  // Names that differ only in case can't coexist, so one folded lookup and a compare are enough:
  // with "Door" stored, "DOOR" gives nullptr.
  return b && b->name_ == name ? b : nullptr;
}
void Blocks::Renamed(const Block& b, const std::string& oldName) {
  auto it = byName_.find(NameKey(oldName));
  // Erasing comes before inserting: for a change of case only, both keys are the same and the
  // reverse order would drop the new entry. The pointer test spares a key that another block
  // holds.
  if (it != byName_.end() && it->second == &b) byName_.erase(it);
  byName_[NameKey(b.name_)] = const_cast<Block*>(&b);
  if (doc) doc->NoteBlockRenamed(const_cast<Block&>(b), oldName);
}
std::shared_ptr<Block> Blocks::Add(const Point3& origin, const std::string& name) {
  // Names are validated here and not in AddRaw, so that the reader can still add anonymous ones.
  ValidateSymbolName(name, "块");
  if (auto b = Find(name)) return b;
  auto b = AddRaw(name, {});
  b->origin_ = origin;
  return b;
}
std::shared_ptr<Block> Blocks::AddRaw(const std::string& name, const std::string& handle) {
  if (name.empty()) Invalid("块名称不能为空");
  // Without this the index entry would be overwritten while items_ kept both blocks, and the older
  // one could no longer be found by name.
  if (Find(name)) RaiseHost("块 \"" + name + "\" 已存在");
  auto b = std::make_shared<Block>(doc, name);
  if (doc) doc->RegisterRecord(b.get(), b->handle_, b->objectId_, handle);
  else b->handle_ = handle;
  items_.push_back(b);
  byName_[NameKey(name)] = b.get();
  // Told last, when the block is already in both containers.
  if (doc) doc->NoteBlockAdded(b);
  return b;
}

bool Blocks::IsReferenced(const Block& b) const {
  for (const auto& owner : items_) {
    // References a block holds to itself don't count, or it could never be removed. Definitions
    // are compared by pointer, so renames don't matter; the scan covers the entities of every
    // other block.
    if (owner.get() == &b) continue;
    for (const auto& e : owner->entities_)
      if (e->Kind() == EntityKind::BlockReference &&
          static_cast<const BlockReference&>(*e).def_.get() == &b)
        return true;
  }
  return false;
}

void Blocks::Remove(const std::string& name) {
  // Walks the list rather than the index because the position is needed, both for the document's
  // note and for the erase.
  for (size_t i = 0; i < items_.size(); ++i) {
    auto& b = items_[i];
    if (!NamesEqual(b->name_, name)) continue;
    if (b->IsLayout()) RaiseHost("不能删除 \"" + b->name_ + "\"");
    if (IsReferenced(*b)) RaiseHost("块 \"" + b->name_ + "\" 正在被引用，不能删除");
    // Keeps the block alive to the end of the call. After the erase, b no longer refers to this
    // block, and the name passed in may be the block's own, as it is from Block::Delete.
    auto gone = b;
    // The document is told while i is still the block's place in the list.
    if (doc) doc->NoteBlockRemoved(gone, i);
    byName_.erase(NameKey(gone->name_));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    gone->erased_ = true;
    // Callers may still hold entities of the block, so these are marked erased with it.
    for (auto& e : gone->entities_) e->MarkErased(true);
    return;
  }
  RaiseHost("块 \"" + name + "\" 不存在");
}

// ---- BlockBuild
BlockBuild::BlockBuild(Blocks& blocks, const Point3& origin, const std::string& name)
    : blocks_(blocks) {
  ValidateSymbolName(name, "块");
  // Add would hand back an existing definition, and the destructor would then remove a block this
  // guard never made.
  if (blocks.Find(name)) RaiseHost("块 \"" + name + "\" 已存在");
  block_ = blocks.Add(origin, name);
}

BlockBuild::~BlockBuild() {
  // The erased test comes before Name(), which raises on a removed block. The name is read now, so
  // a block renamed during the build is still found.
  if (committed_ || !block_ || block_->IsErased()) return;
  // An exception leaving a destructor ends the program, so a refusal by Remove has to stop here.
  try {
    blocks_.Remove(block_->Name());
  } catch (const Error&) {
    // A reference made during the failed build keeps the definition alive.
  }
}

}  // namespace kv::cad
