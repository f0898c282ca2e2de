#include "office/Lib03.h"

namespace KvCADLib03 {

Lib03Module& Lib03() {
  static Lib03Module module("KvCADLib03");
  return module;
}

}  // namespace KvCADLib03
