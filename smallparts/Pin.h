#pragma once
// KvCADLib01.Pin: taper pins (GB117), taper pins with internal thread (GB118), parallel pins
// (GB119) and threaded parallel pins (GB878) in side view, each a named block of one size and
// length inserted at a picked point.
#include "platform/com/Dispatch.h"

namespace KvCADLib01 {

class Pin : public kv::com::DispatchOf<Pin> {
 public:
  static constexpr const char* kClassName = "Pin";
  static void DefineMembers(kv::com::ClassBuilder<Pin>& c);

  void GB117();
  void GB119();
  void GB878();
  void GB118();

  // The drawing workers (not part of the automation interface).
  void DrawGB117(double d, double L);
  void DrawGB118(double d, double L);
  void DrawGB119(double d, double L);
  void DrawGB878(double d, double L);
};

}  // namespace KvCADLib01
