#pragma once
// Version texts that complete the settings keys of the three products.
#include <string>

#include "platform/com/Dispatch.h"

namespace kv::services {

inline constexpr const char* kVersion2008 = "2008";

class KvConst : public com::DispatchOf<KvConst> {
 public:
  static constexpr const char* kClassName = "KvConst";
  static void DefineMembers(com::ClassBuilder<KvConst>& c);

  std::string GetPDMVersion() const { return kVersion2008; }
  std::string GetKvCADVersion() const { return kVersion2008; }
  std::string GetZnCADVersion() const { return kVersion2008; }
};

}  // namespace kv::services
