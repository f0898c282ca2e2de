// The batch rule of the table script, the shipped Support/ files, and the folder texts the
// set-up accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/SqlText.h"
#include "platform/os/Files.h"
#include "serverconfig/TableScript.h"

namespace {
namespace fs = std::filesystem;
using Batches = std::vector<std::string>;

TEST(TableScript, BatchesEndAtALineThatIsExactlyGo) {
  const struct {
    const char* what;
    const char* script;
    Batches batches;
  } cases[] = {
      {"GO ends each batch; a batch opens with a blank and every line ends CR LF",
       "CREATE TABLE a (x int)\r\nGO\r\nCREATE TABLE b (x int)\r\nGO\r\n",
       {" CREATE TABLE a (x int)\r\n", " CREATE TABLE b (x int)\r\n"}},
      {"blanks around GO, and LF line ends", "A\n  \tGO \nB\nGO\n", {" A\r\n", " B\r\n"}},
      {"go in other cases and GO; stay in the batch", "A\ngo\nB\nGo\nC\nGO;\nD\nGO\n",
       {" A\r\ngo\r\nB\r\nGo\r\nC\r\nGO;\r\nD\r\n"}},
      {"GO inside a longer line is text", "A\nGO GO\n-- GO\nGOTO\nGO\n", {" A\r\nGO GO\r\n-- GO\r\nGOTO\r\n"}},
      {"a batch after the last GO runs too", "A\nGO\nB\nC", {" A\r\n", " B\r\nC\r\n"}},
      {"batches without a statement are dropped", "GO\n\nGO\n-- a note\n/* more */\nGO\nA\nGO\n  \n",
       {" A\r\n"}},
      {"an empty script has no batch", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SrvPrep::SplitBatches(c.script).batches, c.batches) << c.what;
}

TEST(TableScript, NamesTheTablesItCreates) {
  const auto script = SrvPrep::SplitBatches(
      "-- tables\nCREATE TABLE IF NOT EXISTS \"材料名称\" (\"序\" INTEGER)\nGO\n"
      "create table Foo (x int)\nGO\n"
      "CREATE TABLE \"a\"\"b\" (x int); CREATE INDEX i ON \"材料名称\" (\"序\")\nGO\n"
      "CREATE UNIQUE INDEX j ON foo (x)\nGO\nINSERT INTO foo VALUES (1)\n");
  EXPECT_EQ(script.tables, (std::vector<std::string>{"材料名称", "foo", "a\"b"}));
  EXPECT_EQ(script.batches.size(), 5u);
}

// The shipped script is the schema's PostgreSQL text, one statement a batch in the schema's
// order, and the seed folder holds exactly the seed files.
TEST(TableScript, ShippedSupportHoldsTheSchemaAndTheSeed) {
  const fs::path data = fs::path(KVCAD_SOURCE_DIR) / "data";
  const fs::path support = fs::path(KVCAD_BINARY_DIR) / "serverconfig" / "Support";
  const auto statements = kv::db::SplitStatements(
      kv::db::SelectSections(kv::os::ReadFile(data / "KvCAD.SQL"), kv::db::Engine::PostgreSQL));
  const auto script = SrvPrep::ReadTableScript(support / "KvCAD.SQL");
  ASSERT_EQ(script.batches.size(), statements.size());
  for (size_t i = 0; i < statements.size(); ++i) {
    std::string batch = script.batches[i];
    std::erase(batch, '\r');
    EXPECT_EQ(kv::db::SplitStatements(batch), std::vector<std::string>{statements[i]}) << i;
  }
  EXPECT_NE(std::find(script.tables.begin(), script.tables.end(), "GB5782_5783"), script.tables.end());
  EXPECT_NE(std::find(script.tables.begin(), script.tables.end(), "产品结构"), script.tables.end());

  std::vector<std::string> wanted, shipped;
  for (const auto& e : fs::directory_iterator(data / "seed"))
    if (e.path().extension() == ".csv" || e.path().filename() == "ORDER") {
      wanted.push_back(e.path().filename().string());
      EXPECT_EQ(kv::os::ReadFile(support / "seed" / e.path().filename()), kv::os::ReadFile(e.path()))
          << e.path().filename();
    }
  for (const auto& e : fs::directory_iterator(support / "seed")) shipped.push_back(e.path().filename().string());
  std::sort(wanted.begin(), wanted.end());
  std::sort(shipped.begin(), shipped.end());
  EXPECT_EQ(shipped, wanted);
}

TEST(TableScript, FolderTextsThatMayGoIntoTheStatement) {
  const struct {
    std::string folder;
    bool usable;
  } cases[] = {
      {"/srv/kvcad/data", true},
      {"/srv/数据 目录/KvPDM", true},
      {"/srv/data/", true},
      {"", false},
      {"relative/dir", false},
      {"./data", false},
      {"C:\\KvPDM\\DATA", false},
      {"/srv/it's", false},
      {"/srv/\"data\"", false},
      {"/srv/a\tb", false},
      {"/srv/a\nb", false},
      {"/srv/a\x7f", false},
      {"/srv/a\xC2\x85", false},  // NEL, a control character of its own
      {"/srv/a\xFF", false},      // no UTF-8
      {std::string("/srv/a\0b", 8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SrvPrep::IsUsableFolderText(c.folder), c.usable) << c.folder;
}

}  // namespace
