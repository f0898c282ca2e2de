#pragma once
// The server catalogue "Kv信息库" of the test server (KV_PG_*), as the commands reach it
// through KvCAD.SetCn: filled anew with the shipped schema and seed for one test at a time.
// The tables live in the schema named after the test login, which a server connection of
// that login finds first ("$user" in the search path), so the catalogue's other schemas stay
// as they are. Test processes run in parallel: an advisory lock held from construction to
// destruction lets one test at a time use the catalogue.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "data/setup/DbSetup.h"
#include "platform/db/Connection.h"

namespace kvtest {

class ServerCatalogue {
 public:
  // The test server's login and address, when KV_PG_HOST and KV_PG_USER are set.
  struct Login {
    std::string host, port, user, password;
    // "host:port", as the "SQLServer服务器IP地址" setting holds it.
    std::string Server() const { return host + ":" + port; }
  };
  static std::optional<Login> FromEnvironment() {
    auto env = [](const char* name) -> std::optional<std::string> {
      const char* v = std::getenv(name);
      if (!v || !*v) return std::nullopt;
      return std::string(v);
    };
    const auto host = env("KV_PG_HOST"), user = env("KV_PG_USER");
    if (!host || !user) return std::nullopt;
    return Login{*host, env("KV_PG_PORT").value_or("5432"), *user, env("KV_PG_PASSWORD").value_or("")};
  }

  // Connects, waits for the catalogue, and reloads it from `dataDir` (KvCAD.SQL and seed/).
  ServerCatalogue(const Login& login, const std::filesystem::path& dataDir) : login_(login) {
    cn_.Open("Provider=SQLOLEDB.1;Password=" + Quote(login.password) +
             ";Persist Security Info=True;User ID=" + Quote(login.user) +
             ";Initial Catalog=Kv信息库;Data Source=" + login.host + "," + login.port);
    cn_.Execute("SELECT pg_advisory_lock(hashtext('KvCAD test catalogue'))");
    const std::string schema = "\"" + Doubled(login.user, '"') + "\"";
    cn_.Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    cn_.Execute("CREATE SCHEMA " + schema);
    cn_.Execute("SET search_path TO " + schema);
    kv::dbsetup::CreateSchema(cn_, dataDir / "KvCAD.SQL");
    kv::dbsetup::LoadSeed(cn_, dataDir / "seed");
  }
  ~ServerCatalogue() {
    try {
      cn_.Execute("SELECT pg_advisory_unlock(hashtext('KvCAD test catalogue'))");
      cn_.Close();
    } catch (...) {
      // the lock goes with the session
    }
  }
  ServerCatalogue(const ServerCatalogue&) = delete;
  ServerCatalogue& operator=(const ServerCatalogue&) = delete;

  // A connection to the loaded tables, for a test's own changes.
  kv::db::Connection& Connection() { return cn_; }
  const Login& Of() const { return login_; }

 private:
  static std::string Doubled(const std::string& v, char quote) {
    std::string out;
    for (char c : v) {
      if (c == quote) out += quote;
      out += c;
    }
    return out;
  }
  static std::string Quote(const std::string& v) { return "'" + Doubled(v, '\'') + "'"; }

  Login login_;
  kv::db::Connection cn_;
};

}  // namespace kvtest
