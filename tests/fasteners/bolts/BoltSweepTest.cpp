// Every standard, every diameter, its first and last length, both views where offered: one
// definition of the expected kinds and layers, one reference at the picked point, reuse on a
// second run, and a saved drawing that an independent reader accepts.
#include <set>

#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "tests/fasteners/bolts/BoltFixture.h"
#include "tests/tools/PartCommands.h"

namespace kv::testing {
namespace {

// method serves three times: as the command to run, as the end of the dialog's name after Frm, and
// as the trace label. An empty kind reads the whole table.
struct Standard { const char* method; const char* table; const char* kind; bool twoViews; };
const Standard kStandards[] = {
    {"GB5782", "GB5782_5783", "GB5782", true}, {"GB5783", "GB5782_5783", "GB5783", true},
    {"GB70", "GB70", "", true},                {"GB71", "GB71_78_80", "GB71", false},
    {"GB75", "GB75_79", "GB75", false},        {"GB78", "GB71_78_80", "GB78", true},
    {"GB79", "GB75_79", "GB79", true},         {"GB80", "GB71_78_80", "GB80", true},
    {"GB819", "GB819", "", false},             {"GB14", "GB14_801", "GB14", true},
    {"GB801", "GB14_801", "GB801", true},      {"GB818", "GB818", "", false},
    {"GB2673", "GB2673", "", false}};

TEST_F(BoltTest, EveryStandardEverySizeBothEndsBothViews) {
  kv::dxf::Install();
  for (const auto& s : kStandards) {
    SCOPED_TRACE(s.method);
    std::vector<std::pair<int, int>> picks;  // diameter index, length count
    {
      // The sizes are gathered first, in a block of their own, so this connection and its
      // recordset are gone before a command runs.
      kv::db::Connection cn;
      cn.OpenLocalFile(dbFile);
      kv::db::Recordset rs;
      // The order matters: a row's position is used below as the index chosen in CboDia.
      const std::string sql = std::string("SELECT \"L\" FROM \"") + s.table + "\"" +
                              (*s.kind ? " WHERE \"kind\" = ?" : "") + " ORDER BY \"序\"";
      if (*s.kind)
        rs.Open(sql, cn, std::string(s.kind));
      else
        rs.Open(sql, cn);
      for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i)
        picks.emplace_back(i, static_cast<int>(KvCADLib04::LengthEntries(rs.Fields("L").Text()).size()));
    }
    ASSERT_FALSE(picks.empty());
    for (const auto& [dia, lengths] : picks) {
      // A set, so that a row with one length is run once: one length gives {0}, five give {0, 4}.
      std::set<int> ends = {0, lengths - 1};
      for (int len : ends) {
        // A part with one view still needs one pass; its empty view leaves the option line out of
        // the script.
        for (const char* view : s.twoViews ? std::vector<const char*>{"OptZ", "OptC"} : std::vector<const char*>{""}) {
          const std::string script = std::string("dialog Frm") + s.method + "\nchoose CboDia #" +
                                     std::to_string(dia) + "\nchoose CboLen #" + std::to_string(len) + "\n" +
                                     (*view ? std::string("option ") + view + "\n" : "") + "click CmdOK\n";
          SCOPED_TRACE(script);
          const int before = Definitions();
          const size_t refs = References().size();
          // Spreads the sizes over a grid: diameter 2 with length 4 lands at (80, 120). Both views
          // of a size share the point.
          const kv::cad::Point3 at{static_cast<double>(dia) * 40, static_cast<double>(len) * 30, 0};
          ASSERT_EQ(Run(s.method, script, {at}), 0);
          // The name of an end view carries no length, so OptC at the last length finds the block
          // made at the first one and adds no definition.
          if (Definitions() == before) continue;  // an end view already drawn for this size
          ASSERT_EQ(Definitions(), before + 1);
          // Fatal on failure, because the next lines take the last reference and look into its
          // block.
          ASSERT_EQ(References().size(), refs + 1);
          const auto ref = References().back();
          EXPECT_EQ(ref->InsertionPoint(), at);
          const auto blk = ref->Definition();
          ASSERT_GT(blk->Count(), 3);
          std::set<std::string> layers;
          for (const auto& e : *blk) {
            layers.insert(e->Layer());
            EXPECT_TRUE(dynamic_cast<const kv::cad::Line*>(e.get()) || dynamic_cast<const kv::cad::Arc*>(e.get()) ||
                        dynamic_cast<const kv::cad::Circle*>(e.get()) ||
                        dynamic_cast<const kv::cad::PolylineBase*>(e.get()));
          }
          EXPECT_TRUE(layers.count("CEN") && layers.count("OBJ")) << blk->Name();
          for (const auto& l : layers) EXPECT_TRUE(l == "CEN" || l == "OBJ" || l == "OTH" || l == "HID") << l;
          // The same choice again: the same definition, one more reference.
          ASSERT_EQ(Run(s.method, script, {at}), 0);
          EXPECT_EQ(Definitions(), before + 1);
          // Compares the block objects themselves, not just their names.
          EXPECT_EQ(References().back()->Definition(), blk);
        }
      }
    }
  }
  // front() is evaluated only when the check fails, so an empty list does no harm here.
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  ExpectSavedDrawingAudits(*doc, Root() / "sweep.dxf");
}

}  // namespace
}  // namespace kv::testing
