#pragma once
// Cam points between polar and Cartesian form; its one member, CamDataConvert, shows the dialog.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class CamDataConvert : public kv::com::DispatchOf<CamDataConvert> {
 public:
  static constexpr const char* kClassName = "CamDataConvert";
  static void DefineMembers(kv::com::ClassBuilder<CamDataConvert>& c);

  void Run();
};

}  // namespace KvCADLib03
