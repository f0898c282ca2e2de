/*
 * Turns the lines of an ASCII DXF text into typed groups. A line source hands out lines without
 * their ends, from a text in memory or from a file read in chunks; the group reader takes two
 * lines per group, code then value, and converts the value by the kind its code implies. Numbers
 * that do not parse or leave their range end in Fail, which throws with the line number, while a
 * bad handle only becomes 0. The views handed out by the file source point into its buffer, so a
 * group has to be used or copied before the next one is read.
 */
#include "platform/dxf/Groups.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

#include "platform/vb/Error.h"

namespace kv::dxf {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Quotes a value for a message, shortened so a binary blob does not flood the text.
std::string Shown(std::string_view s) {
  std::string out(s.substr(0, 40));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (s.size() > 40) out += "...";
  return "'" + out + "'";
}

// A group code line: digits with blanks around them, as writers align them ("  0", " 10").
// Anything else goes the general way, which gives the same answers.
bool ParseCode(std::string_view s, std::int64_t& out) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\r')) --n;
  // Four digits are enough for the largest known code, 1071. False is not yet an error:
  // GroupReader::Next then tries ParseInt, which also takes tabs, signs and longer numbers.
  if (i == n || n - i > 4) return false;
  std::int64_t v = 0;
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

bool ParseInt(std::string_view s, std::int64_t& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "12a" stops at the a and fails. A number beyond 64 bits fails
  // through ec.
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan", so a successful parse still has to be tested for a
  // finite value.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string Largest() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", kLargestNumber);
  return buf;
}

}  // namespace

bool IsKnownCode(int code) { return code >= 0 && code <= 1071; }

namespace {
// The first matching range wins and whatever matches none is a string. Single codes break out of
// their neighbourhood: 1005 is a handle among strings, and 1071 is 32 bits wide right after the
// 16-bit 1070.
ValueKind KindOfCode(int code) {
  if (code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
      code == 480 || code == 481 || code == 1005)
    return ValueKind::Handle;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return ValueKind::Double;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
    return ValueKind::Int16;
  if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
      code == 1071)
    return ValueKind::Int32;
  if (code >= 160 && code <= 169) return ValueKind::Int64;
  if (code >= 290 && code <= 299) return ValueKind::Bool;
  return ValueKind::String;
}
}  // namespace

ValueKind KindOf(int code) {
  // Filled once, on the first call, because the kind is asked for with every group read.
  static const auto table = [] {
    std::array<ValueKind, 1072> t{};
    for (int c = 0; c < 1072; ++c) t[static_cast<std::size_t>(c)] = KindOfCode(c);
    return t;
  }();
  return code >= 0 && code < 1072 ? table[static_cast<std::size_t>(code)] : KindOfCode(code);
}

void Fail(int line, const std::string& what) {
  throw kv::vb::Error(kErrBadFile, "line " + std::to_string(line) + ": " + what);
}

bool ParseHandle(std::string_view s, std::uint64_t& out) {
  s = Trim(s);
  // Sixteen hex digits fill 64 bits exactly, so the shifts below lose nothing. On failure out
  // keeps its old value.
  if (s.empty() || s.size() > 16) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  out = v;
  return true;
}

std::string HandleText(std::uint64_t h) {
  // A 64-bit value needs at most 16 hex digits, so to_chars cannot run out of room and ec is
  // ignored. Zero gives "0", not an empty text.
  char buf[17];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
  (void)ec;
  std::string s(buf, p);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {
// The end of the line starting at `from` (its '\n' or `end`), noting whether it has a byte
// above ASCII: lines are short, and one look at each byte does both.
const char* LineEnd(const char* from, const char* end, bool& ascii) {
  // Joining all bytes with OR leaves the top bit set if one of them had it, so a single comparison
  // after the loop answers for the line.
  unsigned char high = 0;
  const char* p = from;
  while (p != end && *p != '\n') high |= static_cast<unsigned char>(*p++);
  ascii = high < 0x80;
  return p;
}
}  // namespace

bool MemoryLines::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const char* begin = text_.data() + pos_;
  const char* stop = LineEnd(begin, text_.data() + text_.size(), ascii_);
  line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  // This has to come before the CR is cut off, since line.size() must still count it. The extra 1
  // steps over '\n' and is left out for a last line without one.
  pos_ += line.size() + (stop != text_.data() + text_.size() ? 1 : 0);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

FileLines::FileLines(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw kv::vb::Error(kv::vb::kErrFileNotFound, "找不到图形文件 " + path);
}

FileLines::~FileLines() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
}

void FileLines::Rewind() {
  std::rewind(static_cast<std::FILE*>(file_));
  buf_.clear();
  pos_ = 0;
  eof_ = false;
}

// Appends the next chunk of the file; false at its end.
bool FileLines::Fill() {
  if (eof_) return false;
  // Dropping the lines already handed out keeps the buffer from growing with the file. It also
  // moves the bytes, which ends the life of earlier views.
  if (pos_ > 0) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  const std::size_t old = buf_.size();
  buf_.resize(old + kChunk);
  std::size_t n = std::fread(buf_.data() + old, 1, kChunk, static_cast<std::FILE*>(file_));
  buf_.resize(old + n);
  if (n < kChunk) {
    if (std::ferror(static_cast<std::FILE*>(file_)))
      throw kv::vb::Error(kv::vb::kErrFileNotFound, "读不出图形文件 " + path_);
    eof_ = true;
  }
  return n > 0;
}

bool FileLines::Next(std::string_view& line) {
  std::size_t end;
  for (;;) {
    // Computed anew in every round because Fill may move the buffer. The search restarts at the
    // line's first byte, so ascii_ covers the whole line.
    const char* begin = buf_.data() + pos_;
    end = static_cast<std::size_t>(LineEnd(begin, buf_.data() + buf_.size(), ascii_) - buf_.data());
    if (end < buf_.size()) break;
    if (!Fill()) {
      // Bytes left without a line end still form a last line; only when none are left is the text
      // over.
      if (pos_ >= buf_.size()) return false;
      end = buf_.size();
      break;
    }
  }
  line = std::string_view(buf_).substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = end < buf_.size() ? end + 1 : end;
  return true;
}

GroupReader::GroupReader(std::string_view text) : own_(text) {}

bool GroupReader::ReadLine(std::string_view& out) {
  if (!src_->Next(out)) return false;
  if (line_ == 0 && out.substr(0, 3) == "\xEF\xBB\xBF") out.remove_prefix(3);  // a UTF-8 mark
  ++line_;
  return true;
}

void GroupReader::PushBack(const Group& g) {
  back_ = g;
  // g.raw may point into the source's buffer, which the next line read replaces, so back_ views a
  // copy of its own.
  backRaw_.assign(g.raw);
  back_.raw = backRaw_;
  pushed_ = true;
}

bool GroupReader::Next(Group& g) {
  if (pushed_) {
    pushed_ = false;
    g = back_;
    return true;
  }
  std::string_view codeLine;
  if (!ReadLine(codeLine)) return false;
  g.line = line_;
  std::int64_t code = 0;
  if (!ParseCode(codeLine, code) && !ParseInt(codeLine, code))
    Fail(line_, "expected a group code, found " + Shown(codeLine));
  // The value is clamped before it is narrowed to int; otherwise 4294967296 would turn into 0 and
  // pass as a known code.
  if (!IsKnownCode(static_cast<int>(std::max<std::int64_t>(-1, std::min<std::int64_t>(code, 100000)))))
    Fail(line_, "unknown group code " + std::to_string(code));
  g.code = static_cast<int>(code);
  if (!ReadLine(g.raw))
    Fail(line_, "the file ends after group code " + std::to_string(code) + " without its value");
  g.kind = KindOf(g.code);
  // Callers reuse one Group, so numbers of the previous group must not linger in fields this kind
  // does not set.
  g.d = 0;
  g.i = 0;
  g.h = 0;
  auto bad = [&](const char* need) {
    Fail(line_, "group " + std::to_string(g.code) + " needs " + need + ", found " + Shown(g.raw));
  };
  switch (g.kind) {
    case ValueKind::String:
      break;
    case ValueKind::Handle:
      // Old releases reuse some handle codes for names; such values just carry no handle.
      if (!ParseHandle(g.raw, g.h)) g.h = 0;
      break;
    case ValueKind::Double:
      if (!ParseDouble(g.raw, g.d)) bad("a number");
      if (std::fabs(g.d) > kLargestNumber) bad(("a number from -" + Largest() + " to " + Largest()).c_str());
      break;
    case ValueKind::Int16:
      if (!ParseInt(g.raw, g.i) || g.i < -32768 || g.i > 32767)
        bad("a whole number from -32768 to 32767");
      break;
    case ValueKind::Int32:
      // Colours and flags are sometimes written unsigned; keep their bits.
      if (!ParseInt(g.raw, g.i) || g.i < std::numeric_limits<std::int32_t>::min() ||
          g.i > std::numeric_limits<std::uint32_t>::max())
        bad("a 32-bit whole number");
      // 4294967295 becomes -1, the signed number with the same 32 bits.
      if (g.i > std::numeric_limits<std::int32_t>::max()) g.i -= (std::int64_t{1} << 32);
      break;
    case ValueKind::Int64:
      if (!ParseInt(g.raw, g.i)) bad("a whole number");
      break;
    case ValueKind::Bool:
      if (!ParseInt(g.raw, g.i) || g.i < -32768 || g.i > 32767)
        bad("0 or 1");
      g.i = g.i != 0;
      break;
  }
  return true;
}

}  // namespace kv::dxf
