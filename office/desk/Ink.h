#pragma once
// The inking-rate equation solver; its one member, Ink, shows the dialog.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class Ink : public kv::com::DispatchOf<Ink> {
 public:
  static constexpr const char* kClassName = "Ink";
  static void DefineMembers(kv::com::ClassBuilder<Ink>& c);

  void Run();
};

}  // namespace KvCADLib03
