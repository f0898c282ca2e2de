// The small parts' pictures generator against their dialogs: the pictures the dialogs name
// are exactly the files it writes, every run writes the same bytes as the build's, and where a
// dialog has several pictures each shows what its option draws.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/Rivet.h"
#include "tests/smallparts/PartsFixture.h"
#include "tests/tools/pictures/GeneratorRun.h"
#include "tests/tools/pictures/SvgCheck.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
using kv::testing::PartsTest;

// The commands of five classes are run to learn which pictures their dialogs name, and that set
// must equal the files of the first run. Each file is then compared with the second run and the
// shipped copy, and its hatch directions are kept by picture name for the checks at the end.
TEST_F(PartsTest, TheGeneratorDrawsEveryPictureTheDialogsNameAndNothingElse) {
  std::map<std::string, std::vector<kvtest::Shown>> dialogs;
  // The class name is kept beside its table because the command to run is put together as class
  // name, dot, method name.
  const std::pair<std::string, std::vector<kv::com::MemberInfo>> members[] = {
      {"Ring", KvCADLib01::Ring::Table().Describe()}, {"Pin", KvCADLib01::Pin::Table().Describe()},
      {"Key", KvCADLib01::Key::Table().Describe()},   {"Nut", KvCADLib01::Nut::Table().Describe()},
      {"Rivet", KvCADLib01::Rivet::Table().Describe()}};
  for (const auto& [className, described] : members) {
    for (const auto& member : described) {
      if (member.kind != kv::com::MemberKind::Method) continue;
      // Otherwise the lines of earlier commands would be added again and the picture counts below
      // would be too high.
      transcript.Clear();
      ASSERT_EQ(Run(className + "." + member.name, "close\n", {}), 0) << member.name;
      bool ok = true;
      AddShown(transcript.Lines(), dialogs, ok);
      ASSERT_TRUE(ok) << transcript.Text();
    }
  }
  // Dialogs are keyed by name, so this counts distinct dialogs, not commands.
  ASSERT_EQ(dialogs.size(), 16u);
  // The dialogs with more than one picture; any other must show exactly one. With 16 dialogs that
  // makes 11 single pictures and 2 + 3 + 2 + 2 + 2 = 11 more, 22 in all.
  const std::map<std::string, size_t> several = {
      {"FrmGB886", 2}, {"FrmGB1096", 3}, {"FrmGB617072", 2}, {"FrmGB812", 2}, {"FrmGB810", 2}};
  std::set<fs::path> expected;
  for (const auto& [dialog, shown] : dialogs) {
    EXPECT_EQ(shown.size(), several.count(dialog) ? several.at(dialog) : 1u) << dialog;
    for (const auto& s : shown) expected.insert(kPictures / (s.picture + ".svg"));
  }

  Scratch scratch;
  const fs::path first = scratch.dir / "first", second = scratch.dir / "second";
  for (const auto& out : {first, second}) {
    const Generated g = Generate(KV_SMALLPART_PICTURES, out,
                                 {"--out", out.string(), "--data", std::string(KVCAD_SOURCE_DIR) + "/data",
                                  "--services", KV_KVDLL_PATH});
    ASSERT_EQ(g.code, 0) << g.err;
  }
  EXPECT_EQ(FilesBelow(first), expected);

  std::map<std::string, std::vector<int>> hatches;
  for (const auto& [dialog, shown] : dialogs) {
    for (const auto& s : shown) {
      SCOPED_TRACE(dialog + "." + s.control + " " + s.picture);
      const fs::path file = kPictures / (s.picture + ".svg");
      const std::string bytes = Slurp(first / file);
      EXPECT_EQ(bytes, Slurp(second / file)) << "a second run writes other bytes";
      EXPECT_EQ(bytes, Slurp(fs::path(KV_SHIPPED_DIR) / file)) << "the build shipped other bytes";
      const Picture p(bytes);
      ASSERT_TRUE(p.ok) << p.error;
      bool outline = false;
      for (const auto& n : p.drawn) outline |= std::string(n.attribute("stroke").value()) == "#000000";
      EXPECT_TRUE(outline) << "no outline on OBJ";
      hatches[s.picture] = HatchDirections(p);
    }
    // Each later picture is held against the first, so for the three of FrmGB1096 the pairs are 0
    // with 1 and 0 with 2. A dialog with one picture skips the loop.
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_NE(Slurp(first / kPictures / (shown[0].picture + ".svg")),
                Slurp(first / kPictures / (shown[i].picture + ".svg")))
          << dialog << ": two pictures are the same";
  }
  // The shoulder ring's hatch types: "/" above the axis for A, "\" for B, each mirrored below.
  EXPECT_EQ(hatches["GB886A"], (std::vector<int>{-1, 1}));
  // The signs come from HatchDirections in drawing order; B has to be A with both signs turned.
  EXPECT_EQ(hatches["GB886B"], (std::vector<int>{1, -1}));
  // Only the sections are hatched.
  EXPECT_EQ(hatches["GB1096C"].size(), 1u);
  EXPECT_EQ(hatches["GB812C"].size(), 1u);
  // An empty list means that no clipped hatch group was found in the picture.
  EXPECT_TRUE(hatches["GB1096Z"].empty());
  EXPECT_TRUE(hatches["GB812Z"].empty());
}

}  // namespace
}  // namespace kvtest
