#pragma once
// The limits-and-fits lookups of one zone (SearchTol) and of a fit (SearchAsmTol).
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class Tolerance : public kv::com::DispatchOf<Tolerance> {
 public:
  static constexpr const char* kClassName = "Tolerance";
  static void DefineMembers(kv::com::ClassBuilder<Tolerance>& c);

  void SearchTol();
  void SearchAsmTol();
};

}  // namespace KvCADLib03
