#include "services/TextHelpers.h"

#include <random>
#include <string_view>
#include <vector>

#include "platform/vb/Error.h"

namespace kv::services::text {

namespace {

// Splits UTF-8 text into its characters (a stray byte is a character of its own).
std::vector<std::string_view> Chars(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

constexpr std::string_view kPhi = "Φ";
constexpr std::string_view kSmallPhi = "φ";
constexpr std::string_view kDegree = "°";

// The character as UCase would give it, for the letters these searches meet.
std::string Upper(std::string_view ch) {
  if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') return std::string(1, ch[0] - 'a' + 'A');
  if (ch == kSmallPhi) return std::string(kPhi);
  return std::string(ch);
}

// Replaces every group of characters whose upper-case form is `pattern` (ASCII or one
// character) by `by`, left to right. Nothing a replacement puts in can start a new match.
std::string ReplaceUpper(std::string_view text, std::string_view pattern, std::string_view by) {
  const auto chars = Chars(text);
  const auto pat = Chars(pattern);
  std::string out;
  size_t i = 0;
  while (i < chars.size()) {
    bool match = i + pat.size() <= chars.size();
    for (size_t k = 0; match && k < pat.size(); ++k) match = Upper(chars[i + k]) == pat[k];
    if (match) {
      out += by;
      i += pat.size();
    } else {
      out += chars[i++];
    }
  }
  return out;
}

// VB's InStr on characters: 1-based position, 0 when absent; an empty text has nothing,
// an empty search is found at 1.
size_t InStr(const std::vector<std::string_view>& text, const std::vector<std::string_view>& what) {
  if (text.empty()) return 0;
  if (what.empty()) return 1;
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    bool match = true;
    for (size_t k = 0; match && k < what.size(); ++k) match = text[i + k] == what[k];
    if (match) return i + 1;
  }
  return 0;
}

int16_t ToInteger(long long n) {
  if (n > 32767) vb::Raise(vb::kErrOverflow);
  return static_cast<int16_t>(n);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int ReadHex(std::string_view pair) {
  int v = 0;
  for (char c : pair) {
    if (c == ' ') continue;
    const int d = HexDigit(c);
    if (d < 0) throw vb::Error(vb::kErrInvalidCall, "Kv: 要还原的文字不是十六进制数字");
    v = v * 16 + d;
  }
  return v;
}

bool ValidUtf8(std::string_view s) {
  for (auto ch : Chars(s))
    if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x80) return false;
  return true;
}

class KeyCycle {
 public:
  explicit KeyCycle(const std::string& key) : key_(key) {}
  int Next() {
    if (key_.empty()) throw vb::Error(vb::kErrInvalidCall, "Kv: 密钥不能为空");
    pos_ = pos_ + 1 > key_.size() ? 1 : pos_ + 1;
    return static_cast<unsigned char>(key_[pos_ - 1]);
  }

 private:
  const std::string& key_;
  size_t pos_ = 0;
};

const char* kHex = "0123456789ABCDEF";

}  // namespace

std::string Transfer(const std::string& strSpec, int16_t kind) {
  if (kind == 0) return ReplaceUpper(ReplaceUpper(strSpec, "%%C", kPhi), "%%D", kDegree);
  if (kind == 1) return ReplaceUpper(ReplaceUpper(strSpec, kPhi, "%%C"), kDegree, "%%D");
  return strSpec;
}

int16_t InStrNum(const std::string& sourceStr, const std::string& sonStr) {
  auto rest = Chars(sourceStr);
  const auto son = Chars(sonStr);
  long long count = 0;
  for (;;) {
    const size_t p = InStr(rest, son);
    if (p == 0) return ToInteger(count);
    ++count;
    const long long keep = static_cast<long long>(rest.size()) - static_cast<long long>(p) - 1;
    if (keep <= 0) {
      rest.clear();
    } else {
      rest.erase(rest.begin(), rest.end() - keep);
    }
  }
}

int16_t InvInStr(const std::string& surstr, const std::string& findStr, const std::string& orient) {
  const auto chars = Chars(surstr);
  size_t found = 0;
  for (size_t i = 0; i < chars.size(); ++i)
    if (chars[i] == findStr) found = i + 1;
  if (found == 0) return 0;
  if (orient == "L") return ToInteger(static_cast<long long>(found));
  return ToInteger(static_cast<long long>(chars.size() - found + 1));
}

std::string Kv(const std::string& action, const std::string& key, const std::string& src) {
  KeyCycle keys(key);
  if (action == "E") {
    // A zero byte comes back from "D" as another character, so such a text is refused
    // rather than scrambled into something that cannot be restored.
    if (src.find('\0') != std::string::npos)
      throw vb::Error(vb::kErrInvalidCall, "Kv: 要加密的文字含有空字符（0），无法还原");
    std::random_device device;
    const int start = std::uniform_int_distribution<int>(1, 255)(device);
    std::string out{kHex[start >> 4], kHex[start & 15]};
    int previous = start;
    for (unsigned char c : src) {
      const int t = (c + previous) % 255;
      const int v = t ^ keys.Next();
      out += v < 16 ? ' ' : kHex[v >> 4];
      out += kHex[v & 15];
      previous = v;
    }
    return out;
  }
  if (action == "D") {
    if (src.empty()) return {};
    int previous = ReadHex(std::string_view(src).substr(0, 2));
    std::string out;
    for (size_t i = 2; i < src.size(); i += 2) {
      const int v = ReadHex(std::string_view(src).substr(i, 2));
      const int t = v ^ keys.Next();
      const int code = t <= previous ? t + 255 - previous : t - previous;
      if (code < 1 || code > 255) throw vb::Error(vb::kErrInvalidCall, "Kv: 要还原的文字已损坏");
      out += static_cast<char>(code);
      previous = v;
    }
    if (!ValidUtf8(out)) throw vb::Error(vb::kErrInvalidCall, "Kv: 要还原的文字已损坏");
    return out;
  }
  return {};
}

}  // namespace kv::services::text
