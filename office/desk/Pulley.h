#pragma once
// The V-belt drive design; its one member, VPulley, runs the wizard that VPulley.VPulley runs too.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class Pulley : public kv::com::DispatchOf<Pulley> {
 public:
  static constexpr const char* kClassName = "Pulley";
  static void DefineMembers(kv::com::ClassBuilder<Pulley>& c);

  void Run();
};

}  // namespace KvCADLib03
