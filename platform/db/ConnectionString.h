#pragma once
// Connection strings in the OLE DB syntax the system builds (`KvCAD.SetCn`), read into the
// target of one of our two engines.
#include <map>
#include <string>
#include <string_view>

#include "platform/db/Dialect.h"

namespace kv::db {

// key=value pairs separated by ';'. Keys are compared without regard to case and blanks
// around them; a value may be quoted with ' or " (the quote doubled inside), so a value can
// hold ';', '=' and quotes. A repeated key: the last one wins. Malformed text raises 5,
// without echoing any value (a password may be part of it).
std::map<std::string, std::string> ParseConnectionString(std::string_view text);

struct ConnectionTarget {
  Engine engine = Engine::SQLite;
  std::string path;      // SQLite: the database file
  std::string host;      // PostgreSQL
  int port = 5432;
  std::string database;
  std::string user;
  std::string password;  // only while opening; never stored on a connection
  // "Connect Timeout" and "Command Timeout" in seconds; 0 (or absent) takes the layer's
  // finite defaults, because a shared server must never make a command wait for ever.
  int connectTimeoutSeconds = 0;
  int commandTimeoutSeconds = 0;
  // libpq's sslmode ("prefer", "require", "verify-full", ...); empty leaves it to libpq
  // (PGSSLMODE, else prefer), as connection strings always have.
  std::string sslMode;
};

// The Jet provider ("Microsoft.Jet.OLEDB.4.0") names the local file in `Data Source`:
// backslashes become '/', and a ".mdb" file is looked for as ".db" beside it. The SQL
// Server provider ("SQLOLEDB", "SQLOLEDB.1") names host[,port] or host[:port], the
// `Initial Catalog`, `User ID`, `Password` and optionally the two time-outs (whole seconds,
// else 5). Anything else raises 5.
ConnectionTarget ParseTarget(std::string_view connectionString);

// A libpq connect string for the target, every value quoted as libpq wants.
std::string LibpqConnectString(const ConnectionTarget& target, int connectTimeoutSeconds);

// Whether a server address names this machine: a loopback address (127.0.0.0/8, ::1, also
// IPv4-mapped), "localhost", or a socket folder (an absolute path).
bool IsLocalServer(std::string_view host);
// The TLS mode for an administrator's connection to `host`: PGSSLMODE when it is set (so
// verify-full can be asked for), else "prefer" on this machine and "require" elsewhere.
std::string TlsModeFor(std::string_view host);

}  // namespace kv::db
