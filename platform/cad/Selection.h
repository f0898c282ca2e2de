#pragma once
// Named selection sets. Select tests each entity's curves (block references through their
// transformed contents, texts by their box) against the window; degenerate windows (zero
// width or height) are fine for crossing.
#include <memory>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cad/Entity.h"

namespace kv::cad {

enum AcSelect : int {
  acSelectionSetWindow = 0, acSelectionSetCrossing = 1, acSelectionSetFence = 2,
  acSelectionSetPrevious = 3, acSelectionSetLast = 4, acSelectionSetAll = 5
};

class SelectionSet : public kv::vb::Object {
 public:
  const std::string& Name() const;
  // Erased entities are skipped, except those a Previous selection took while the step that
  // erased them is still open (the end hook of a command reads what it erased).
  int Count() const;
  std::shared_ptr<Entity> Item(int index) const;  // 0-based, raises 9
  std::vector<std::shared_ptr<Entity>> Items() const;
  void AddItems(const std::vector<std::shared_ptr<Entity>>& items);  // duplicates ignored
  void RemoveItems(const std::vector<std::shared_ptr<Entity>>& items);
  void Clear();
  void Erase();   // deletes every live entity in the set, then clears it
  void Delete();  // removes the set from the document
  void Highlight(bool on);
  // Model-space selection; window/crossing need both corners (any order). Previous gives the
  // document's previous selection, Last the last model-space entity, All every one.
  void Select(int mode, const Point3& p1 = {}, const Point3& p2 = {});
  // Asks the input driver (entities, or a window/crossing pair of corners).
  void SelectOnScreen();
  bool IsDeleted() const { return deleted_; }

  SelectionSet(Document* doc, std::string name) : doc_(doc), name_(std::move(name)) {}

 private:
  void Live() const;
  void Remember();  // the document's previous selection
  Document* doc_;
  std::string name_;
  bool Holds(const Entity& e) const;
  std::vector<std::weak_ptr<Entity>> items_;
  // Entities erased in the open step that came in through a Previous selection, with the
  // step they came in during.
  std::unordered_map<const Entity*, uint64_t> viaPrevious_;
  bool deleted_ = false;
  friend class SelectionSets;
};

class SelectionSets : public kv::vb::Object {
 public:
  int Count() const;
  std::shared_ptr<SelectionSet> Item(int index) const;
  std::shared_ptr<SelectionSet> Item(const std::string& name) const;  // raises 440 when missing
  std::shared_ptr<SelectionSet> Find(const std::string& name) const;
  std::shared_ptr<SelectionSet> Add(const std::string& name);  // existing name raises 440
  Document* doc = nullptr;

 private:
  std::vector<std::shared_ptr<SelectionSet>> sets_;
  friend class SelectionSet;
};

// Entities of model space that the window selects (mode 0 window, 1 crossing).
std::vector<std::shared_ptr<Entity>> SelectInWindow(const Block& space, int mode,
                                                    const Point3& p1, const Point3& p2);

}  // namespace kv::cad
