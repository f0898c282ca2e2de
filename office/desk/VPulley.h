#pragma once
// The V-belt drive design; its one member, VPulley, runs the wizard that Pulley.VPulley runs too.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class VPulley : public kv::com::DispatchOf<VPulley> {
 public:
  static constexpr const char* kClassName = "VPulley";
  static void DefineMembers(kv::com::ClassBuilder<VPulley>& c);

  void Run();
};

}  // namespace KvCADLib03
