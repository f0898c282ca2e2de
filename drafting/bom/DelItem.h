#pragma once
// Deleting balloons, and closing the gap they leave in the numbering.
#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

// BOM.DelItem after start-up.
void DelItem(Lib02Module& lib);

}  // namespace KvCADLib02
