#include "office/productdata/ProductData.h"

namespace KvCADLib03 {

ProductData& Pdm() {
  static ProductData data;
  return data;
}

void ProductData::CloseCn() noexcept { productdata::CloseConnection(Cn); }

namespace productdata {

std::shared_ptr<kv::db::Connection> OpenConnection() {
  auto& lib = Lib03();
  const auto [user, pwd] = kv::libcore::DatabaseLogin(lib);
  return lib.KvObj.SetCn(user, pwd);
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
