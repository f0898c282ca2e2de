#include "platform/registry/Store.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/registry/AtomicFile.h"

namespace kv::registry {
namespace {

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Join(Root root, std::string_view path) {
  std::string out(RootName(root));
  if (!path.empty()) out += "\\" + std::string(path);
  return out;
}

}  // namespace

std::string_view RootName(Root root) {
  switch (root) {
    case Root::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case Root::CurrentUser: return "HKEY_CURRENT_USER";
    case Root::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Root::Users: return "HKEY_USERS";
    case Root::CurrentConfig: return "HKEY_CURRENT_CONFIG";
  }
  return "HKEY_LOCAL_MACHINE";
}

std::string Key::FullPath() const { return Join(root, path); }

Store::Store(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path Store::DefaultPath(const std::filesystem::path& installRoot) {
  if (auto file = EnvText("KVCAD_REGISTRY"); !file.empty()) return file;
  std::filesystem::path root = installRoot.empty() ? std::filesystem::path(EnvText("KVCAD_ROOT")) : installRoot;
  if (root.empty())
    vb::Raise(vb::kErrInvalidCall, "no settings file: set KVCAD_REGISTRY to it, or KVCAD_ROOT to the install root");
  return root / "KvCAD" / "kvcad.reg";
}

RegFile Store::Load(bool* exists) const {
  auto content = detail::ReadFileIfExists(file_);
  if (exists) *exists = content.has_value();
  if (!content) return RegFile();
  return RegFile::Parse(*content, file_.string());
}

void Store::Save(const RegFile& file, bool existed) {
  mode_t mode = 0644;
  struct stat st {};
  if (existed && ::stat(file_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  if (!existed && file_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
  }
  detail::WriteFileAtomic(file_, file.Text(), mode);
}

void Store::RaiseKeyMissing(const std::string& fullPath, bool fileExists) const {
  std::string text = "Setting key missing: " + fullPath + " in " + file_.string();
  if (!fileExists) text += " (the file does not exist)";
  throw KeyMissing(vb::kErrInvalidCall, text);
}

bool Store::KeyExists(Root root, std::string_view path) const { return Load().HasKey(Join(root, path)); }

Key Store::OpenKey(Root root, std::string_view path) const {
  bool exists = false;
  const auto file = Load(&exists);
  const auto full = Join(root, path);
  if (!file.HasKey(full)) RaiseKeyMissing(full, exists);
  return Key{root, std::string(path)};
}

Key Store::CreateKey(Root root, std::string_view path) {
  bool exists = false;
  auto file = Load(&exists);
  const auto full = Join(root, path);
  if (!exists || !file.HasKey(full)) {
    file.AddKey(full);
    Save(file, exists);
  }
  return Key{root, std::string(path)};
}

Lookup Store::TryQueryValue(const Key& key, std::string_view name, Value& out) const {
  const auto file = Load();
  const auto full = key.FullPath();
  if (!file.HasKey(full)) return Lookup::KeyMissing;
  auto value = file.Find(full, name);
  if (!value) return Lookup::ValueMissing;
  out = std::move(*value);
  return Lookup::Found;
}

Value Store::QueryValue(const Key& key, std::string_view name) const {
  bool exists = false;
  const auto file = Load(&exists);
  const auto full = key.FullPath();
  if (!file.HasKey(full)) RaiseKeyMissing(full, exists);
  auto value = file.Find(full, name);
  if (!value)
    throw ValueMissing(vb::kErrInvalidCall, "Setting value missing: \"" + std::string(name) + "\" under " + full +
                                                " in " + file_.string());
  return *value;
}

std::string Store::QueryString(const Key& key, std::string_view name) const {
  auto value = QueryValue(key, name);
  if (value.type != ValueType::String)
    vb::Raise(vb::kErrTypeMismatch, "setting \"" + std::string(name) + "\" under " + key.FullPath() + " is a dword");
  return std::move(value.text);
}

void Store::Put(const Key& key, std::string_view name, const Value& value) {
  bool exists = false;
  auto file = Load(&exists);
  const auto full = key.FullPath();
  if (!file.HasKey(full)) RaiseKeyMissing(full, exists);
  if (file.Find(full, name) == value) return;
  file.Set(full, name, value);
  Save(file, exists);
}

void Store::SetValue(const Key& key, std::string_view name, std::string_view text) {
  Put(key, name, Value::String(std::string(text)));
}

void Store::SetValue(const Key& key, std::string_view name, uint32_t dword) { Put(key, name, Value::Dword(dword)); }

}  // namespace kv::registry
