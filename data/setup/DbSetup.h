#pragma once
// Creating the shared tables and filling the reference tables from the seed files, the
// same way for the local SQLite file and for the PostgreSQL catalogue.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace kv::dbsetup {

struct TableLoad {
  std::string table;
  std::string file;
  long rows = 0;
  bool skipped = false;  // the table already held rows, so it was left as it was
};
using SeedReport = std::vector<TableLoad>;

// Runs the schema script (the lines of the connection's engine) in one transaction.
// Tables that exist already are kept, so running it again changes nothing.
void CreateSchema(db::Connection& cn, const std::filesystem::path& script);

// Inserts every <table>.csv of `seedDir` in one transaction, in the order the file ORDER
// lists (then the rest by name), "序" numbering the rows in file order. A table that already
// holds rows is skipped, so a second run adds nothing. An unknown table or column, a
// malformed line or a value its column cannot hold raises 5 naming file, line and column,
// and nothing of the seed is kept.
SeedReport LoadSeed(db::Connection& cn, const std::filesystem::path& seedDir);

// The same two steps inside a transaction the caller holds, so a caller can put more into
// the one transaction and commit or roll back all of it. Without an open transaction they
// raise 5 and change nothing.
void CreateSchemaInTransaction(db::Connection& cn, const std::filesystem::path& script);
SeedReport LoadSeedInTransaction(db::Connection& cn, const std::filesystem::path& seedDir);

// The local database at `file` from `dataDir`/KvCAD.SQL and `dataDir`/seed. A new file is
// built under a temporary name and renamed when complete, so a failure leaves no file; an
// existing file gets the missing tables and the rows of empty tables only.
SeedReport CreateLocalDatabase(const std::filesystem::path& file,
                               const std::filesystem::path& dataDir);

}  // namespace kv::dbsetup
