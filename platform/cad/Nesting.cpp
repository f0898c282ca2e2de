#include "platform/cad/Nesting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/cad/Document.h"

namespace kv::cad {

namespace {

constexpr int kDeepest = 32;
constexpr double kFar = std::numeric_limits<double>::infinity();

geom::Transform LinearPart(geom::Transform t) {
  t.tx = t.ty = 0;
  return t;
}

geom::Box Shifted(geom::Box b, double dx, double dy) {
  if (b.Empty()) return b;
  b.min.x += dx, b.max.x += dx;
  b.min.y += dy, b.max.y += dy;
  return b;
}

// The box around a box's corners after a transform.
geom::Box Corners(const geom::Box& b, const geom::Transform& t) {
  geom::Box out;
  if (b.Empty()) return out;
  for (double x : {b.min.x, b.max.x})
    for (double y : {b.min.y, b.max.y}) {
      out.Add(t.Apply(geom::Point3{x, y, b.min.z}));
      out.Add(t.Apply(geom::Point3{x, y, b.max.z}));
    }
  return out;
}

double BoxDistance(const geom::Box& b, const geom::Point3& p) {
  if (b.Empty()) return kFar;
  const double dx = std::max({b.min.x - p.x, 0.0, p.x - b.max.x});
  const double dy = std::max({b.min.y - p.y, 0.0, p.y - b.max.y});
  return std::hypot(dx, dy);
}

bool Skipped(const Entity& e) { return e.IsErased() || e.Kind() == EntityKind::AttributeDefinition; }

// The answer kept under `key`, worked out once (the work may add answers of its own).
template <class Map, class Work>
bool Remembered(Map& memo, const typename Map::key_type& key, Work&& work) {
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  const bool answer = work();
  memo.emplace(key, answer);
  return answer;
}

long BudgetFor(const Document* doc) {
  long entities = 0;
  if (doc)
    for (const auto& b : doc->GetBlocks().Items())
      if (!b->IsErased()) entities += static_cast<long>(b->Entities().size());
  return 16 * entities + 1000000;
}

}  // namespace

bool NestedWalk::Key::operator==(const Key& o) const {
  return def == o.def && depth == o.depth && std::memcmp(m, o.m, sizeof m) == 0;
}

std::size_t NestedWalk::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.def) ^ (static_cast<std::size_t>(k.depth) * 0x9E3779B97F4A7C15u);
  for (double v : k.m) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0x100000001B3u;
  }
  return h;
}

NestedWalk::Key NestedWalk::KeyOf(const Block& def, int depth, const geom::Transform& t, bool withShift) {
  Key k{&def, depth, {t.a, t.b, t.c, t.d, withShift ? t.tx : 0.0, withShift ? t.ty : 0.0}};
  for (double& v : k.m)
    if (v == 0) v = 0;  // -0 and 0 are one key
  return k;
}

NestedWalk::NestedWalk(const Document* doc) : budget_(BudgetFor(doc)) {}

// The box of a definition's contents under a transform without translation, so references
// that differ only in where they stand share it.
geom::Box NestedWalk::BoxOf(const Block& def, const geom::Transform& linear, int depth) {
  if (depth > kDeepest || def.IsErased()) return {};
  const Key key = KeyOf(def, depth, linear, false);
  if (auto it = boxes_.find(key); it != boxes_.end()) return it->second;
  geom::Box box;
  if (budget_ <= 0) {
    box = Corners(Summary(def, depth), linear);
  } else {
    for (const auto& e : def.Entities()) {
      --budget_;
      if (Skipped(*e)) continue;
      if (e->Kind() == EntityKind::BlockReference) {
        geom::Transform inner;
        box.Add(Seen(static_cast<const BlockReference&>(*e), linear, depth, inner));
        continue;
      }
      for (const auto& c : e->Curves()) box.Add(geom::Bounds(geom::Apply(linear, c)));
    }
  }
  boxes_.emplace(key, box);
  return box;
}

// A nested reference seen through `t`: its attribute references and its definition's box.
// `inner` becomes the transform of the definition's own coordinates.
geom::Box NestedWalk::Seen(const BlockReference& ref, const geom::Transform& t, int depth, geom::Transform& inner) {
  geom::Box box;
  for (const auto& a : ref.attributes_)
    for (const auto& c : a->Curves()) box.Add(geom::Bounds(geom::Apply(t, c)));
  if (!ref.def_) return box;
  inner = ref.InsertTransform().Then(t);
  box.Add(Shifted(BoxOf(*ref.def_, LinearPart(inner), depth + 1), inner.tx, inner.ty));
  return box;
}

// The box of a definition in its own coordinates, nested boxes taken by their corners: one
// per definition and depth, whatever the drawing.
geom::Box NestedWalk::Summary(const Block& def, int depth) {
  if (depth > kDeepest || def.IsErased()) return {};
  const Key key = KeyOf(def, depth, geom::Transform{}, false);
  if (auto it = summaries_.find(key); it != summaries_.end()) return it->second;
  geom::Box box;
  for (const auto& e : def.Entities()) {
    if (Skipped(*e)) continue;
    if (e->Kind() == EntityKind::BlockReference) {
      const auto& ref = static_cast<const BlockReference&>(*e);
      for (const auto& a : ref.attributes_)
        for (const auto& c : a->Curves()) box.Add(geom::Bounds(c));
      if (ref.def_) box.Add(Corners(Summary(*ref.def_, depth + 1), ref.InsertTransform()));
      continue;
    }
    for (const auto& c : e->Curves()) box.Add(geom::Bounds(c));
  }
  summaries_.emplace(key, box);
  return box;
}

geom::Box NestedWalk::Extents(const BlockReference& r) {
  geom::Transform inner;
  return Seen(r, geom::Transform{}, -1, inner);
}

void NestedWalk::SetWindow(const geom::Point3& lo, const geom::Point3& hi) {
  const geom::Point3 l{std::min(lo.x, hi.x), std::min(lo.y, hi.y), 0};
  const geom::Point3 h{std::max(lo.x, hi.x), std::max(lo.y, hi.y), 0};
  if (windowSet_ && l == lo_ && h == hi_) return;
  lo_ = l, hi_ = h, windowSet_ = true;
  crosses_.clear();
  inside_.clear();
}

// Where a box lies against the window, with the rounding tolerance the curve tests use.
NestedWalk::Place NestedWalk::Where(const geom::Box& b) const {
  if (b.Empty()) return Place::Outside;
  const double m = std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.max.x), std::fabs(b.max.y),
                             std::fabs(lo_.x), std::fabs(lo_.y), std::fabs(hi_.x), std::fabs(hi_.y)});
  const double tol = geom::kEps * std::max(1.0, m);
  const double x0 = lo_.x - tol, y0 = lo_.y - tol, x1 = hi_.x + tol, y1 = hi_.y + tol;
  if (b.max.x < x0 || b.min.x > x1 || b.max.y < y0 || b.min.y > y1) return Place::Outside;
  if (b.min.x >= x0 && b.max.x <= x1 && b.min.y >= y0 && b.max.y <= y1) return Place::Inside;
  return Place::Across;
}

bool NestedWalk::Crosses(const Block& def, const geom::Transform& t, int depth) {
  if (depth > kDeepest || def.IsErased()) return false;
  for (const auto& e : def.Entities()) {
    --budget_;
    if (Skipped(*e)) continue;
    if (e->Kind() != EntityKind::BlockReference) {
      for (const auto& c : e->Curves())
        if (geom::CrossesWindow(geom::Apply(t, c), lo_, hi_)) return true;
      continue;
    }
    const auto& ref = static_cast<const BlockReference&>(*e);
    for (const auto& a : ref.attributes_)
      for (const auto& c : a->Curves())
        if (geom::CrossesWindow(geom::Apply(t, c), lo_, hi_)) return true;
    if (!ref.def_) continue;
    const geom::Transform inner = ref.InsertTransform().Then(t);
    const Place place = Where(Shifted(BoxOf(*ref.def_, LinearPart(inner), depth + 1), inner.tx, inner.ty));
    if (place == Place::Outside) continue;
    if (place == Place::Inside || budget_ <= 0) return true;
    if (Remembered(crosses_, KeyOf(*ref.def_, depth + 1, inner, true),
                   [&] { return Crosses(*ref.def_, inner, depth + 1); }))
      return true;
  }
  return false;
}

bool NestedWalk::AllInside(const Block& def, const geom::Transform& t, int depth) {
  if (depth > kDeepest || def.IsErased()) return true;
  for (const auto& e : def.Entities()) {
    --budget_;
    if (Skipped(*e)) continue;
    if (e->Kind() != EntityKind::BlockReference) {
      for (const auto& c : e->Curves())
        if (!geom::InsideWindow(geom::Apply(t, c), lo_, hi_)) return false;
      continue;
    }
    const auto& ref = static_cast<const BlockReference&>(*e);
    for (const auto& a : ref.attributes_)
      for (const auto& c : a->Curves())
        if (!geom::InsideWindow(geom::Apply(t, c), lo_, hi_)) return false;
    if (!ref.def_) continue;
    const geom::Transform inner = ref.InsertTransform().Then(t);
    const geom::Box b = Shifted(BoxOf(*ref.def_, LinearPart(inner), depth + 1), inner.tx, inner.ty);
    if (b.Empty()) continue;
    const Place place = Where(b);
    if (place == Place::Inside) continue;
    if (place == Place::Outside || budget_ <= 0) return false;
    if (!Remembered(inside_, KeyOf(*ref.def_, depth + 1, inner, true),
                    [&] { return AllInside(*ref.def_, inner, depth + 1); }))
      return false;
  }
  return true;
}

bool NestedWalk::InsideWindow(const BlockReference& r, const geom::Point3& lo, const geom::Point3& hi) {
  SetWindow(lo, hi);
  const geom::Box b = Extents(r);
  if (b.Empty()) return false;
  const Place place = Where(b);
  if (place != Place::Across) return place == Place::Inside;
  for (const auto& a : r.attributes_)
    for (const auto& c : a->Curves())
      if (!geom::InsideWindow(c, lo_, hi_)) return false;
  return !r.def_ || AllInside(*r.def_, r.InsertTransform(), 0);
}

bool NestedWalk::CrossesWindow(const BlockReference& r, const geom::Point3& lo, const geom::Point3& hi) {
  SetWindow(lo, hi);
  for (const auto& a : r.attributes_)
    for (const auto& c : a->Curves())
      if (geom::CrossesWindow(c, lo_, hi_)) return true;
  if (!r.def_) return false;
  const geom::Transform t = r.InsertTransform();
  const Place place = Where(Shifted(BoxOf(*r.def_, LinearPart(t), 0), t.tx, t.ty));
  if (place != Place::Across) return place == Place::Inside;
  return Crosses(*r.def_, t, 0);
}

double NestedWalk::Distance(const Block& def, const geom::Transform& t, int depth, double limit) {
  double best = kFar;
  if (depth > kDeepest || def.IsErased()) return best;
  for (const auto& e : def.Entities()) {
    --budget_;
    if (Skipped(*e)) continue;
    if (e->Kind() != EntityKind::BlockReference) {
      for (const auto& c : e->Curves()) best = std::min(best, geom::DistanceTo(geom::Apply(t, c), p_));
      continue;
    }
    const auto& ref = static_cast<const BlockReference&>(*e);
    for (const auto& a : ref.attributes_)
      for (const auto& c : a->Curves()) best = std::min(best, geom::DistanceTo(geom::Apply(t, c), p_));
    if (!ref.def_) continue;
    const geom::Transform inner = ref.InsertTransform().Then(t);
    const double cap = std::min(limit, best);
    const double low = BoxDistance(Shifted(BoxOf(*ref.def_, LinearPart(inner), depth + 1), inner.tx, inner.ty), p_);
    if (low > cap) continue;
    if (budget_ <= 0) {
      best = std::min(best, low);
      continue;
    }
    const Key key = KeyOf(*ref.def_, depth + 1, inner, true);
    auto it = near_.find(key);
    // A distance found under a smaller limit is only known not to lie below that limit.
    if (it != near_.end() && (it->second.distance <= it->second.limit || cap <= it->second.limit)) {
      best = std::min(best, it->second.distance);
      continue;
    }
    const double d = Distance(*ref.def_, inner, depth + 1, cap);
    near_.insert_or_assign(key, Near{d, cap});
    best = std::min(best, d);
  }
  return best;
}

double NestedWalk::DistanceTo(const BlockReference& r, const geom::Point3& p, const geom::Transform& t,
                              double limit) {
  if (!(p_ == p)) near_.clear();
  p_ = p;
  double best = kFar;
  for (const auto& a : r.attributes_)
    for (const auto& c : a->Curves()) best = std::min(best, geom::DistanceTo(geom::Apply(t, c), p));
  if (!r.def_) return best;
  const geom::Transform inner = r.InsertTransform().Then(t);
  const double cap = std::min(limit, best);
  const double low = BoxDistance(Shifted(BoxOf(*r.def_, LinearPart(inner), 0), inner.tx, inner.ty), p);
  if (low > cap) return std::min(best, low);
  return std::min(best, Distance(*r.def_, inner, 0, cap));
}

}  // namespace kv::cad
