#include "platform/db/ConnectionString.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/vb/Error.h"

namespace kv::db {
namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

[[noreturn]] void Bad(const std::string& what) {
  throw vb::Error(vb::kErrInvalidCall, "连接字符串有误：" + what);
}

std::string Get(const std::map<std::string, std::string>& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  port = std::stoi(text);
  return port > 0 && port <= 65535;
}

void SplitHostPort(const std::string& source, ConnectionTarget& t) {
  std::string host = source;
  std::string port;
  if (!host.empty() && host.front() == '[') {  // [IPv6]:port
    const auto close = host.find(']');
    if (close == std::string::npos) Bad("Data Source 的地址不完整");
    std::string rest = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!rest.empty()) {
      if (rest[0] != ':' && rest[0] != ',') Bad("Data Source 的端口无效");
      port = Trim(rest.substr(1));
    }
  } else if (auto comma = host.find(','); comma != std::string::npos) {
    port = Trim(host.substr(comma + 1));
    host = Trim(host.substr(0, comma));
  } else if (std::count(host.begin(), host.end(), ':') == 1) {
    const auto colon = host.find(':');
    port = Trim(host.substr(colon + 1));
    host = Trim(host.substr(0, colon));
  }
  if (host.empty()) Bad("Data Source 中缺少服务器地址");
  if (!port.empty() && !ParsePort(port, t.port)) Bad("Data Source 的端口无效");
  t.host = host;
}

std::string LibpqQuote(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

std::map<std::string, std::string> ParseConnectionString(std::string_view text) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // key
    const size_t eq = text.find('=', i);
    const size_t semi = text.find(';', i);
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      const std::string rest = Trim(text.substr(i, semi == std::string_view::npos ? n - i : semi - i));
      if (!rest.empty()) Bad("第 " + std::to_string(out.size() + 1) + " 项缺少“=”");
      if (semi == std::string_view::npos) break;
      i = semi + 1;
      continue;
    }
    const std::string key = Lower(Trim(text.substr(i, eq - i)));
    if (key.empty()) Bad("有一项缺少名称");
    i = eq + 1;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string value;
    if (i < n && (text[i] == '\'' || text[i] == '"')) {
      const char q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) Bad("“" + key + "”的值缺少结束引号");
      while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i < n && text[i] != ';') Bad("“" + key + "”的值在引号之后还有多余的字符");
      if (i < n) ++i;
    } else {
      const size_t end = text.find(';', i);
      value = Trim(text.substr(i, end == std::string_view::npos ? n - i : end - i));
      i = end == std::string_view::npos ? n : end + 1;
    }
    out[key] = value;
  }
  return out;
}

namespace {
int Seconds(const std::map<std::string, std::string>& m, const std::string& key) {
  const std::string text = Trim(Get(m, key.c_str()));
  if (text.empty()) return 0;
  if (text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Bad("“" + key + "”应为秒数（0 到 999999 的整数）");
  return std::stoi(text);
}
}  // namespace

ConnectionTarget ParseTarget(std::string_view connectionString) {
  const auto m = ParseConnectionString(connectionString);
  const std::string provider = Lower(Get(m, "provider"));
  ConnectionTarget t;
  if (provider.rfind("microsoft.jet.oledb", 0) == 0 || provider.rfind("microsoft.ace.oledb", 0) == 0) {
    t.engine = Engine::SQLite;
    std::string path = Get(m, "data source");
    if (path.empty()) Bad("缺少 Data Source（本地数据库文件）");
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() > 4 && Lower(path.substr(path.size() - 4)) == ".mdb")
      path = path.substr(0, path.size() - 4) + ".db";
    t.path = path;
    return t;  // the Jet database password has no meaning for SQLite
  }
  if (provider == "sqloledb" || provider.rfind("sqloledb.", 0) == 0) {
    t.engine = Engine::PostgreSQL;
    const std::string source = Get(m, "data source");
    if (source.empty()) Bad("缺少 Data Source（数据库服务器地址）");
    SplitHostPort(source, t);
    t.database = Get(m, "initial catalog");
    if (t.database.empty()) Bad("缺少 Initial Catalog（数据库名）");
    t.user = Get(m, "user id");
    t.password = Get(m, "password");
    t.connectTimeoutSeconds = Seconds(m, "connect timeout");
    t.commandTimeoutSeconds = Seconds(m, "command timeout");
    return t;
  }
  if (provider.empty()) Bad("缺少 Provider");
  Bad("不支持的 Provider“" + Get(m, "provider") + "”");
}

std::string LibpqConnectString(const ConnectionTarget& t, int connectTimeoutSeconds) {
  std::string s = "host=" + LibpqQuote(t.host) + " port=" + std::to_string(t.port) +
                  " dbname=" + LibpqQuote(t.database);
  if (!t.user.empty()) s += " user=" + LibpqQuote(t.user);
  if (!t.password.empty()) s += " password=" + LibpqQuote(t.password);
  s += " connect_timeout=" + std::to_string(connectTimeoutSeconds);
  if (!t.sslMode.empty()) s += " sslmode=" + LibpqQuote(t.sslMode);
  s += " client_encoding='UTF8' application_name='KvCAD'";
  return s;
}

bool IsLocalServer(std::string_view host) {
  const std::string h = Trim(host);
  if (h.empty()) return false;
  if (h.front() == '/') return true;  // libpq reads an absolute path as the socket folder
  if (Lower(h) == "localhost") return true;
  in_addr v4{};
  if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

std::string TlsModeFor(std::string_view host) {
  if (const char* env = std::getenv("PGSSLMODE"); env && *env) return env;
  return IsLocalServer(host) ? "prefer" : "require";
}

}  // namespace kv::db
