#pragma once
// KvDLL.KvPDM: the product-data classes' own server address and connection, with finite
// time-outs (no caller in the system; offered to automation clients).
#include <string>

#include "platform/com/Dispatch.h"

namespace kv::services {

class KvPDM : public com::DispatchOf<KvPDM> {
 public:
  static constexpr const char* kClassName = "KvPDM";
  static void DefineMembers(com::ClassBuilder<KvPDM>& c);

  std::string GetSQLServerIP();
  vb::ObjectPtr SetCn(const std::string& userName, const std::string& pwd);
};

}  // namespace kv::services
