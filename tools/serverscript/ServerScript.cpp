// The files the server set-up program reads from its Support folder.
//
//   kv_server_script --data DATA_DIR --out SUPPORT_DIR
//
// SUPPORT_DIR/KvCAD.SQL holds the common and the PostgreSQL lines of DATA_DIR/KvCAD.SQL, one
// statement per batch, each followed by a line "GO"; SUPPORT_DIR/seed holds the seed files
// (*.csv and ORDER) as they are, and nothing else, so a seed file removed from the data
// folder does not linger. The server catalogue thus always gets the tables and rows the
// local database gets.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/db/SqlText.h"
#include "platform/os/Files.h"
#include "platform/vb/Error.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kHeader =
    "-- The tables of the server catalogue \"Kv信息库\", generated at build time from the\n"
    "-- schema both homes share (its PostgreSQL lines). SrvPrep runs it batch by batch: a line\n"
    "-- that reads GO ends a batch. Every statement keeps its IF NOT EXISTS form.\n";

bool IsSeedFile(const fs::path& p) { return p.extension() == ".csv" || p.filename() == "ORDER"; }

void Generate(const fs::path& data, const fs::path& out) {
  const std::string schema = kv::os::ReadFile(data / "KvCAD.SQL");
  const auto statements =
      kv::db::SplitStatements(kv::db::SelectSections(schema, kv::db::Engine::PostgreSQL));
  if (statements.empty()) throw kv::vb::Error(kv::vb::kErrInvalidCall, "no statement in KvCAD.SQL");
  std::string script = kHeader;
  for (const auto& s : statements) {
    // A line of its own that reads GO would split the statement; the schema has none.
    for (size_t p = 0; p <= s.size();) {
      const size_t nl = std::min(s.find('\n', p), s.size());
      std::string line = s.substr(p, nl - p);
      line.erase(0, line.find_first_not_of(" \t\r"));
      line.erase(line.find_last_not_of(" \t\r") + 1);
      if (line == "GO")
        throw kv::vb::Error(kv::vb::kErrInvalidCall, "a statement of KvCAD.SQL has a line GO");
      p = nl + 1;
    }
    script += "\n" + s + "\nGO\n";
  }
  kv::os::MakeFolders(out / "seed");
  kv::os::WriteFileAtomic(out / "KvCAD.SQL", script);

  std::vector<fs::path> wanted;
  for (const auto& e : fs::directory_iterator(data / "seed"))
    if (e.is_regular_file() && IsSeedFile(e.path())) wanted.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(out / "seed")) {
    const fs::path name = e.path().filename();
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) fs::remove_all(e.path());
  }
  for (const auto& name : wanted) {
    const std::string bytes = kv::os::ReadFile(data / "seed" / name);
    std::error_code ec;
    if (kv::os::FileExists(out / "seed" / name) && kv::os::ReadFile(out / "seed" / name) == bytes) continue;
    kv::os::WriteFileAtomic(out / "seed" / name, bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path data, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--data") data = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (data.empty() || out.empty() || argc != 5) {
    std::cerr << "usage: kv_server_script --data DATA_DIR --out SUPPORT_DIR\n";
    return 2;
  }
  try {
    Generate(data, out);
  } catch (const kv::vb::Error& e) {
    std::cerr << "kv_server_script: " << e.Description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kv_server_script: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
