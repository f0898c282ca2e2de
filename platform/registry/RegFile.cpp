#include "platform/registry/RegFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "platform/vb/Error.h"

namespace kv::registry {
namespace {

constexpr std::array<std::string_view, 5> kRoots = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                                    "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Reads a quoted text starting at s[pos] == '"'; on success pos is just past the closing quote.
const char* ReadQuoted(std::string_view s, std::size_t& pos, std::string& out) {
  for (++pos; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      return nullptr;
    }
    if (c == '\\') {
      if (pos + 1 >= s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"'))
        return "\\\\ or \\\" after a backslash inside quotes";
      out += s[++pos];
    } else {
      out += c;
    }
  }
  return "a closing quote";
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool StartsWithFolded(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

bool IsAtOrBelow(std::string_view key, std::string_view path) {
  if (key.size() == path.size()) return SameName(key, path);
  return key.size() > path.size() && key[path.size()] == '\\' && SameName(key.substr(0, path.size()), path);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

std::optional<std::string> RegFile::NormalisePath(std::string_view fullPath, std::string* reason) {
  auto fail = [&](const char* why) -> std::optional<std::string> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  const auto cut = fullPath.find('\\');
  const auto rootPart = fullPath.substr(0, cut);
  const auto root = std::find_if(kRoots.begin(), kRoots.end(), [&](std::string_view r) { return SameName(r, rootPart); });
  if (root == kRoots.end()) return fail("a key path that starts with HKEY_LOCAL_MACHINE or another root key");
  std::string out(*root);
  if (cut == std::string_view::npos) return out;
  auto rest = fullPath.substr(cut + 1);
  for (;;) {
    const auto next = rest.find('\\');
    const auto part = rest.substr(0, next);
    if (part.empty()) return fail("a key path without empty parts (no doubled or trailing backslash)");
    out += '\\';
    out += part;
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  return out;
}

RegFile::RegFile() { lines_.push_back({std::string(kRegHeader), Kind::Other, {}, {}, {}}); }

RegFile RegFile::Parse(std::string_view content, const std::string& fileName) {
  RegFile file;
  file.lines_.clear();
  if (content.substr(0, 3) == "\xEF\xBB\xBF") {
    file.bom_ = true;
    content.remove_prefix(3);
  }

  std::size_t lineNo = 0;
  auto fail = [&](const std::string& expected) {
    throw vb::Error(vb::kErrInvalidCall,
                    "Settings file " + fileName + ", line " + std::to_string(lineNo) + ": expected " + expected);
  };

  bool headerSeen = false;
  std::string section;
  std::size_t start = 0;
  while (start < content.size() || (lineNo == 0 && content.empty())) {
    auto end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view raw = content.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
      if (lineNo == 1) file.eol_ = "\r\n";
    }
    if (!ValidUtf8(raw)) fail("text in UTF-8 (the line holds bytes that are not UTF-8)");
    Line line{std::string(raw), Kind::Other, {}, {}, {}};
    const auto text = Trim(raw);

    if (!headerSeen) {
      if (text == kRegHeader) {
        headerSeen = true;
      } else if (!text.empty()) {
        fail("the header \"" + std::string(kRegHeader) + "\"");
      }
    } else if (text.empty() || text.front() == ';') {
      // blank or comment
    } else if (text.front() == '[') {
      if (text.back() != ']') fail("']' at the end of the key line");
      const auto inner = text.substr(1, text.size() - 2);
      if (!inner.empty() && inner.front() == '-') fail("a key path (removing keys with [-...] is not supported)");
      std::string reason;
      auto path = NormalisePath(inner, &reason);
      if (!path) fail(reason);
      section = *path;
      line.kind = Kind::Section;
      line.key = section;
    } else if (text.front() == '"' || text.front() == '@') {
      if (section.empty()) fail("a key in [brackets] before the first value");
      std::size_t pos = 0;
      std::string name;
      if (text.front() == '@') {
        pos = 1;
      } else if (const char* e = ReadQuoted(text, pos, name)) {
        fail(std::string(e) + " in the value name");
      }
      while (pos < text.size() && IsBlank(text[pos])) ++pos;
      if (pos >= text.size() || text[pos] != '=') fail("'=' after the value name");
      ++pos;
      while (pos < text.size() && IsBlank(text[pos])) ++pos;
      const auto data = text.substr(pos);
      Value value;
      if (!data.empty() && data.front() == '"') {
        std::size_t p = 0;
        if (const char* e = ReadQuoted(data, p, value.text)) fail(std::string(e) + " in the value");
        if (!Trim(data.substr(p)).empty()) fail("the end of the line after the closing quote");
      } else if (StartsWithFolded(data, "dword:")) {
        const auto digits = Trim(data.substr(6));
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
          fail("dword: followed by up to 8 hexadecimal digits");
        value.type = ValueType::Dword;
        value.dword = static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16));
      } else {
        fail("a value in quotes or dword:00000000 (other value types and removals are not supported)");
      }
      line.kind = Kind::Value;
      line.key = section;
      line.name = std::move(name);
      line.value = std::move(value);
    } else {
      fail("a key in [brackets], a value \"name\"=..., or a comment starting with ';'");
    }
    file.lines_.push_back(std::move(line));
  }
  if (!headerSeen) {
    lineNo = 1;
    fail("the header \"" + std::string(kRegHeader) + "\"");
  }
  return file;
}

bool RegFile::HasKey(std::string_view fullPath) const {
  const auto path = NormalisePath(fullPath);
  if (!path) return false;
  if (path->find('\\') == std::string::npos) return true;  // the root keys always exist
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.kind == Kind::Section && IsAtOrBelow(l.key, *path); });
}

std::optional<Value> RegFile::Find(std::string_view fullPath, std::string_view name) const {
  const auto path = NormalisePath(fullPath);
  if (!path) return std::nullopt;
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (it->kind == Kind::Value && SameName(it->key, *path) && SameName(it->name, name)) return it->value;
  return std::nullopt;
}

void RegFile::AddKey(std::string_view fullPath) {
  std::string reason;
  const auto path = NormalisePath(fullPath, &reason);
  if (!path) vb::Raise(vb::kErrInvalidCall, "expected " + reason + ": " + std::string(fullPath));
  if (path->find('\\') == std::string::npos) return;
  for (const auto& l : lines_)
    if (l.kind == Kind::Section && SameName(l.key, *path)) return;
  if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back({});
  lines_.push_back({"[" + *path + "]", Kind::Section, *path, {}, {}});
}

std::string RegFile::FormatValue(std::string_view name, const Value& value) {
  std::string out = name.empty() ? std::string("@") : Quote(name);
  out += '=';
  if (value.type == ValueType::Dword) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(value.dword));
    out += digits;
  } else {
    out += Quote(value.text);
  }
  return out;
}

void RegFile::Set(std::string_view fullPath, std::string_view name, const Value& value) {
  const auto bad = [](std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; };
  if (bad(name) || (value.type == ValueType::String && bad(value.text)))
    vb::Raise(vb::kErrInvalidCall, "a setting cannot hold a line break or a NUL character");
  if (!ValidUtf8(name) || !ValidUtf8(value.text)) vb::Raise(vb::kErrInvalidCall, "a setting must be UTF-8 text");
  const auto path = NormalisePath(fullPath);
  if (!path || !HasKey(*path)) vb::Raise(vb::kErrInvalidCall, "key missing: " + std::string(fullPath));
  if (path->find('\\') == std::string::npos)
    vb::Raise(vb::kErrInvalidCall, "a value needs a key below " + *path);

  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->kind == Kind::Value && SameName(it->key, *path) && SameName(it->name, name)) {
      it->value = value;
      it->raw = FormatValue(it->name, value);  // the name keeps the spelling it has
      return;
    }
  }
  AddKey(*path);
  std::size_t section = lines_.size();
  for (std::size_t i = lines_.size(); i-- > 0;)
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].key, *path)) {
      section = i;
      break;
    }
  std::size_t at = section + 1;
  for (std::size_t i = section + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Value) at = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Line{FormatValue(name, value), Kind::Value, *path, std::string(name), value});
}

std::string RegFile::Text() const {
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  for (const auto& l : lines_) out += l.raw + eol_;
  return out;
}

}  // namespace kv::registry
