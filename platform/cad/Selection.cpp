#include "platform/cad/Selection.h"

#include <algorithm>
#include <unordered_set>

#include "platform/cad/Document.h"
#include "platform/cad/Nesting.h"

namespace kv::cad {

using kv::vb::Error;

std::vector<std::shared_ptr<Entity>> SelectInWindow(const Block& space, int mode,
                                                    const Point3& p1, const Point3& p2) {
  const Point3 lo{std::min(p1.x, p2.x), std::min(p1.y, p2.y), 0};
  const Point3 hi{std::max(p1.x, p2.x), std::max(p1.y, p2.y), 0};
  std::vector<std::shared_ptr<Entity>> out;
  NestedWalk walk(space.OwnerDocument());
  for (const auto& e : space.Entities()) {
    if (e->IsErased() || !e->Visible()) continue;
    if (e->Kind() == EntityKind::BlockReference) {
      const auto& ref = static_cast<const BlockReference&>(*e);
      if (mode == acSelectionSetWindow ? walk.InsideWindow(ref, lo, hi) : walk.CrossesWindow(ref, lo, hi))
        out.push_back(e);
      continue;
    }
    const auto curves = e->Curves();
    if (curves.empty()) continue;
    bool take;
    if (mode == acSelectionSetWindow)
      take = std::all_of(curves.begin(), curves.end(),
                         [&](const geom::Curve& c) { return geom::InsideWindow(c, lo, hi); });
    else
      take = std::any_of(curves.begin(), curves.end(),
                         [&](const geom::Curve& c) { return geom::CrossesWindow(c, lo, hi); });
    if (take) out.push_back(e);
  }
  return out;
}

void SelectionSet::Live() const {
  if (deleted_) RaiseErased("选择集 " + name_);
}
const std::string& SelectionSet::Name() const { Live(); return name_; }

bool SelectionSet::Holds(const Entity& e) const {
  if (!e.IsErased()) return true;
  if (!doc_ || !doc_->ErasedInOpenStep(e)) return false;
  auto it = viaPrevious_.find(&e);
  return it != viaPrevious_.end() && it->second == doc_->StepSerial();
}

std::vector<std::shared_ptr<Entity>> SelectionSet::Items() const {
  Live();
  std::vector<std::shared_ptr<Entity>> out;
  for (const auto& w : items_)
    if (auto e = w.lock(); e && Holds(*e)) out.push_back(e);
  return out;
}
int SelectionSet::Count() const { return static_cast<int>(Items().size()); }
std::shared_ptr<Entity> SelectionSet::Item(int index) const {
  auto items = Items();
  if (index < 0 || static_cast<size_t>(index) >= items.size())
    throw Error(kv::vb::kErrSubscript, "选择集序号超出范围: " + std::to_string(index));
  return items[static_cast<size_t>(index)];
}

void SelectionSet::AddItems(const std::vector<std::shared_ptr<Entity>>& items) {
  Live();
  for (const auto& e : items) {
    if (!e) throw Error(kv::vb::kErrObjectNotSet, "选择集中的对象未设置");
    if (e->IsErased()) RaiseErased(e->ObjectName());
  }
  // Duplicates are found through a set, so filling a set of many thousand entities is linear.
  std::unordered_set<const Entity*> has;
  for (const auto& w : items_)
    if (auto e = w.lock()) has.insert(e.get());
  for (const auto& e : items)
    if (has.insert(e.get()).second) items_.push_back(e);
  Remember();
}

void SelectionSet::RemoveItems(const std::vector<std::shared_ptr<Entity>>& items) {
  Live();
  std::erase_if(items_, [&](const std::weak_ptr<Entity>& w) {
    auto e = w.lock();
    return !e || std::find(items.begin(), items.end(), e) != items.end();
  });
}

void SelectionSet::Clear() {
  Live();
  items_.clear();
  viaPrevious_.clear();
}

void SelectionSet::Erase() {
  for (auto& e : Items())
    if (!e->IsErased()) e->Delete();
  items_.clear();
  viaPrevious_.clear();
}

void SelectionSet::Delete() {
  Live();
  if (doc_) {
    auto& sets = doc_->SelectionSets().sets_;
    std::erase_if(sets, [&](const std::shared_ptr<SelectionSet>& s) { return s.get() == this; });
  }
  deleted_ = true;
  items_.clear();
  viaPrevious_.clear();
}

void SelectionSet::Highlight(bool on) {
  for (auto& e : Items())
    if (!e->IsErased()) e->Highlight(on);
}

void SelectionSet::Remember() {
  if (doc_) doc_->SetPreviousSelection(Items());
}

void SelectionSet::Select(int mode, const Point3& p1, const Point3& p2) {
  Live();
  if (!doc_) RaiseHost("选择集不在图形中");
  std::vector<std::shared_ptr<Entity>> picked;
  const auto& space = *doc_->ModelSpace();
  switch (mode) {
    case acSelectionSetWindow:
    case acSelectionSetCrossing:
      picked = SelectInWindow(space, mode, p1, p2);
      break;
    case acSelectionSetPrevious:
      picked = doc_->PreviousSelection();
      break;
    case acSelectionSetLast:
      for (auto it = space.Entities().rbegin(); it != space.Entities().rend(); ++it)
        if (!(*it)->IsErased()) { picked.push_back(*it); break; }
      break;
    case acSelectionSetAll:
      for (const auto& e : space.Entities())
        if (!e->IsErased()) picked.push_back(e);
      break;
    default:
      throw Error(kv::vb::kErrInvalidCall, "选择方式无效: " + std::to_string(mode));
  }
  std::unordered_set<const Entity*> has;
  for (const auto& w : items_)
    if (auto e = w.lock()) has.insert(e.get());
  for (const auto& e : picked) {
    if (e->IsErased()) viaPrevious_[e.get()] = doc_->StepSerial();
    if (has.insert(e.get()).second) items_.push_back(e);
  }
  Remember();
}

void SelectionSet::SelectOnScreen() {
  Live();
  if (!doc_) RaiseHost("选择集不在图形中");
  InputQuery q;
  q.kind = InputKind::SelectOnScreen;
  q.prompt = "选择对象:";
  InputAnswer a = doc_->Utility().Request(q);
  if (a.end != InputEnd::Value) return;  // an empty selection, as the host gives
  if (a.previous) {
    Select(acSelectionSetPrevious);
    return;
  }
  if (a.window) {
    Select(a.crossing ? acSelectionSetCrossing : acSelectionSetWindow, a.point, a.corner);
    return;
  }
  std::vector<std::shared_ptr<Entity>> live;
  for (const auto& e : a.entities)
    if (e && !e->IsErased()) live.push_back(e);
  AddItems(live);
}

// ---- SelectionSets
int SelectionSets::Count() const { return static_cast<int>(sets_.size()); }
std::shared_ptr<SelectionSet> SelectionSets::Item(int index) const {
  if (index < 0 || index >= Count())
    throw Error(kv::vb::kErrSubscript, "选择集序号超出范围: " + std::to_string(index));
  return sets_[static_cast<size_t>(index)];
}
std::shared_ptr<SelectionSet> SelectionSets::Find(const std::string& name) const {
  for (const auto& s : sets_)
    if (NamesEqual(s->name_, name)) return s;
  return nullptr;
}
std::shared_ptr<SelectionSet> SelectionSets::Item(const std::string& name) const {
  auto s = Find(name);
  if (!s) RaiseHost("选择集 \"" + name + "\" 不存在");
  return s;
}
std::shared_ptr<SelectionSet> SelectionSets::Add(const std::string& name) {
  ValidateSymbolName(name, "选择集");
  if (Find(name)) RaiseHost("选择集 \"" + name + "\" 已存在");
  auto s = std::make_shared<SelectionSet>(doc, name);
  sets_.push_back(s);
  return s;
}

}  // namespace kv::cad
