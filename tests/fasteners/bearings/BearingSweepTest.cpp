// Every bearing command over every row of its table, in both hatch variants (the needles with
// and without inner ring), on the local file and on the server catalogue: one definition of
// the section's entities on "OBJ", "CEN" and "OTH", one reference at the picked point (the
// thrust bearing turned), reuse on a second run, and a saved drawing the independent reader
// accepts.
#include <cmath>
#include <set>

#include "platform/db/Dialect.h"
#include "tests/fasteners/bearings/BearingFixture.h"

namespace kv::testing {
namespace {

// Runs each bearing command through its dialog for the choices its table offers, with one test for
// each pairing of engine and command. The choices are read with queries in table order, because
// the script picks list entries by position and the two orders have to agree. Each choice runs
// twice at the same point: the first run must add one definition and one reference, the second
// only a reference to that same definition. The drawing grows through the whole test and is saved
// and audited once at the end.
struct Ring {
  const char* option;  // "option OptY\n", or "" for the commands without ring choice
  const char* filter;  // the rows' 有无内圈, or ""
  size_t entities;
};
struct Sweep {
  const char* method;
  const char* table;
  const char* kind;  // 类型, or ""
  std::vector<Ring> rings;
  double rotation;
};

// The counts cover both halves of the section. Needles with inner ring have 2 centre lines, 8
// profiles and hatches, 6 needle lines and 4 face lines, 20 in all; without it 4 profiles and
// hatches and the face lines go, leaving 12.
const Sweep kSweeps[] = {
    {"Bear60000", "轴承结构参数", "60000", {{"", "", 20}}, 0},
    {"Bear60000N", "轴承60000N", "", {{"", "", 20}}, 0},
    {"Bear51000", "轴承结构参数", "51000", {{"", "", 14}}, 3.14159 / 2},
    {"Bear70000", "轴承结构参数", "70000", {{"", "", 20}}, 0},
    {"Bear10000", "轴承结构参数", "10000", {{"", "", 24}}, 0},
    {"Bear00000", "轴承结构参数", "00000", {{"", "", 24}}, 0},
    {"BearGZ", "轴承滚针", "", {{"option OptY\n", "Y", 20}, {"option OptN\n", "N", 12}}, 0},
    {"Bear30000", "轴承30000", "", {{"", "", 16}}, 0},
    {"BearSLGZ", "轴承结构参数", "双列圆柱滚子", {{"", "", 20}}, 0},
    {"BearYZGZ", "轴承结构参数", "圆柱滚子", {{"", "", 18}}, 0},
};

class SweepTest : public BearingTest, public ::testing::WithParamInterface<std::tuple<std::string, int>> {
 protected:
  // The base set-up comes first, because UseServer changes the settings of an installation that is
  // already in place.
  void SetUp() override {
    BearingTest::SetUp();
    if (std::get<0>(GetParam()) == "PostgreSQL" && !UseServer())
      GTEST_SKIP() << "no PostgreSQL test server (KV_PG_HOST / KV_PG_USER not set)";
  }
};

TEST_P(SweepTest, EveryRowInBothVariants) {
  const Sweep& s = kSweeps[std::get<1>(GetParam())];
  const std::string dialog = std::string("Frm") + s.method;
  const std::string from = std::string("\"") + s.table + "\"";
  // With a layer of its own active, the test can tell that the reference lands on the user's layer
  // and that the command makes this layer current again.
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  int runs = 0;
  for (const auto& ring : s.rings) {
    std::string where;
    kv::db::Params params;
    if (*s.kind) {
      where = "\"类型\" = ?";
      params.emplace_back(std::string(s.kind));
    }
    // A sweep may have a kind or a ring filter, not both: this condition would replace the first
    // one while both values stayed in params.
    if (*ring.filter) {
      where = "\"有无内圈\" = ?";
      params.emplace_back(std::string(ring.filter));
    }
    const auto series = Query(kv::db::Dialect::DistinctInTableOrder("系列号", from, where), params);
    ASSERT_FALSE(series.empty()) << s.table;
    for (size_t i = 0; i < series.size(); ++i) {
      auto rowParams = params;
      rowParams.emplace_back(series[i]);
      const std::string same = (where.empty() ? "" : where + " AND ") + "\"系列号\" = ?";
      const auto bores = Query(kv::db::Dialect::DistinctInTableOrder("d", from, same), rowParams);
      for (size_t j = 0; j < bores.size(); ++j) {
        // One empty entry lets commands without a width list pass through the loop once.
        std::vector<std::string> widths = {""};
        if (*ring.filter) {
          auto widthParams = rowParams;
          // The bore was read as text and is bound as a number for the comparison with d.
          widthParams.emplace_back(std::stod(bores[j]));
          widths = Query("SELECT \"b\" FROM " + from + " WHERE " + same + " AND \"d\" = ? ORDER BY \"序\"", widthParams);
        }
        for (size_t w = 0; w < widths.size(); ++w) {
          for (const char* variant : {"OptA", "OptB"}) {
            // The ring option comes first, then series, bore and width, in the order in which the
            // queries above narrow the rows.
            std::string script = "dialog " + dialog + "\n" + ring.option + "choose CboKind #" + std::to_string(i) +
                                 "\nchoose CboDia #" + std::to_string(j) + "\n";
            if (*ring.filter) script += "choose CboWidth #" + std::to_string(w) + "\n";
            script += std::string("option ") + variant + "\nclick CmdAct\n";
            SCOPED_TRACE(script);
            const int before = Definitions();
            const size_t refs = References().size();
            // runs grows with each choice, so no two choices share a point.
            const kv::cad::Point3 at{static_cast<double>(j) * 300, static_cast<double>(runs) * 10, 0};
            ASSERT_EQ(Run(s.method, script, {at}), 0);
            // Exactly one more also means that no two choices may lead to the same block name.
            ASSERT_EQ(Definitions(), before + 1) << (Messages().empty() ? "" : Messages().back());
            ASSERT_EQ(References().size(), refs + 1);
            const auto ref = References().back();
            // Turned about the picked point, which stays where it was but for rounding.
            EXPECT_NEAR(ref->InsertionPoint().x, at.x, 1e-9);
            EXPECT_NEAR(ref->InsertionPoint().y, at.y, 1e-9);
            EXPECT_NEAR(ref->Rotation(), s.rotation, 1e-12);
            EXPECT_EQ(ref->Layer(), "图层1");
            const auto blk = ref->Definition();
            EXPECT_EQ(static_cast<size_t>(blk->Count()), ring.entities) << blk->Name();
            std::set<std::string> layers;
            for (const auto& e : *blk) layers.insert(e->Layer());
            EXPECT_EQ(layers, (std::set<std::string>{"CEN", "OBJ", "OTH"})) << blk->Name();
            // The same choice again: the same definition, one more reference, turned alike.
            ASSERT_EQ(Run(s.method, script, {at}), 0);
            EXPECT_EQ(Definitions(), before + 1);
            // Compares the definition itself, so a redrawn block of the same name would not pass.
            EXPECT_EQ(References().back()->Definition(), blk);
            EXPECT_NEAR(References().back()->Rotation(), s.rotation, 1e-12);
            EXPECT_EQ(KvCADLib04::Lib04().Cn, nullptr);
            EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
            ++runs;
          }
        }
      }
    }
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  // Without this, a table whose rows gave no widths would pass with nothing drawn.
  EXPECT_GT(runs, 0);
  const auto facts = SavedFacts();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

// The range follows the size of kSweeps, so a new row there is tested on both engines without a
// change here.
INSTANTIATE_TEST_SUITE_P(Commands, SweepTest,
                         ::testing::Combine(::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                                            ::testing::Range(0, static_cast<int>(std::size(kSweeps)))),
                         [](const ::testing::TestParamInfo<SweepTest::ParamType>& info) {
                           // Gives names such as SQLite_Bear60000. Test names may hold only
                           // letters, digits and underscores, so method names in kSweeps must keep
                           // to these.
                           return std::get<0>(info.param) + "_" + kSweeps[std::get<1>(info.param)].method;
                         });

}  // namespace
}  // namespace kv::testing
