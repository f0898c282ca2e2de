#pragma once
// Hole outlines in section between two parallel contour lines: the pick of a contour line and
// the placement of an outline, shared by countersinks, counterbores and through holes.
#include <memory>
#include <string>

#include "platform/cad/Document.h"

namespace KvCADLib02::drawtools {

// A picked contour line: the line, its start point's X and Y, and "H" or "V" (empty when
// refused).
struct ContourLine {
  std::shared_ptr<kv::cad::Line> line;
  double x = 0, y = 0;
  std::string orientation;
};

// Refuses (message, `failed` set) an entity that is no line and a line neither horizontal nor
// vertical (within 0.00001, the Y test first); a line stays highlighted once it is known to be
// one. `failed` is never cleared here.
ContourLine PickContourLine(const kv::cad::EntityPtr& entity, bool& failed);

}  // namespace KvCADLib02::drawtools
