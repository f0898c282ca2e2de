/*
 * Reads and writes single text values under the KvCAD key of the local machine root. Both
 * directions check that the key exists before they touch a value, and each call opens the store
 * and builds the key name anew.
 */
#include "office/desk/DisplayOptions.h"

#include "office/desk/DeskModule.h"
#include "platform/os/Gbk.h"
#include "platform/registry/Store.h"

namespace KvCADLib03::desktools {

namespace reg = kv::registry;

namespace {
// Counts the closing zero too, which leaves 9 bytes for the text.
constexpr size_t kOptionBuffer = 10;
reg::Store OptionsStore() { return reg::Store(reg::Store::DefaultPath()); }
}  // namespace

bool OptionsKeyExists() { return OptionsStore().KeyExists(reg::Root::LocalMachine, SettingsKey()); }

std::optional<std::string> ReadOption(const char* name) {
  const reg::Store store = OptionsStore();
  const std::string key = SettingsKey();
  if (!store.KeyExists(reg::Root::LocalMachine, key)) return std::nullopt;
  reg::Value value;
  if (store.TryQueryValue(reg::Key{reg::Root::LocalMachine, key}, name, value) != reg::Lookup::Found)
    return std::nullopt;
  if (value.type != reg::ValueType::String) return std::nullopt;
  std::string text = value.text;
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.erase(zero);
  // Measured after the cut at the zero, in GBK bytes. Four Chinese characters and a digit take 9 +
  // 1 = 10 and fit; five Chinese characters take 10 + 1 = 11 and are refused.
  if (kv::os::GbkWidth(text) + 1 > kOptionBuffer) return std::nullopt;
  return text;
}

bool WriteOption(const char* name, const std::string& value) {
  reg::Store store = OptionsStore();
  const std::string key = SettingsKey();
  if (!store.KeyExists(reg::Root::LocalMachine, key)) return false;
  store.SetValue(store.OpenKey(reg::Root::LocalMachine, key), name, value);
  return true;
}

}  // namespace KvCADLib03::desktools
