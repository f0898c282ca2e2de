// Every command over every row of its table, the first and last length, every view, series,
// type and angle, on the local file and on the server catalogue: one definition of the
// expected entities and layers, one reference at the picked point, the active layer left as
// it was, reuse on a second run, and a saved drawing that an independent reader accepts.
#include <set>

#include "common/PartBlock.h"
#include "tests/smallparts/PartsFixture.h"

namespace kv::testing {
namespace {

// Lines that choose the rows' group (a series) before the size, and the rows' kind.
struct Group {
  std::string lines;
  std::string kind;
};
// The choices after the size and length, with what the part is then made of.
struct Variant {
  std::string lines;
  size_t entities;
  std::set<std::string> layers;
};
struct Sweep {
  const char* command;
  const char* table;
  const char* key;          // the size column
  const char* sizeBox;
  const char* lengthBox;    // nullptr: no lengths
  std::vector<Group> groups;
  std::vector<Variant> variants;
};

using Layers = std::set<std::string>;
const Layers kCenObj{"CEN", "OBJ"}, kCenObjOth{"CEN", "OBJ", "OTH"}, kObjOth{"OBJ", "OTH"};

const Sweep kSweeps[] = {
    {"Ring.GB8931", "GB8931", "d0", "CboDia", nullptr, {{"", ""}}, {{"", 14, kCenObj}}},
    {"Ring.GB8941", "GB8941", "d0", "CboDia", nullptr, {{"", ""}}, {{"", 16, kCenObj}}},
    {"Ring.GB971", "GB971", "d", "CboDia", nullptr, {{"", ""}}, {{"", 4, kCenObj}}},
    {"Ring.GB93", "GB93", "d", "CboDia", nullptr, {{"", ""}}, {{"", 4, kCenObj}}},
    {"Ring.GB886", "GB886", "d", "CboDia", nullptr,
     {{"choose CboKind #0\n", "L"}, {"choose CboKind #1\n", "M"}, {"choose CboKind #2\n", "H"}},
     {{"option OptA\n", 7, kCenObjOth}, {"option OptB\n", 7, kCenObjOth}}},
    {"Pin.GB117", "GB117_118_119", "d", "CboDia", "CboLen", {{"", "GB117"}}, {{"", 7, kCenObj}}},
    {"Pin.GB118", "GB117_118_119", "d", "CboDia", "CboLen", {{"", "GB118"}}, {{"", 4, kCenObj}}},
    {"Pin.GB119", "GB117_118_119", "d", "CboDia", "CboLen", {{"", "GB119"}}, {{"", 11, kCenObj}}},
    {"Pin.GB878", "GB878", "d", "CboDia", "CboLen", {{"", ""}}, {{"", 22, kCenObjOth}}},
    {"Key.GB1096", "GB1096", "b", "CboB", "CboL", {{"", ""}},
     {{"option OptZ\n", 4, kCenObj},
      {"option OptF\n", 11, kCenObj},
      {"option OptC\n", 2, kObjOth},
      {"option OptC\nchoose CboAng #1\n", 2, kObjOth}}},
    {"Nut.GB617072", "GB6170_6172", "d", "CboDia", nullptr, {{"", "GB6172"}},
     {{"option OptB\noption OptZ\n", 17, kCenObj},
      {"option OptB\noption OptC\n", 6, kCenObjOth},
      {"option OptH\noption OptZ\n", 17, kCenObj},
      {"option OptH\noption OptC\n", 6, kCenObjOth}}},
    {"Nut.GB812", "GB810_812", "d", "CboDia", nullptr, {{"", "GB812"}},
     {{"", 13, kCenObjOth},
      {"option OptC\n", 5, kObjOth},
      {"option OptC\nchoose CboAngle #1\n", 5, kObjOth}}},
    {"Nut.GB810", "GB810_812", "d", "CboDia", nullptr, {{"", "GB810"}},
     {{"", 16, kCenObjOth},
      {"option OptC\n", 5, kObjOth},
      {"option OptC\nchoose CboAngle #1\n", 5, kObjOth}}},
    {"Rivet.GB867", "GB867_869", "d", "CboDia", "CboLen", {{"", "GB867"}}, {{"", 6, kCenObj}}},
    {"Rivet.GB869", "GB867_869", "d", "CboDia", "CboLen", {{"", "GB869"}}, {{"", 4, kCenObj}}},
    {"Rivet.GB870", "GB870", "d", "CboDia", "CboLen", {{"", ""}}, {{"", 5, kCenObj}}},
};

class SweepTest : public PartsTest,
                  public ::testing::WithParamInterface<std::tuple<std::string, int>> {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    if (std::get<0>(GetParam()) == "PostgreSQL" && !UseServer())
      GTEST_SKIP() << "no PostgreSQL test server (KV_PG_HOST / KV_PG_USER not set)";
  }
};

TEST_P(SweepTest, EveryRowEndsOfItsLengthsAndEveryView) {
  const Sweep& s = kSweeps[std::get<1>(GetParam())];
  const std::string dialog = "Frm" + std::string(s.command).substr(std::string(s.command).find('.') + 1);
  // A layer of the draughtsman's own is active; the commands must leave it so.
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  int runs = 0;
  for (const auto& group : s.groups) {
    const std::string select = std::string("SELECT \"") + s.key + "\", \"" + (s.lengthBox ? "L" : s.key) +
                               "\" FROM \"" + s.table + "\"" + (group.kind.empty() ? "" : " WHERE \"kind\" = ?") +
                               " ORDER BY \"序\"";
    kv::db::Params params;
    if (!group.kind.empty()) params.emplace_back(group.kind);
    const auto sizes = Query(select, params);
    ASSERT_FALSE(sizes.empty()) << s.table << " " << group.kind;
    std::vector<std::string> lengthLists;
    if (s.lengthBox) {
      const std::string lists = std::string("SELECT \"L\" FROM \"") + s.table + "\"" +
                                (group.kind.empty() ? "" : " WHERE \"kind\" = ?") + " ORDER BY \"序\"";
      lengthLists = Query(lists, params);
    }
    for (size_t row = 0; row < sizes.size(); ++row) {
      std::set<size_t> lengths = {0};
      if (s.lengthBox) lengths.insert(kv::libcore::LengthEntries(lengthLists[row]).size() - 1);
      for (const size_t len : lengths) {
        for (const auto& variant : s.variants) {
          std::string script = "dialog " + dialog + "\n" + group.lines + "choose " + s.sizeBox + " #" +
                               std::to_string(row) + "\n";
          if (s.lengthBox) script += "choose " + std::string(s.lengthBox) + " #" + std::to_string(len) + "\n";
          script += variant.lines + "click CmdOK\n";
          SCOPED_TRACE(script);
          const int before = Definitions();
          const size_t refs = References().size();
          const kv::cad::Point3 at{static_cast<double>(row) * 40, static_cast<double>(len) * 30 + runs, 0};
          ASSERT_EQ(Run(s.command, script, {at}), 0);
          ASSERT_EQ(Definitions(), before + 1) << (Messages().empty() ? "" : Messages().back());
          ASSERT_EQ(References().size(), refs + 1);
          const auto ref = References().back();
          EXPECT_EQ(ref->InsertionPoint(), at);
          EXPECT_EQ(ref->Layer(), std::string(s.command) == "Rivet.GB870" ? "OBJ" : "图层1");
          EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
          const auto blk = ref->Definition();
          EXPECT_EQ(static_cast<size_t>(blk->Count()), variant.entities) << blk->Name();
          Layers layers;
          for (const auto& e : *blk) layers.insert(e->Layer());
          EXPECT_EQ(layers, variant.layers) << blk->Name();
          // The same choice again: the same definition, one more reference.
          ASSERT_EQ(Run(s.command, script, {at}), 0);
          EXPECT_EQ(Definitions(), before + 1);
          EXPECT_EQ(References().back()->Definition(), blk);
          EXPECT_EQ(KvCADLib01::Lib01().Cn, nullptr);
          ++runs;
        }
      }
    }
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_GT(runs, 0);
  ExpectAuditPasses();
}

INSTANTIATE_TEST_SUITE_P(Commands, SweepTest,
                         ::testing::Combine(::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                                            ::testing::Range(0, static_cast<int>(std::size(kSweeps)))),
                         [](const ::testing::TestParamInfo<SweepTest::ParamType>& info) {
                           std::string name = kSweeps[std::get<1>(info.param)].command;
                           name.replace(name.find('.'), 1, "_");
                           return std::get<0>(info.param) + "_" + name;
                         });

}  // namespace
}  // namespace kv::testing
