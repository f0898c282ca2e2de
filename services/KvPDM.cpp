#include "services/KvPDM.h"

#include "services/ConnectionObject.h"
#include "services/Database.h"
#include "services/Settings.h"

namespace kv::services {

void KvPDM::DefineMembers(com::ClassBuilder<KvPDM>& c) {
  c.Method("GetSQLServerIP", &KvPDM::GetSQLServerIP).Method("SetCn", &KvPDM::SetCn);
}

std::string KvPDM::GetSQLServerIP() {
  return ReadSetting(Product::KvPDM, kServerAddressValue, kPdmServerAddressBuffer);
}

vb::ObjectPtr KvPDM::SetCn(const std::string& userName, const std::string& pwd) {
  return std::make_shared<ConnectionObject>(OpenPdmDatabase(userName, pwd));
}

}  // namespace kv::services
