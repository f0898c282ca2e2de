#include "office/productdata/ProductData.h"

namespace KvCADLib03 {

PdmModule& Pdm() {
  static PdmModule module("KvCADLib03");
  return module;
}

namespace productdata {

std::shared_ptr<kv::db::Connection> OpenConnection() {
  auto& lib = Pdm();
  const auto [user, pwd] = kv::libcore::DatabaseLogin(lib);
  return lib.Kv().SetCn(user, pwd);
}

void CloseConnection(std::shared_ptr<kv::db::Connection>& cn) noexcept {
  if (cn) {
    try {
      cn->Close();
    } catch (...) {
      // released all the same
    }
  }
  cn.reset();
}

}  // namespace productdata
}  // namespace KvCADLib03
