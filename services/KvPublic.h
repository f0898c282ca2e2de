#pragma once
// KvDLL.KvPublic: InStrNum, InvInStr and the scrambler Kv.
#include <cstdint>
#include <string>

#include "platform/com/Dispatch.h"

namespace kv::services {

class KvPublic : public com::DispatchOf<KvPublic> {
 public:
  static constexpr const char* kClassName = "KvPublic";
  static void DefineMembers(com::ClassBuilder<KvPublic>& c);

  std::string Kv(const std::string& action, const std::string& key, const std::string& src);
  int16_t InStrNum(const std::string& sourceStr, const std::string& sonStr);
  int16_t InvInStr(const std::string& surstr, const std::string& findStr,
                   const std::string& orient);
};

}  // namespace kv::services
