/*
 * Holds the single ProductData behind Pdm() and opens and closes the database connections of the
 * dialogs. CloseConnection swallows errors and accepts a null pointer, so catch blocks and unload
 * handlers can call it without checks.
 */
#include "office/productdata/ProductData.h"

#include "platform/os/Files.h"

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
  // Outside the `try`, so the caller's pointer is emptied even when Close fails.
  cn.reset();
}

bool MayReplace(const std::filesystem::path& file) {
  if (!kv::os::FileExists(file)) return true;
  return kv::forms::MsgBox("文件“" + file.string() + "”已存在，是否替换？",
                           kv::forms::vbYesNo | kv::forms::vbQuestion | kv::forms::vbDefaultButton2,
                           "反馈信息") == kv::forms::vbYes;
}

}  // namespace productdata
}  // namespace KvCADLib03
