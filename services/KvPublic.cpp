#include "services/KvPublic.h"

#include "services/TextHelpers.h"

namespace kv::services {

void KvPublic::DefineMembers(com::ClassBuilder<KvPublic>& c) {
  c.Method("Kv", &KvPublic::Kv)
      .Method("InStrNum", &KvPublic::InStrNum)
      .Method("InvInStr", &KvPublic::InvInStr);
}

std::string KvPublic::Kv(const std::string& action, const std::string& key,
                         const std::string& src) {
  return text::Kv(action, key, src);
}
int16_t KvPublic::InStrNum(const std::string& sourceStr, const std::string& sonStr) {
  return text::InStrNum(sourceStr, sonStr);
}
int16_t KvPublic::InvInStr(const std::string& surstr, const std::string& findStr,
                           const std::string& orient) {
  return text::InvInStr(surstr, findStr, orient);
}

}  // namespace kv::services
