#pragma once
// The roller-chain drive design; its one member, Chain, runs the wizard.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class Chain : public kv::com::DispatchOf<Chain> {
 public:
  static constexpr const char* kClassName = "Chain";
  static void DefineMembers(kv::com::ClassBuilder<Chain>& c);

  void Run();
};

}  // namespace KvCADLib03
