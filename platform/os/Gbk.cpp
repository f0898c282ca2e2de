#include "platform/os/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "platform/os/Files.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace kv::os {
namespace {

// Windows code page 936: GBK plus the euro sign at 0x80.
constexpr const char* kGbk = "CP936";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      kv::vb::Raise(kv::vb::kErrAutomation, std::string("the system has no converter from ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; on failure returns false with the byte offset of the bad input.
  bool Run(std::string_view in, std::string& out, size_t& badOffset) {
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[4096];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        badOffset = static_cast<size_t>(src - in.data());
        return false;
      }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

std::string HexBytes(std::string_view bytes) {
  std::string s;
  char b[8];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%s%02X", s.empty() ? "" : " ", c);
    s += b;
  }
  return s;
}

size_t CharWidth(char32_t cp) { return cp < 0x80 || cp == 0x20AC ? 1 : 2; }

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  Converter c(kGbk, "UTF-8");
  std::string out;
  size_t bad = 0;
  if (c.Run(utf8, out, bad)) return out;
  const std::string_view rest = utf8.substr(bad);
  const int32_t position = kv::vb::Len(utf8.substr(0, bad)) + 1;
  const auto cps = kv::vb::ToCodePoints(rest.substr(0, std::min<size_t>(4, rest.size())));
  if (!cps.empty() && cps[0] <= 0x10FFFF) {
    const std::string ch = kv::vb::Left(rest, 1);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cps[0]));
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the character \"" + ch + "\" (" + code + ") at position " +
                                              std::to_string(position) + " cannot be written in GBK");
  }
  kv::vb::Raise(kv::vb::kErrInvalidCall, "the text is not valid UTF-8 at byte " + std::to_string(bad + 1));
}

std::string GbkToUtf8(std::string_view gbk) {
  Converter c("UTF-8", kGbk);
  std::string out;
  size_t bad = 0;
  if (c.Run(gbk, out, bad)) return out;
  kv::vb::Raise(kv::vb::kErrInvalidCall, "the text is not GBK at byte " + std::to_string(bad + 1) + " (" +
                                            HexBytes(gbk.substr(bad, 2)) + ")");
}

size_t GbkWidth(std::string_view utf8) {
  size_t w = 0;
  for (char32_t cp : kv::vb::ToCodePoints(utf8)) w += CharWidth(cp);
  return w;
}

std::string LeftByGbkWidth(std::string_view utf8, size_t width) {
  std::string out;
  size_t w = 0;
  for (char32_t cp : kv::vb::ToCodePoints(utf8)) {
    w += CharWidth(cp);
    if (w > width) break;
    kv::vb::AppendUtf8(out, cp);
  }
  return out;
}

std::string PadRightByGbkWidth(std::string_view utf8, size_t width) {
  const size_t w = GbkWidth(utf8);
  std::string out(utf8);
  if (w < width) out.append(width - w, ' ');
  return out;
}

std::string PadLeftByGbkWidth(std::string_view utf8, size_t width) {
  const size_t w = GbkWidth(utf8);
  return w < width ? std::string(width - w, ' ') + std::string(utf8) : std::string(utf8);
}

std::string PadRightByChars(std::string_view utf8, size_t count) {
  const size_t n = static_cast<size_t>(kv::vb::Len(utf8));
  std::string out(utf8);
  if (n < count) out.append(count - n, ' ');
  return out;
}

std::string PadLeftByChars(std::string_view utf8, size_t count) {
  const size_t n = static_cast<size_t>(kv::vb::Len(utf8));
  return n < count ? std::string(count - n, ' ') + std::string(utf8) : std::string(utf8);
}

void WriteGbkTextFile(const std::filesystem::path& path, std::string_view utf8Text) {
  WriteFileAtomic(path, Utf8ToGbk(ToCrLf(utf8Text)));
}

void WriteGbkLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  WriteFileAtomic(path, Utf8ToGbk(text));
}

std::string ReadGbkTextFile(const std::filesystem::path& path) {
  const std::string text = GbkToUtf8(ReadFile(path));
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> ReadGbkLines(const std::filesystem::path& path) {
  const std::string text = ReadGbkTextFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace kv::os
