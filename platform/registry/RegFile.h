#pragma once
// The settings file in the text syntax of the Windows registry editor:
//   Windows Registry Editor Version 5.00
//   [HKEY_LOCAL_MACHINE\SoftWare\Kv工作室\KvCAD\2008]
//   "用户类型"="个人用户"
//   "Count"=dword:0000000a
// Key paths and value names compare without regard to Latin case, as the registry does.
// Edits keep every other line as it was (comments, order, line endings), so a file a person
// maintains stays theirs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::registry {

inline constexpr std::string_view kRegHeader = "Windows Registry Editor Version 5.00";

enum class ValueType { String, Dword };

struct Value {
  ValueType type = ValueType::String;
  std::string text;     // REG_SZ
  uint32_t dword = 0;   // REG_DWORD
  bool operator==(const Value&) const = default;
  static Value String(std::string text) { return {ValueType::String, std::move(text), 0}; }
  static Value Dword(uint32_t v) { return {ValueType::Dword, {}, v}; }
};

// Latin-case-insensitive equality of key paths and value names.
bool SameName(std::string_view a, std::string_view b);

class RegFile {
 public:
  // A file with the header only.
  RegFile();
  // Raises 5 naming fileName, the line and what was expected there.
  static RegFile Parse(std::string_view content, const std::string& fileName);

  // A key exists when it has a section of its own or is the parent of one.
  bool HasKey(std::string_view fullPath) const;
  // The last definition wins when a value is given twice, as when the file is imported.
  std::optional<Value> Find(std::string_view fullPath, std::string_view name) const;
  // Adds a section when the key has none of its own; existing keys are left as they are.
  void AddKey(std::string_view fullPath);
  // The key must exist (HasKey). Text with a line break or NUL cannot be stored (raises 5).
  void Set(std::string_view fullPath, std::string_view name, const Value& value);

  std::string Text() const;

  // Checks a full path ("HKEY_LOCAL_MACHINE\a\b") and returns it with the root in its
  // canonical spelling; the reason when it is not one.
  static std::optional<std::string> NormalisePath(std::string_view fullPath, std::string* reason = nullptr);

 private:
  enum class Kind { Other, Section, Value };
  struct Line {
    std::string raw;
    Kind kind = Kind::Other;
    std::string key;   // Section and Value: the section's path
    std::string name;  // Value
    Value value;
  };
  static std::string FormatValue(std::string_view name, const Value& value);

  std::vector<Line> lines_;
  std::string eol_ = "\n";
  bool bom_ = false;
};

}  // namespace kv::registry
