#pragma once
// Secrets (the database login, the local database password, FTP logins) live apart from the
// settings, in a key = value file that only its owner may read:
//   # KvCAD credentials
//   database.user = kvuser
//   database.password = "two words "
// A value in double quotes keeps its blanks. Messages name the file and the key, never a value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::registry {

class Credentials {
 public:
  explicit Credentials(std::filesystem::path file);

  // KVCAD_CREDENTIALS when set, else <install root>/KvCAD/credentials with the root given or,
  // when none is given, from KVCAD_ROOT.
  static std::filesystem::path DefaultPath(const std::filesystem::path& installRoot = {});

  const std::filesystem::path& File() const { return file_; }

  // The file is read on every call and refused (70, with the chmod to run) when its group or
  // others have any access. A missing file raises 53 and a missing key 5, each naming the
  // file and the key.
  std::string Get(std::string_view key) const;
  std::optional<std::string> Find(std::string_view key) const;  // missing key: nothing

  // For setup: writes the file anew with mode 0600, atomically, keeping its other lines; a
  // file too open before is private after.
  void Set(std::string_view key, std::string_view value);

 private:
  std::filesystem::path file_;
};

}  // namespace kv::registry
