/*
 * Turns text between the forms a DXF file stores and the UTF-8 the program works with. On the way
 * in, bytes pass through a code page conversion that is either lenient, with U+FFFD for what does
 * not decode, or strict, with a refusal; DecodeText then resolves caret pairs and escapes inside
 * single values. On the way out, line breaks of MTEXT become paragraph codes first and the result
 * is encoded after that. Both conversions take their iconv name from IconvName, and the strict one
 * holds an iconv descriptor for its whole lifetime.
 */
#include "platform/dxf/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "platform/vb/Utf8.h"

namespace kv::dxf {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Convert(std::string_view bytes, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  // A name iconv does not know falls back to CP1252; if that cannot be opened either, the bytes
  // are treated as UTF-8 and repaired.
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return ValidUtf8(bytes);
  std::string out;
  out.resize(bytes.size() * 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    if (out.size() - used < 16) out.resize(out.size() * 2);
    char* o = out.data() + used;
    std::size_t oLeft = out.size() - used;
    std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // Taken before a resize below can move the buffer that o points into. iconv has advanced in
    // and inLeft as well, so a retry goes on where it stopped.
    used = static_cast<std::size_t>(o - out.data());
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      // EILSEQ or a truncated sequence at the end: mark it and go on with the next byte.
      out.resize(std::max(out.size(), used + 3));
      const std::string rep = vb::EncodeUtf8(vb::kReplacementChar);
      out.replace(used, rep.size(), rep);
      used += rep.size();
      ++in;
      --inLeft;
      // Returns the descriptor to its initial shift state, so the next byte is not read under a
      // state left by the bad one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  out.resize(used);
  return out;
}

// "\M+5B0A1": a double-byte character of a code page numbered as old releases did.
bool DecodeMbcs(std::string_view s, std::size_t i, std::string& out) {
  // The escape is eight characters long: three for the prefix, one page digit, four hex digits. In
  // the example above, 5 selects GB18030 and B0A1 gives the bytes 0xB0 0xA1.
  if (i + 8 > s.size()) return false;
  static const char* const kPages[] = {nullptr, "CP932", "CP950", "CP949", "JOHAB", "GB18030"};
  int page = s[i + 3] - '0';
  if (page < 1 || page > 5) return false;
  int d[4];
  for (int k = 0; k < 4; ++k)
    if ((d[k] = HexDigit(s[i + 4 + k])) < 0) return false;
  char bytes[2] = {static_cast<char>(d[0] * 16 + d[1]), static_cast<char>(d[2] * 16 + d[3])};
  std::string u = Convert(std::string_view(bytes, 2), kPages[page]);
  // Convert marks failures in its output instead of reporting them, so a replacement character
  // here means a bad pair. The caller then keeps the escape as literal text.
  if (u.empty() || u.find("\xEF\xBF\xBD") != std::string::npos) return false;
  out += u;
  return true;
}

}  // namespace

std::string IconvName(std::string_view cp) {
  std::string u;
  for (char c : cp) u += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (u == "ANSI_936" || u == "GB2312" || u == "GBK") return "GB18030";
  if (u == "UTF8" || u == "UTF-8") return "UTF-8";
  if (u == "ANSI_1361") return "JOHAB";
  for (const char* pre : {"ANSI_", "DOS"}) {
    std::string p(pre);
    // "ANSI_1252" gives "CP1252" and "DOS437" gives "CP437"; a prefix with nothing or with other
    // characters than digits behind it falls through to the default.
    if (u.rfind(p, 0) == 0 && u.size() > p.size()) {
      std::string num = u.substr(p.size());
      if (num.find_first_not_of("0123456789") == std::string::npos) return "CP" + num;
    }
  }
  if (u.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + u.substr(8);
  return "CP1252";
}

std::string ToUtf8(std::string_view bytes, std::string_view dwgCodePage) {
  std::string name = IconvName(dwgCodePage);
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::string(bytes);
  if (name == "UTF-8") return ValidUtf8(bytes);
  return Convert(bytes, name);
}

CodePageDecoder::CodePageDecoder(std::string_view dwgCodePage) : name_(IconvName(dwgCodePage)) {
  if (name_ == "UTF-8") return;
  iconv_t cd = iconv_open("UTF-8", name_.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    name_ = "CP1252";
    cd = iconv_open("UTF-8", "CP1252");
  }
  // If neither name opens, cd_ stays null and Decode accepts valid UTF-8 instead.
  if (cd != reinterpret_cast<iconv_t>(-1)) cd_ = cd;
}

CodePageDecoder::~CodePageDecoder() {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

bool CodePageDecoder::Decode(std::string_view bytes, std::string& out) {
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || name_ == "UTF-8" || !cd_) {
    if (!ascii && !vb::IsValidUtf8(bytes)) return false;
    out.assign(bytes);
    return true;
  }
  auto cd = static_cast<iconv_t>(cd_);
  // The descriptor is shared by successive calls, and a refused line may have left it in the
  // middle of a sequence.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.resize(bytes.size() * 3 + 16);  // no code page needs more than three UTF-8 bytes a byte
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t oLeft = out.size();
  // The second call flushes pending shift state. After a refusal here, out holds the part
  // converted so far and is not to be used.
  const bool ok = iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &o, &oLeft) != static_cast<std::size_t>(-1);
  out.resize(static_cast<std::size_t>(o - out.data()));
  return ok;
}

bool IsValidUtf8(std::string_view s) { return vb::IsValidUtf8(s); }

std::string ValidUtf8(std::string_view s) { return vb::ValidUtf8(s); }

std::string DecodeText(std::string_view raw) {
  if (raw.find('^') == std::string_view::npos && raw.find('\\') == std::string_view::npos)
    return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '^' && i + 1 < raw.size()) {
      char n = raw[i + 1];
      if (n == ' ') {
        out += '^';
        ++i;
        continue;
      }
      if (n >= '@' && n <= '_') {
        // "^J" gives 'J' (74) minus 64, the line feed 10. A caret before a character outside this
        // range stays as it is.
        out += static_cast<char>(n - 64);
        ++i;
        continue;
      }
    } else if (c == '\\' && i + 2 < raw.size() && raw[i + 2] == '+') {
      if ((raw[i + 1] == 'U' || raw[i + 1] == 'u') && i + 7 <= raw.size()) {
        std::uint32_t cp = 0;
        bool ok = true;
        for (std::size_t k = 3; k < 7; ++k) {
          int d = HexDigit(raw[i + k]);
          if (d < 0) ok = false;
          cp = cp * 16 + static_cast<std::uint32_t>(std::max(d, 0));
        }
        if (ok) {
          vb::AppendUtf8(out, cp);
          // Six here and one from the loop step over the seven characters of the escape.
          i += 6;
          continue;
        }
      } else if ((raw[i + 1] == 'M' || raw[i + 1] == 'm') && DecodeMbcs(raw, i, out)) {
        i += 7;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool NeedsEncoding(std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == '^' || u >= 0x80) return true;
  }
  return false;
}

std::string EncodeText(std::string_view text) {
  if (!NeedsEncoding(text)) return std::string(text);
  std::string valid = ValidUtf8(text);
  std::string out;
  out.reserve(valid.size() + 8);
  for (char c : valid) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20) {
      out += '^';
      out += static_cast<char>(u + 64);
    } else if (c == '^') {
      // Without the space, a literal caret followed by J would read back as a line feed.
      out += "^ ";
    } else {
      out += c;
    }
  }
  return out;
}

std::string MTextFromPlain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // CR LF counts as one break, so it gives one \P and not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\P";
    } else if (text[i] == '\n') {
      out += "\\P";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace kv::dxf
