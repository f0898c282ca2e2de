#include "platform/vb/Strings.h"

#include <algorithm>

#include "platform/vb/Error.h"
#include "platform/vb/Utf8.h"

namespace kv::vb {
namespace {

struct Decoded {
  std::vector<char32_t> cps;
  std::vector<size_t> offsets;  // byte offset of each character, plus the total size at the end
};

Decoded Decode(std::string_view s) {
  Decoded d;
  d.cps.reserve(s.size());
  d.offsets.reserve(s.size() + 1);
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    d.offsets.push_back(i);
    i += DecodeUtf8(s, i, cp);
    d.cps.push_back(cp);
  }
  d.offsets.push_back(s.size());
  return d;
}

char32_t Fold(char32_t c, CompareMethod m) {
  if (m == CompareMethod::Text && c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  return c;
}

std::vector<char32_t> Folded(std::string_view s, CompareMethod m) {
  auto cps = Decode(s).cps;
  for (auto& c : cps) c = Fold(c, m);
  return cps;
}

// Index (0-based) of the first match of `f` in `h` at or after `from`, or npos.
size_t Find(const std::vector<char32_t>& h, const std::vector<char32_t>& f, size_t from) {
  if (f.size() > h.size()) return std::string::npos;
  for (size_t i = from; i + f.size() <= h.size(); ++i)
    if (std::equal(f.begin(), f.end(), h.begin() + static_cast<std::ptrdiff_t>(i))) return i;
  return std::string::npos;
}

std::string_view Slice(std::string_view s, const Decoded& d, size_t from, size_t count) {
  const size_t n = d.cps.size();
  from = std::min(from, n);
  const size_t to = std::min(n, from + std::min(count, n));
  return s.substr(d.offsets[from], d.offsets[to] - d.offsets[from]);
}

void RequireNonNegative(int32_t v, const char* what) {
  if (v < 0) Raise(kErrInvalidCall, std::string(what) + " must not be negative");
}

void RequireStart(int32_t start) {
  if (start < 1) Raise(kErrInvalidCall, "the start position must be 1 or more");
}

}  // namespace

std::vector<char32_t> ToCodePoints(std::string_view s) { return Decode(s).cps; }

std::string FromCodePoints(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) AppendUtf8(out, c);
  return out;
}

int32_t Len(std::string_view s) {
  int32_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    char32_t cp;
    i += DecodeUtf8(s, i, cp);
  }
  return n;
}

std::string Left(std::string_view s, int32_t length) {
  RequireNonNegative(length, "the length");
  const auto d = Decode(s);
  return std::string(Slice(s, d, 0, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, int32_t length) {
  RequireNonNegative(length, "the length");
  const auto d = Decode(s);
  const size_t n = d.cps.size();
  const size_t k = std::min(n, static_cast<size_t>(length));
  return std::string(Slice(s, d, n - k, k));
}

std::string Mid(std::string_view s, int32_t start) {
  RequireStart(start);
  const auto d = Decode(s);
  return std::string(Slice(s, d, static_cast<size_t>(start - 1), d.cps.size()));
}

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  RequireStart(start);
  RequireNonNegative(length, "the length");
  const auto d = Decode(s);
  return std::string(Slice(s, d, static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

int32_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

int32_t InStr(int32_t start, std::string_view s, std::string_view find, CompareMethod compare) {
  RequireStart(start);
  const auto h = Folded(s, compare);
  if (h.empty()) return 0;
  if (static_cast<size_t>(start) > h.size() + 1) return 0;
  if (find.empty()) return start;
  const size_t at = Find(h, Folded(find, compare), static_cast<size_t>(start - 1));
  return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}

int32_t InStrRev(std::string_view s, std::string_view find, int32_t start, CompareMethod compare) {
  if (start == 0 || start < -1) Raise(kErrInvalidCall, "the start position must be 1 or more, or -1");
  const auto h = Folded(s, compare);
  const int32_t n = static_cast<int32_t>(h.size());
  if (start == -1) start = n;
  if (h.empty() || start > n) return 0;
  if (find.empty()) return start;
  const auto f = Folded(find, compare);
  const int32_t m = static_cast<int32_t>(f.size());
  for (int32_t p = start - m; p >= 0; --p)
    if (std::equal(f.begin(), f.end(), h.begin() + p)) return p + 1;
  return 0;
}

std::string LTrim(std::string_view s) {
  const size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  const size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, int32_t start,
                    int32_t count, CompareMethod compare) {
  RequireStart(start);
  if (count < -1) Raise(kErrInvalidCall, "the count must be -1 or more");
  const auto d = Decode(s);
  const size_t from = std::min(d.cps.size(), static_cast<size_t>(start - 1));
  const std::string_view rest = s.substr(d.offsets[from]);
  if (find.empty() || count == 0) return std::string(rest);
  const auto h = Folded(rest, compare);
  const auto f = Folded(find, compare);
  const auto rd = Decode(rest);
  std::string out;
  size_t pos = 0;
  int32_t done = 0;
  while (count == -1 || done < count) {
    const size_t at = Find(h, f, pos);
    if (at == std::string::npos) break;
    out += rest.substr(rd.offsets[pos], rd.offsets[at] - rd.offsets[pos]);
    out += with;
    pos = at + f.size();
    ++done;
  }
  out += rest.substr(rd.offsets[pos]);
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, int32_t limit,
                               CompareMethod compare) {
  if (limit < -1) Raise(kErrInvalidCall, "the limit must be -1 or more");
  std::vector<std::string> out;
  if (s.empty() || limit == 0) return out;
  if (delimiter.empty()) { out.emplace_back(s); return out; }
  const auto d = Decode(s);
  const auto h = Folded(s, compare);
  const auto f = Folded(delimiter, compare);
  size_t pos = 0;
  while (limit == -1 || static_cast<int32_t>(out.size()) < limit - 1) {
    const size_t at = Find(h, f, pos);
    if (at == std::string::npos) break;
    out.emplace_back(s.substr(d.offsets[pos], d.offsets[at] - d.offsets[pos]));
    pos = at + f.size();
  }
  out.emplace_back(s.substr(d.offsets[pos]));
  return out;
}

std::string Join(const std::vector<std::string>& items, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += delimiter;
    out += items[i];
  }
  return out;
}

int StrComp(std::string_view a, std::string_view b, CompareMethod compare) {
  const auto x = Folded(a, compare);
  const auto y = Folded(b, compare);
  if (x == y) return 0;
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1 : 1;
}

std::string Space(int32_t count) {
  RequireNonNegative(count, "the count");
  return std::string(static_cast<size_t>(count), ' ');
}

std::string String(int32_t count, std::string_view ch) {
  RequireNonNegative(count, "the count");
  if (ch.empty()) Raise(kErrInvalidCall, "String needs a character to repeat");
  char32_t cp;
  const size_t n = DecodeUtf8(ch, 0, cp);
  std::string out;
  out.reserve(n * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out += ch.substr(0, n);
  return out;
}

std::string String(int32_t count, char32_t ch) { return String(count, ChrW(static_cast<int32_t>(ch))); }

std::string StrReverse(std::string_view s) {
  const auto d = Decode(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = d.cps.size(); i-- > 0;) out += s.substr(d.offsets[i], d.offsets[i + 1] - d.offsets[i]);
  return out;
}

int32_t AscW(std::string_view s) {
  if (s.empty()) Raise(kErrInvalidCall, "Asc of an empty text");
  char32_t cp;
  DecodeUtf8(s, 0, cp);
  if (cp >= kStrayByteBase) return static_cast<int32_t>(cp - kStrayByteBase);
  return static_cast<int32_t>(cp);
}

int32_t Asc(std::string_view s) { return AscW(s); }

std::string ChrW(int32_t code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    Raise(kErrInvalidCall, "no character has the code " + std::to_string(code));
  std::string out;
  AppendUtf8(out, static_cast<char32_t>(code));
  return out;
}

std::string Chr(int32_t code) { return ChrW(code); }

namespace {

// Matches one bracket list starting after '['; returns the index after ']' or npos.
size_t MatchList(const std::vector<char32_t>& p, size_t i, char32_t c, bool& matched) {
  bool negate = false;
  if (i < p.size() && p[i] == '!') { negate = true; ++i; }
  bool any = false;
  bool first = true;
  while (i < p.size() && (p[i] != ']' || first)) {
    first = false;
    char32_t lo = p[i], hi = p[i];
    if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
      hi = p[i + 2];
      i += 3;
    } else {
      ++i;
    }
    if (lo > hi) Raise(kErrInvalidPattern, "a range in [ ] runs backwards");
    if (c >= lo && c <= hi) any = true;
  }
  if (i >= p.size()) return std::string::npos;
  matched = any != negate;
  return i + 1;
}

void CheckPattern(const std::vector<char32_t>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '[') continue;
    bool ignored;
    const size_t end = MatchList(p, i + 1, 0, ignored);
    if (end == std::string::npos) Raise(kErrInvalidPattern, "a \"[\" has no closing \"]\"");
    i = end - 1;
  }
}

bool LikeAt(const std::vector<char32_t>& t, size_t ti, const std::vector<char32_t>& p, size_t pi) {
  while (pi < p.size()) {
    const char32_t pc = p[pi];
    if (pc == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = ti; k <= t.size(); ++k)
        if (LikeAt(t, k, p, pi)) return true;
      return false;
    }
    if (ti >= t.size()) return false;
    const char32_t tc = t[ti];
    if (pc == '?') {
      ++pi;
    } else if (pc == '#') {
      if (tc < '0' || tc > '9') return false;
      ++pi;
    } else if (pc == '[') {
      bool matched = false;
      pi = MatchList(p, pi + 1, tc, matched);
      if (!matched) return false;
    } else {
      if (pc != tc) return false;
      ++pi;
    }
    ++ti;
  }
  return ti == t.size();
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern) {
  const auto p = ToCodePoints(pattern);
  CheckPattern(p);
  return LikeAt(ToCodePoints(text), 0, p, 0);
}

}  // namespace kv::vb
