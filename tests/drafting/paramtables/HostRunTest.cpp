// The twelve commands through the kvcad host, as a draughtsman's script runs them: the tables
// installed by `kvcad setup`, the real shared services, the saved drawing read by ezdxf.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"
#include "tests/host/HostRun.h"

namespace KvCADLib02::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using kvtest::Kvcad;
using kvtest::RunResult;
using kvtest::TempDir;

// Keeps the facts that start with the prefix, in their reported order, so comparing two results
// also compares the order of tables and attributes.
std::vector<std::string> Only(const std::vector<std::string>& facts, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& f : facts)
    if (f.rfind(prefix, 0) == 0) out.push_back(f);
  return out;
}

// Writes the script to a file named after the run in the temporary folder, then runs the host on
// it against the installed root and saves to `out`. An empty `in` leaves out --drawing, so the
// host starts without an input file. The caller checks the exit code.
RunResult RunScript(const TempDir& t, const std::string& name, const std::string& script, const fs::path& in,
                    const fs::path& out) {
  const fs::path file = t.path / (name + ".kvs");
  kvtest::WriteText(file, script);
  std::vector<std::string> args{"run", "--root", kvtest::InstalledRoot().string(), "--script", file.string(),
                                "--out", out.string()};
  if (!in.empty()) {
    args.push_back("--drawing");
    args.push_back(in.string());
  }
  return Kvcad(args);
}

TEST(HostRun, EveryKindIsInsertedAtItsCornerAndEditedAgainUnchanged) {
  TempDir t;
  // A drawing at 1:2, so every table is inserted at scale 2.
  const fs::path blank = t.path / "blank.dxf", filled = t.path / "filled.dxf", edited = t.path / "edited.dxf";
  kv::dxf::Install();
  auto doc = kv::cad::Document::Create();
  doc->SetVariable("DIMSCALE", 2.0);
  // DIMSCALE has to be set before this write, because the host runs as a separate program and
  // learns the scale only from the file.
  kv::dxf::WriteFile(*doc, blank.string());

  std::string insert, edit;
  std::vector<std::string> want;
  int x = 0;
  for (const Kind& k : Kinds()) {
    const Filled typed = FillEveryBox(k);
    // The point line follows the dialog lines because the corner is asked only after OK. The edit
    // script has no point line, since each table is already in the drawing.
    insert += std::string("command YSB.") + k.method + "\n" + typed.script + "point " + std::to_string(x) + ",100\n";
    edit += std::string("command YSB.") + k.method + "\ndialog " + k.dialog + "\nclick CmdOK\n";
    // The fact reads word, corner, scales, rotation and layer. DIMSCALE 2 goes into the x and y
    // scales while z stays 1, so the third table is expected at 400,100 with 2,2,1.
    want.push_back("insert=" + std::string(k.word) + "|" + std::to_string(x) + ",100|2,2,1|0|OTH");
    for (size_t pos = 0; pos < typed.stored.size(); ++pos)
      want.push_back("attrib=" + std::string(k.word) + "|" + std::to_string(pos) + "|" + TagOf(k.fields[pos]) + "|" +
                     typed.stored[pos]);
    x += 200;
  }
  RunResult r = RunScript(t, "insert", insert, blank, filled);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const auto facts = TableFacts("inserts", filled);
  EXPECT_THAT(facts, Contains("audit_errors=0"));
  std::vector<std::string> got;
  for (const auto& f : facts)
    if (f.rfind("insert=", 0) == 0 || f.rfind("attrib=", 0) == 0) got.push_back(f);
  // Compares the whole sequence and not just membership, so an extra table, a missing attribute or
  // a changed order fails too. Each insert line must be followed by its attributes from position 0
  // upwards.
  EXPECT_EQ(got, want);
  EXPECT_EQ(kvtest::Fact(kvtest::EzdxfFacts(filled), "audit_errors"), 0);

  // OK without a change in every dialog: the same tables, the same texts, no corner asked.
  r = RunScript(t, "edit", edit, filled, edited);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // The host's output would show the corner prompt if a command had failed to find its table and
  // begun a new one.
  EXPECT_EQ(r.out.find("请输入要素表右上角"), std::string::npos);
  const auto again = TableFacts("inserts", edited);
  EXPECT_THAT(again, Contains("audit_errors=0"));
  EXPECT_EQ(Only(again, "insert="), Only(facts, "insert="));
  EXPECT_EQ(Only(again, "attrib="), Only(facts, "attrib="));
}

TEST(HostRun, CancelShowsTheTypedValuesAgainAndANewWormTableHasRightHand) {
  TempDir t;
  const fs::path out = t.path / "out.dxf";
  // All four commands share one script and so one host process, which is what lets the cancelled
  // chain dialog keep its values for the second call. The last command ends its pick with esc
  // instead of a point.
  const RunResult r = RunScript(t, "cancel",
                                "command YSB.InsertLTYSB\ndialog FrmLTYSB\nset TxtJJ 12.7\nset TxtCX 三圆弧一直线\n"
                                "click CmdCancel\n"
                                "command YSB.InsertLTYSB\ndialog FrmLTYSB\nset TxtCS 25\nclick CmdOK\npoint 0,0\n"
                                "command YSB.InsertYZWGYSB\ndialog FrmYZWGYSB\nset TxtHead 1\nclick CmdOK\npoint 300,0\n"
                                "command YSB.InsertZCYSB\ndialog FrmZCYSB\nclick CmdOK\nesc\n",
                                {}, out);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const auto facts = TableFacts("inserts", out);
  // JJ and CX were typed only before Cancel and CS only after it, so finding all three in one
  // table shows that the second call added to the kept values.
  EXPECT_THAT(facts, Contains("attrib=链条|0|JJ|12.7"));
  EXPECT_THAT(facts, Contains("attrib=链条|2|CS|25"));
  EXPECT_THAT(facts, Contains("attrib=链条|5|CX|三圆弧一直线"));
  // The script types only TxtHead for the worm, so the right hand here is the dialog's own preset.
  EXPECT_THAT(facts, Contains("attrib=圆柱蜗杆|8|XX|右"));
  EXPECT_EQ(Only(facts, "insert=直齿轮").size(), 0u) << "the pick was cancelled";
}

// What scripts/demo shows: a filled spur gear table beside the bolted joint, one field edited.
TEST(HostRun, TheDemoFillsASpurGearTable) {
  TempDir t;
  const fs::path out = t.path / "demo.dxf";
  const RunResult r = kvtest::KvcadInSources({"run", "--root", kvtest::InstalledRoot().string(), "--drawing",
                             std::string(KVCAD_SOURCE_DIR) + "/examples/joint.dxf", "--script",
                             std::string(KVCAD_SOURCE_DIR) + "/examples/demo.kvs", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const auto facts = TableFacts("inserts", out);
  EXPECT_THAT(facts, Contains("audit_errors=0"));
  // The closing bar makes the match cover the whole kind word. Exactly one table must remain, so
  // the demo's later edit may not add a second.
  const auto tables = Only(facts, "insert=直齿轮|");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_THAT(tables[0], ::testing::EndsWith("|OTH"));
  for (const char* attrib : {"attrib=直齿轮|0|MS|3", "attrib=直齿轮|1|CS|32", "attrib=直齿轮|7|JD|7-6-6GM",
                             "attrib=直齿轮|15|NHCS|64"})
    EXPECT_THAT(facts, Contains(attrib));
}

}  // namespace
}  // namespace KvCADLib02::testing
