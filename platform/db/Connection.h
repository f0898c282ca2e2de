#pragma once
// An ADO-shaped connection to one of the two homes of the shared tables: the local SQLite
// file or the PostgreSQL catalogue. Every value goes in as a bound parameter.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

namespace kv::db {

// ADO's adStateClosed / adStateOpen.
enum ObjectState : int { kStateClosed = 0, kStateOpen = 1 };

// How many prepared statements one connection keeps (least recently used go first).
inline constexpr std::size_t kPreparedStatementBound = 32;

enum class ColumnKind { Text, Real, Integer, Other };
struct ColumnInfo {
  std::string name;
  ColumnKind kind = ColumnKind::Other;
};

class Recordset;
struct ConnectionTarget;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens from a connection string (see ConnectionString.h). A missing local file raises 53
  // and is never created; a refused login or an unreachable server raises 440 with what
  // failed and how to mend it. No message holds the password or the connection string.
  void Open(std::string_view connectionString);
  // The same from a target already read (ParseTarget), for a caller that sets what a
  // connection string cannot say, such as the TLS mode.
  void Open(ConnectionTarget target);
  // Opens an existing local database file (53 when it is missing).
  void OpenLocalFile(const std::filesystem::path& path);
  // Creates a new, empty local database file and opens it; an existing file raises 58.
  void CreateLocalFile(const std::filesystem::path& path);
  void Close();  // rolls back an open transaction
  int State() const;
  bool IsOpen() const { return State() == kStateOpen; }

  kv::db::Engine Engine() const;
  Dialect SqlDialect() const { return Dialect(Engine()); }
  // Where the connection points, for messages: the file, or host:port/database.
  const std::string& Description() const;

  // Runs one statement with '?' placeholders; returns the number of rows affected.
  template <class... A>
  long long Execute(std::string_view sql, A&&... params) {
    return ExecuteParams(sql, MakeParams(std::forward<A>(params)...));
  }
  long long ExecuteParams(std::string_view sql, const Params& params);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;

  // `text` as an SQL string literal, quoted by the engine's own rules (libpq's
  // PQescapeLiteral on the open connection), for the few statements that cannot take a
  // parameter (CREATE TABLESPACE ... LOCATION). Identifiers go through Dialect::Quote.
  // A text with a zero byte, or one the server's encoding cannot read, raises 5.
  std::string QuoteLiteral(std::string_view text);

  // Columns of a table in table order; an unknown table raises 440.
  std::vector<std::string> ColumnNames(std::string_view table);
  std::vector<ColumnInfo> Columns(std::string_view table);
  bool TableExists(std::string_view table);

  // Reads and row changes stay prepared for reuse, up to a bound, per connection; a statement
  // of any other kind (DDL, SET, PRAGMA) and Close drop them all.
  std::size_t PreparedStatementCount() const;

  struct Impl;

 private:
  friend class Recordset;
  Impl& Live(const char* what);
  std::unique_ptr<Impl> impl_;
};

// Rolls the transaction back unless Commit() was called, so a failing statement anywhere
// inside leaves the stored data as it was.
class Transaction {
 public:
  explicit Transaction(Connection& cn) : cn_(cn) { cn_.BeginTrans(); }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& cn_;
  bool done_ = false;
};

}  // namespace kv::db
