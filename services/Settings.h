#pragma once
// The installation settings of KvCAD, ZnCAD and KvPDM in the settings store that stands in
// for HKEY_LOCAL_MACHINE, read anew on every call. Each value has a buffer size in bytes of
// the GBK code page, terminating zero included, as the installation reserved it: a value
// that does not fit cannot be read, like a missing one (error 5).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv::services {

enum class Product { KvCAD, ZnCAD, KvPDM };

// "SoftWare\Kv工作室\KvCAD\" + version (capital W as the installation writes it).
std::string SettingsKey(Product product);

inline constexpr const char* kServerAddressValue = "SQLServer服务器IP地址";
inline constexpr const char* kUserKindValue = "用户类型";
inline constexpr const char* kAutoCADFolderValue = "AutoCAD路径";
inline constexpr const char* kZWCADFolderValue = "ZWCAD路径";
inline constexpr const char* kZoneMarkValue = "分区标记";
inline constexpr const char* kCompanyNameValue = "单位名称";
// Time-outs of KvPDM.SetCn in seconds (optional; the defaults hold without them).
inline constexpr const char* kConnectTimeoutValue = "连接超时";
inline constexpr const char* kCommandTimeoutValue = "命令超时";

// The `DeploymentMode` that selects the local file.
inline constexpr const char* kPersonalUser = "个人用户";

inline constexpr std::size_t kServerAddressBuffer = 50;
inline constexpr std::size_t kPdmServerAddressBuffer = 20;
inline constexpr std::size_t kUserKindBuffer = 20;
inline constexpr std::size_t kFolderBuffer = 80;
inline constexpr std::size_t kZoneMarkBuffer = 10;
inline constexpr std::size_t kCompanyNameBuffer = 50;
inline constexpr std::size_t kTimeoutBuffer = 10;

// The text of a value; raises kv::vb::Error 5 naming the key and value when the key or the
// value is missing, the value is not text, or it needs `bufferBytes` or more GBK bytes.
std::string ReadSetting(Product product, std::string_view name, std::size_t bufferBytes);
// The same, nothing instead of error 5.
std::optional<std::string> TryReadSetting(Product product, std::string_view name,
                                          std::size_t bufferBytes);
// "分区标记": the stored text, or "Y" after writing "Y" into the key when the value cannot be
// read (a key that is missing, or a store that cannot be written, is left as it is).
std::string ReadZoneMark(Product product);

// Secrets of the credentials file (mode 0600), never in the settings store.
inline constexpr const char* kDatabaseUserKey = "DatabaseUser";
inline constexpr const char* kDatabasePasswordKey = "DatabasePassword";
inline constexpr const char* kLocalDatabasePasswordKey = "LocalDatabasePassword";

// The local database password: empty when there is no credentials file or no such key (the
// SQLite file has none of its own); a credentials file open to others raises 70.
std::string LocalDatabasePassword();

}  // namespace kv::services
