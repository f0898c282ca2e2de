#pragma once
// Questions about the contents of block references: extents, window and crossing tests, the
// distance of a pick. A definition's contents are measured once per question for each linear
// part (rotation, scale, mirror) they are seen through, and those boxes prune the walk, so a
// block nested many levels deep with several references on every level costs its distinct
// definitions and entities, not every path through them. The walk goes 32 levels deep, as the
// curves of a reference do. Past a budget of work in proportion to the drawing, what is left
// is judged by boxes alone, so no drawing can make a question run away.
#include <cstdint>
#include <unordered_map>

#include "platform/cad/geom/Geom.h"

namespace kv::cad {

class Block;
class BlockReference;
class Document;

class NestedWalk {
 public:
  // One walk serves one question over many references (the budget comes from `doc`'s size).
  explicit NestedWalk(const Document* doc);

  geom::Box Extents(const BlockReference& r);
  // Every curve inside the window (and at least one curve).
  bool InsideWindow(const BlockReference& r, const geom::Point3& lo, const geom::Point3& hi);
  // Some curve touches or lies inside the window.
  bool CrossesWindow(const BlockReference& r, const geom::Point3& lo, const geom::Point3& hi);
  // The distance from p to the nearest curve of the reference seen through `t` (its owner's
  // coordinates to p's); exact when it is at most `limit`, otherwise some value above it.
  double DistanceTo(const BlockReference& r, const geom::Point3& p, const geom::Transform& t, double limit);

  long Budget() const { return budget_; }

 private:
  struct Key {
    const Block* def;
    int depth;
    double m[6];
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Near {
    double distance;
    double limit;
  };
  enum class Place { Outside, Inside, Across };

  geom::Box BoxOf(const Block& def, const geom::Transform& linear, int depth);
  geom::Box Summary(const Block& def, int depth);
  geom::Box Seen(const BlockReference& ref, const geom::Transform& t, int depth, geom::Transform& inner);
  Place Where(const geom::Box& b) const;
  bool Crosses(const Block& def, const geom::Transform& t, int depth);
  bool AllInside(const Block& def, const geom::Transform& t, int depth);
  double Distance(const Block& def, const geom::Transform& t, int depth, double limit);
  void SetWindow(const geom::Point3& lo, const geom::Point3& hi);
  static Key KeyOf(const Block& def, int depth, const geom::Transform& t, bool withShift);

  long budget_;
  std::unordered_map<Key, geom::Box, KeyHash> boxes_, summaries_;
  std::unordered_map<Key, bool, KeyHash> crosses_, inside_;
  std::unordered_map<Key, Near, KeyHash> near_;
  geom::Point3 lo_, hi_, p_;
  bool windowSet_ = false;
};

}  // namespace kv::cad
