// Size-row lookups through kv::db (Connection/Recordset with '?' parameters) against a raw
// statement of the same engine prepared once (sqlite3 C API; libpq PQprepare/PQexecPrepared),
// and the time to create and seed the local database from nothing.
//
// Every lookup fetches the GB5782_5783 rows of one (kind, d), cycling through all of them, and
// copies the values out into plain C++ values, so both sides do the work a command does.
// PostgreSQL cases read KV_PG_HOST/KV_PG_PORT/KV_PG_USER/KV_PG_PASSWORD/KV_PG_DB and report
// an error (skip) when KV_PG_HOST is not set. bench/db/overhead.py prints ours/raw per engine.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/setup/DbSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Error.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLookup =
    R"(SELECT "L", "b", "k", "s", "dj" FROM "GB5782_5783" WHERE "d" = ? AND "kind" = ? ORDER BY "序")";
constexpr const char* kLookupPg =
    R"(SELECT "L", "b", "k", "s", "dj" FROM "GB5782_5783" WHERE "d" = $1 AND "kind" = $2 ORDER BY "序")";
constexpr const char* kKeys = R"(SELECT "kind", "d" FROM "GB5782_5783" ORDER BY "序")";

struct SizeRow {
  std::string L;
  double b = 0, k = 0, s = 0, dj = 0;
  bool operator==(const SizeRow&) const = default;
};
using Rows = std::vector<SizeRow>;

struct Key {
  double d = 0;
  std::string kind;
  std::string dText;  // d as libpq text parameter
};

fs::path DataDir() {
  const char* env = std::getenv("KVCAD_SOURCE_DIR");
  return fs::path(env && *env ? env : KVCAD_SOURCE_DIR) / "data";
}

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string ShortestText(double x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::vector<Key> ReadKeys(kv::db::Connection& cn) {
  std::vector<Key> keys;
  kv::db::Recordset rs;
  rs.Open(kKeys, cn);
  for (; !rs.Eof(); rs.MoveNext()) {
    Key k;
    k.kind = rs.Fields("kind").Text();
    k.d = rs.Fields("d").Double();
    k.dText = ShortestText(k.d);
    keys.push_back(std::move(k));
  }
  return keys;
}

// ---- the two sides of each engine

Rows OursLookup(kv::db::Connection& cn, const Key& key) {
  Rows out;
  kv::db::Recordset rs;
  rs.Open(kLookup, cn, key.d, key.kind);
  for (; !rs.Eof(); rs.MoveNext()) {
    out.push_back({rs.Fields("L").Text(), rs.Fields("b").Double(), rs.Fields("k").Double(),
                   rs.Fields("s").Double(), rs.Fields("dj").Double()});
  }
  return out;
}

class RawSqlite {
 public:
  explicit RawSqlite(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kLookup, -1, &st_, nullptr) != SQLITE_OK)
      error_ = sqlite3_errmsg(db_);
  }
  ~RawSqlite() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  RawSqlite(const RawSqlite&) = delete;
  RawSqlite& operator=(const RawSqlite&) = delete;
  const std::string& error() const { return error_; }

  Rows Lookup(const Key& key) {
    Rows out;
    sqlite3_reset(st_);
    sqlite3_bind_double(st_, 1, key.d);
    sqlite3_bind_text(st_, 2, key.kind.data(), static_cast<int>(key.kind.size()), SQLITE_STATIC);
    while (sqlite3_step(st_) == SQLITE_ROW) {
      const auto* l = reinterpret_cast<const char*>(sqlite3_column_text(st_, 0));
      out.push_back({l ? std::string(l, sqlite3_column_bytes(st_, 0)) : std::string(),
                     sqlite3_column_double(st_, 1), sqlite3_column_double(st_, 2),
                     sqlite3_column_double(st_, 3), sqlite3_column_double(st_, 4)});
    }
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::string error_;
};

class RawPg {
 public:
  RawPg() {
    const std::string host = Env("KV_PG_HOST", ""), port = Env("KV_PG_PORT", "5432"),
                      user = Env("KV_PG_USER", "kvtest"), pw = Env("KV_PG_PASSWORD", ""),
                      db = Env("KV_PG_DB", "kvtest");
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* vals[] = {host.c_str(), port.c_str(), user.c_str(), pw.c_str(), db.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
      error_ = PQerrorMessage(conn_);
      return;
    }
    PGresult* r = PQprepare(conn_, "kv_bench_lookup", kLookupPg, 2, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) error_ = PQerrorMessage(conn_);
    PQclear(r);
  }
  ~RawPg() { PQfinish(conn_); }
  RawPg(const RawPg&) = delete;
  RawPg& operator=(const RawPg&) = delete;
  const std::string& error() const { return error_; }

  Rows Lookup(const Key& key) {
    Rows out;
    const char* values[] = {key.dText.c_str(), key.kind.c_str()};
    PGresult* r = PQexecPrepared(conn_, "kv_bench_lookup", 2, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      const int n = PQntuples(r);
      auto num = [&](int row, int col) { return std::strtod(PQgetvalue(r, row, col), nullptr); };
      for (int i = 0; i < n; ++i)
        out.push_back({std::string(PQgetvalue(r, i, 0), PQgetlength(r, i, 0)), num(i, 1),
                       num(i, 2), num(i, 3), num(i, 4)});
    }
    PQclear(r);
    return out;
  }

 private:
  PGconn* conn_ = nullptr;
  std::string error_;
};

// ---- the databases, built once per run

std::string ErrorText(const std::exception& e) {
  if (auto* vb = dynamic_cast<const kv::vb::Error*>(&e))
    return "error " + std::to_string(vb->Number()) + ": " + vb->Description();
  return e.what();
}

struct LocalDb {
  fs::path dir;
  fs::path file;
  std::vector<Key> keys;
  std::string error;

  LocalDb() {
    std::string tmpl = (fs::temp_directory_path() / "kvdbbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      error = "cannot create a temporary folder";
      return;
    }
    dir = tmpl;
    file = dir / "KvCAD.db";
    try {
      kv::dbsetup::CreateLocalDatabase(file, DataDir());
      kv::db::Connection cn;
      cn.OpenLocalFile(file);
      keys = ReadKeys(cn);
    } catch (const std::exception& e) {
      error = ErrorText(e);
    }
    if (error.empty() && keys.empty()) error = "GB5782_5783 holds no rows";
  }
  ~LocalDb() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

LocalDb& Local() {
  static LocalDb db;
  return db;
}

std::optional<std::string> PgConnectionString() {
  const std::string host = Env("KV_PG_HOST", "");
  if (host.empty()) return std::nullopt;
  auto quote = [](const std::string& v) {
    std::string out = "'";
    for (char c : v) {
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  };
  return "Provider=SQLOLEDB.1;Password=" + quote(Env("KV_PG_PASSWORD", "")) +
         ";User ID=" + quote(Env("KV_PG_USER", "kvtest")) +
         ";Initial Catalog=" + quote(Env("KV_PG_DB", "kvtest")) + ";Data Source=" + host + "," +
         Env("KV_PG_PORT", "5432");
}

struct ServerDb {
  std::vector<Key> keys;
  std::string error;

  ServerDb() {
    const auto cs = PgConnectionString();
    if (!cs) {
      error = "no PostgreSQL server (KV_PG_HOST is not set)";
      return;
    }
    try {
      // Both calls leave existing tables and filled tables as they are.
      kv::db::Connection cn;
      cn.Open(*cs);
      kv::dbsetup::CreateSchema(cn, DataDir() / "KvCAD.SQL");
      kv::dbsetup::LoadSeed(cn, DataDir() / "seed");
      keys = ReadKeys(cn);
    } catch (const std::exception& e) {
      error = ErrorText(e);
    }
    if (error.empty() && keys.empty()) error = "GB5782_5783 holds no rows";
  }
};

ServerDb& Server() {
  static ServerDb db;
  return db;
}

// A benchmark that returns numbers for wrong answers is worse than none: both sides must read
// the same rows for every key before either is timed.
template <class Raw>
std::string CompareSides(kv::db::Connection& cn, Raw& raw, const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    const Rows a = OursLookup(cn, k), b = raw.Lookup(k);
    if (a.empty()) return "no row for " + k.kind + " d=" + k.dText;
    if (a != b) return "ours and raw differ for " + k.kind + " d=" + k.dText;
  }
  return {};
}

template <class Lookup>
void RunLookups(benchmark::State& state, const std::vector<Key>& keys, Lookup&& lookup) {
  size_t i = 0, rows = 0;
  for (auto _ : state) {
    Rows r = lookup(keys[i]);
    rows += r.size();
    benchmark::DoNotOptimize(r);
    if (++i == keys.size()) i = 0;
  }
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
  state.counters["rows/lookup"] =
      state.iterations() ? static_cast<double>(rows) / static_cast<double>(state.iterations()) : 0;
}

// ---- SQLite

void BM_SQLite_Ours(benchmark::State& state) {
  LocalDb& db = Local();
  if (!db.error.empty()) return state.SkipWithError(db.error.c_str());
  kv::db::Connection cn;
  try {
    cn.OpenLocalFile(db.file);
  } catch (const std::exception& e) {
    return state.SkipWithError(ErrorText(e).c_str());
  }
  RunLookups(state, db.keys, [&](const Key& k) { return OursLookup(cn, k); });
}

void BM_SQLite_Raw(benchmark::State& state) {
  LocalDb& db = Local();
  if (!db.error.empty()) return state.SkipWithError(db.error.c_str());
  RawSqlite raw(db.file);
  if (!raw.error().empty()) return state.SkipWithError(raw.error().c_str());
  try {
    kv::db::Connection cn;
    cn.OpenLocalFile(db.file);
    const std::string diff = CompareSides(cn, raw, db.keys);
    if (!diff.empty()) return state.SkipWithError(diff.c_str());
  } catch (const std::exception& e) {
    return state.SkipWithError(ErrorText(e).c_str());
  }
  RunLookups(state, db.keys, [&](const Key& k) { return raw.Lookup(k); });
}

// ---- PostgreSQL

void BM_PostgreSQL_Ours(benchmark::State& state) {
  ServerDb& db = Server();
  if (!db.error.empty()) return state.SkipWithError(db.error.c_str());
  kv::db::Connection cn;
  try {
    cn.Open(*PgConnectionString());
  } catch (const std::exception& e) {
    return state.SkipWithError(ErrorText(e).c_str());
  }
  RunLookups(state, db.keys, [&](const Key& k) { return OursLookup(cn, k); });
}

void BM_PostgreSQL_Raw(benchmark::State& state) {
  ServerDb& db = Server();
  if (!db.error.empty()) return state.SkipWithError(db.error.c_str());
  RawPg raw;
  if (!raw.error().empty()) return state.SkipWithError(raw.error().c_str());
  try {
    kv::db::Connection cn;
    cn.Open(*PgConnectionString());
    const std::string diff = CompareSides(cn, raw, db.keys);
    if (!diff.empty()) return state.SkipWithError(diff.c_str());
  } catch (const std::exception& e) {
    return state.SkipWithError(ErrorText(e).c_str());
  }
  RunLookups(state, db.keys, [&](const Key& k) { return raw.Lookup(k); });
}

// ---- creating and seeding the local database from nothing

void BM_CreateLocalDatabase(benchmark::State& state) {
  LocalDb& db = Local();
  if (!db.error.empty()) return state.SkipWithError(db.error.c_str());
  const fs::path file = db.dir / "fresh.db";
  long tables = 0, rows = 0;
  for (auto _ : state) {
    kv::dbsetup::SeedReport report;
    try {
      report = kv::dbsetup::CreateLocalDatabase(file, DataDir());
    } catch (const std::exception& e) {
      state.SkipWithError(ErrorText(e).c_str());
      break;
    }
    state.PauseTiming();
    tables = static_cast<long>(report.size());
    rows = 0;
    for (const auto& t : report) rows += t.rows;
    std::error_code ec;
    fs::remove(file, ec);
    state.ResumeTiming();
  }
  state.counters["tables"] = static_cast<double>(tables);
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_SQLite_Ours);
BENCHMARK(BM_SQLite_Raw);
BENCHMARK(BM_PostgreSQL_Ours)->UseRealTime();
BENCHMARK(BM_PostgreSQL_Raw)->UseRealTime();
BENCHMARK(BM_CreateLocalDatabase)->Unit(benchmark::kMillisecond);
