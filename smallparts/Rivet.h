#pragma once
// KvCADLib01.Rivet: round head (GB867), countersunk (GB869) and raised countersunk (GB870)
// rivets in side view, each a named block of one diameter and length.
#include "platform/com/Dispatch.h"

namespace KvCADLib01 {

class Rivet : public kv::com::DispatchOf<Rivet> {
 public:
  static constexpr const char* kClassName = "Rivet";
  static void DefineMembers(kv::com::ClassBuilder<Rivet>& c);

  void GB867();
  void GB869();
  void GB870();

  // The drawing workers (not part of the automation interface); any length is drawn.
  void DrawGB867(double d, double L);
  void DrawGB869(double d, double L);
  void DrawGB870(double d, double L);
};

}  // namespace KvCADLib01
