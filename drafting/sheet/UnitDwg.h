#pragma once
// KvCADLib02.UnitDwg: foreign layers, text styles and dimension styles of a drawing brought
// into the standard ones.
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class UnitDwg : public kv::com::DispatchOf<UnitDwg> {
 public:
  static constexpr const char* kClassName = "UnitDwg";
  static void DefineMembers(kv::com::ClassBuilder<UnitDwg>& c);

  void LayerUnit();
  void TxtStyleUnit();
  void DimStyleUnit();
};

}  // namespace KvCADLib02
