#pragma once
// The jig and process hole class of KvCADLib02: serial-numbered marks, the coordinate hole
// table, the drill-bush count, the coordinate files and the marks' rescaling.
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class HoleGY : public kv::com::DispatchOf<HoleGY> {
 public:
  static constexpr const char* kClassName = "HoleGY";
  static void DefineMembers(kv::com::ClassBuilder<HoleGY>& c);

  void AddHole();
  void DelHole();
  void EditHole();
  void WriteHoleBom();
  void ZTSum();
  void WriteHoleXY();
  void WriteAllHoleXY();
  void ChgScale();
};

// The diameter a new mark offers: "%%C", the diameter with at most three decimals (no leading
// zero, no trailing point), "H7".
std::string DefaultHoleDiameter(double diameter);

}  // namespace KvCADLib02
