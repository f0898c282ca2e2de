#include "drafting/bom/Lib02.h"

#include "platform/vb/Strings.h"

namespace KvCADLib02 {

std::string Lib02Module::CheckInCode() const {
  return ProductCode + "-" + kv::vb::Replace(AsmCode, "&", "/", 1, 1) + "00" + AsmSuffix;
}

void Lib02Module::OpenDatabase() {
  CloseCn();
  const auto [user, pwd] = kv::libcore::DatabaseLogin(*this);
  Cn = Kv().SetCn(user, pwd);
  Rs = std::make_shared<kv::db::Recordset>();
}

Lib02Module& Lib02() {
  static Lib02Module module("KvCADLib02");
  return module;
}

}  // namespace KvCADLib02
