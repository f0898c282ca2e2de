#include "smallparts/Lib01.h"

#include <cmath>

namespace KvCADLib01 {

Lib01Module& Lib01() {
  static Lib01Module module("KvCADLib01");
  return module;
}

void BuildPart(PartFrame& part, const std::function<void(kv::cad::Block&)>& draw) {
  CreatePartLayers(Lib01(), {"OBJ", "CEN", "OTH", "HID"});
  part.Build(draw);
}

bool AllPositive(const SizeRow& row) {
  for (const auto& [column, value] : row)
    if (!std::isfinite(value) || value <= 0) return false;
  return true;
}

}  // namespace KvCADLib01
