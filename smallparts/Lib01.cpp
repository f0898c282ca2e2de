#include "smallparts/Lib01.h"

#include <cmath>

namespace KvCADLib01 {

Lib01Module& Lib01() {
  static Lib01Module module("KvCADLib01");
  return module;
}

bool AllPositive(const SizeRow& row) {
  for (const auto& [column, value] : row)
    if (!std::isfinite(value) || value <= 0) return false;
  return true;
}

}  // namespace KvCADLib01
