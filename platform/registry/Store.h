#pragma once
// The settings store that stands in for HKEY_LOCAL_MACHINE: one .reg-syntax file (RegFile.h),
// read anew on every call so that changes by other programs are seen at once, and replaced
// atomically on every change. Secrets never go here (Credentials.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/registry/RegFile.h"
#include "platform/vb/Error.h"

namespace kv::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };
std::string_view RootName(Root root);  // "HKEY_LOCAL_MACHINE", ...

// An opened key: where it is. It holds nothing of the file, so every use reads it again.
struct Key {
  Root root = Root::LocalMachine;
  std::string path;  // below the root: "SoftWare\Kv工作室\KvCAD\2008"
  std::string FullPath() const;
};

// The failures a caller may want to tell apart; both are error 5, what VB code reading the
// registry raised for an unreadable setting.
class KeyMissing : public vb::Error {
 public:
  using vb::Error::Error;
};
class ValueMissing : public vb::Error {
 public:
  using vb::Error::Error;
};

enum class Lookup { Found, KeyMissing, ValueMissing };

class Store {
 public:
  explicit Store(std::filesystem::path file);

  // KVCAD_REGISTRY when set, else <install root>/KvCAD/kvcad.reg with the root given or, when
  // none is given, from KVCAD_ROOT; neither raises 5 saying what to set.
  static std::filesystem::path DefaultPath(const std::filesystem::path& installRoot = {});

  const std::filesystem::path& File() const { return file_; }

  // A missing file has no keys. A malformed file raises 5 naming the file, the line and what
  // was expected there, from every call, and is never written.
  bool KeyExists(Root root, std::string_view path) const;
  Key OpenKey(Root root, std::string_view path) const;  // raises KeyMissing
  // Creates the file (and its folder) when there is none; an existing key is left as it is.
  Key CreateKey(Root root, std::string_view path);

  Value QueryValue(const Key& key, std::string_view name) const;  // raises KeyMissing, ValueMissing
  Lookup TryQueryValue(const Key& key, std::string_view name, Value& out) const;
  std::string QueryString(const Key& key, std::string_view name) const;  // a dword raises 13

  // Into an existing key only (raises KeyMissing); "" names the key's default value.
  void SetValue(const Key& key, std::string_view name, std::string_view text);
  void SetValue(const Key& key, std::string_view name, const char* text) { SetValue(key, name, std::string_view(text)); }
  void SetValue(const Key& key, std::string_view name, uint32_t dword);

 private:
  RegFile Load(bool* exists = nullptr) const;
  void Save(const RegFile& file, bool existed);
  void Put(const Key& key, std::string_view name, const Value& value);
  [[noreturn]] void RaiseKeyMissing(const std::string& fullPath, bool fileExists) const;

  std::filesystem::path file_;
};

}  // namespace kv::registry
