#pragma once
// Lining balloons up on one horizontal or vertical line; the leader lines that end at a moved
// balloon follow with that end, and stacked standard-part circles are laid out again.
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"

namespace KvCADLib02 {

// BOM.EqualY and BOM.EqualX after start-up.
void EqualY(Lib02Module& lib);
void EqualX(Lib02Module& lib);

// Moves the aligned balloons among the picked objects (own, purchased, standard group heads)
// to X, in pick order.
void AlignOnX(Lib02Module& lib, const std::vector<std::shared_ptr<kv::cad::Entity>>& picked,
              double x);
// A standard-part circle's place in its group: 0 for a head (no "#ZnBomBJ" in its name),
// 1 for the circle after it, and so on.
int16_t StackPosition(const std::string& name);

}  // namespace KvCADLib02
