#pragma once
// The design hole class of KvCADLib02: numbered marks on the holes of a design drawing, their
// hole list, the hole-list and coordinate files, and the marks' rescaling.
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class HoleDesign : public kv::com::DispatchOf<HoleDesign> {
 public:
  static constexpr const char* kClassName = "HoleDesign";
  static void DefineMembers(kv::com::ClassBuilder<HoleDesign>& c);

  void AddHole();
  void DelHole();
  void EditHole();
  void WriteHoleBom();
  void WriteHoleTxt();
  void WriteHoleXY();
  void ChgScale();
};

}  // namespace KvCADLib02
