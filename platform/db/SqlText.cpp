#include "platform/db/SqlText.h"

#include <cctype>

#include "platform/vb/Error.h"

namespace kv::db {
namespace {

// Length of a PostgreSQL dollar-quote tag ("$$" or "$tag$") starting at i, or 0.
size_t DollarTag(std::string_view s, size_t i) {
  if (s[i] != '$') return 0;
  size_t j = i + 1;
  while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
  if (j < s.size() && s[j] == '$') {
    if (j > i + 1 && std::isdigit(static_cast<unsigned char>(s[i + 1]))) return 0;  // $1
    return j - i + 1;
  }
  return 0;
}

// Walks the text; calls out(piece, isCode) for runs of code and of quoted/comment text.
template <class Fn>
void Scan(std::string_view s, Fn&& fn) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    size_t end = i;
    int kind = 0;  // 0 code char, 1 quoted, 2 comment
    if (c == '\'' || c == '"') {
      end = i + 1;
      while (end < n) {
        if (s[end] == c) {
          if (end + 1 < n && s[end + 1] == c) { end += 2; continue; }
          ++end;
          break;
        }
        ++end;
      }
      kind = 1;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      end = s.find('\n', i);
      end = end == std::string_view::npos ? n : end;
      kind = 2;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      end = s.find("*/", i + 2);
      end = end == std::string_view::npos ? n : end + 2;
      kind = 2;
    } else if (size_t tag = DollarTag(s, i)) {
      const std::string_view t = s.substr(i, tag);
      end = s.find(t, i + tag);
      end = end == std::string_view::npos ? n : end + tag;
      kind = 1;
    } else {
      end = i + 1;
    }
    fn(s.substr(i, end - i), kind);
    i = end;
  }
}

}  // namespace

TranslatedSql TranslatePlaceholders(std::string_view sql) {
  TranslatedSql out;
  out.text.reserve(sql.size() + 16);
  Scan(sql, [&](std::string_view piece, int kind) {
    if (kind == 0 && piece == "?") {
      out.text += ":p" + std::to_string(++out.parameters);
    } else {
      out.text += piece;
    }
  });
  return out;
}

std::vector<std::string> SplitStatements(std::string_view script) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    size_t b = 0, e = cur.size();
    while (b < e && std::isspace(static_cast<unsigned char>(cur[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(cur[e - 1]))) --e;
    if (e > b) out.push_back(cur.substr(b, e - b));
    cur.clear();
  };
  Scan(script, [&](std::string_view piece, int kind) {
    if (kind == 2) {
      cur += ' ';
    } else if (kind == 0 && piece == ";") {
      flush();
    } else {
      cur += piece;
    }
  });
  flush();
  return out;
}

std::string SelectSections(std::string_view script, Engine engine) {
  std::string out;
  enum { Both, Sqlite, Postgres } section = Both;
  size_t pos = 0;
  int line = 0;
  while (pos <= script.size()) {
    size_t nl = script.find('\n', pos);
    if (nl == std::string_view::npos) nl = script.size();
    std::string_view l = script.substr(pos, nl - pos);
    ++line;
    size_t b = 0;
    while (b < l.size() && std::isspace(static_cast<unsigned char>(l[b]))) ++b;
    std::string_view t = l.substr(b);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    bool marker = true;
    if (t == "-- @sqlite") {
      section = Sqlite;
    } else if (t == "-- @postgresql") {
      section = Postgres;
    } else if (t == "-- @end") {
      if (section == Both)
        throw vb::Error(vb::kErrInvalidCall,
                        "脚本第 " + std::to_string(line) + " 行：“-- @end”之前没有引擎段");
      section = Both;
    } else {
      marker = false;
    }
    const bool keep = !marker && (section == Both ||
                                  (section == Sqlite && engine == Engine::SQLite) ||
                                  (section == Postgres && engine == Engine::PostgreSQL));
    // Dropped lines stay as empty lines, so line numbers in engine errors still match.
    if (keep) out += l;
    if (nl < script.size()) out += '\n';
    pos = nl + 1;
  }
  if (section != Both)
    throw vb::Error(vb::kErrInvalidCall, "脚本结尾缺少“-- @end”");
  return out;
}

}  // namespace kv::db
