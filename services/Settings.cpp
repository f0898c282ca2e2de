#include "services/Settings.h"

#include <filesystem>

#include "platform/os/Gbk.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "platform/vb/Error.h"
#include "services/KvConst.h"

namespace kv::services {

namespace {

using registry::Lookup;
using registry::Root;
using registry::Store;

const char* Prefix(Product product) {
  switch (product) {
    case Product::KvCAD: return "SoftWare\\Kv工作室\\KvCAD\\";
    case Product::ZnCAD: return "SoftWare\\Kv工作室\\ZnCAD\\";
    case Product::KvPDM: return "SoftWare\\Kv工作室\\KvPDM\\";
  }
  return "";
}

std::string Version(Product product) {
  const KvConst k;
  switch (product) {
    case Product::KvCAD: return k.GetKvCADVersion();
    case Product::ZnCAD: return k.GetZnCADVersion();
    case Product::KvPDM: return k.GetPDMVersion();
  }
  return {};
}

// Why a value cannot be read, or nothing when it can; `out` gets its text.
std::optional<std::string> Unreadable(const Store& store, const std::string& key,
                                      std::string_view name, std::size_t bufferBytes,
                                      std::string& out) {
  if (!store.KeyExists(Root::LocalMachine, key)) return "注册表项不存在";
  registry::Value value;
  const registry::Key k{Root::LocalMachine, key};
  if (store.TryQueryValue(k, name, value) != Lookup::Found) return "值不存在";
  if (value.type != registry::ValueType::String) return "值不是文字";
  std::string text = value.text;
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.erase(zero);
  if (os::GbkWidth(text) + 1 > bufferBytes)
    return "值超过 " + std::to_string(bufferBytes - 1) + " 个字节";
  out = std::move(text);
  return std::nullopt;
}

}  // namespace

std::string SettingsKey(Product product) { return Prefix(product) + Version(product); }

std::string ReadSetting(Product product, std::string_view name, std::size_t bufferBytes) {
  const Store store(Store::DefaultPath());
  const std::string key = SettingsKey(product);
  std::string text;
  if (auto why = Unreadable(store, key, name, bufferBytes, text))
    throw vb::Error(vb::kErrInvalidCall, "无法读取安装设置“" + std::string(name) +
                                             "”（[HKEY_LOCAL_MACHINE\\" + key + "]，" +
                                             store.File().string() + "）：" + *why);
  return text;
}

std::optional<std::string> TryReadSetting(Product product, std::string_view name,
                                          std::size_t bufferBytes) {
  const Store store(Store::DefaultPath());
  std::string text;
  if (Unreadable(store, SettingsKey(product), name, bufferBytes, text)) return std::nullopt;
  return text;
}

std::string ReadZoneMark(Product product) {
  Store store(Store::DefaultPath());
  const std::string key = SettingsKey(product);
  std::string text;
  if (!Unreadable(store, key, kZoneMarkValue, kZoneMarkBuffer, text)) return text;
  try {
    // Opening (not creating) the key: without it the value has nowhere to go.
    if (store.KeyExists(Root::LocalMachine, key))
      store.SetValue(store.OpenKey(Root::LocalMachine, key), kZoneMarkValue, "Y");
  } catch (const std::exception&) {
    // The installation may be read-only; the default still holds for this call.
  }
  return "Y";
}

std::string LocalDatabasePassword() {
  const registry::Credentials credentials(registry::Credentials::DefaultPath());
  std::error_code ec;
  if (!std::filesystem::exists(credentials.File(), ec)) return {};
  return credentials.Find(kLocalDatabasePasswordKey).value_or(std::string());
}

}  // namespace kv::services
