// The bearing pictures generator against the bearing dialogs: the pictures the dialogs name are
// exactly the files it writes, every run writes the same bytes as the build's, and each
// dialog's two pictures show its section hatched in the two variants.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fasteners/bearings/Bearing.h"
#include "tests/fasteners/bearings/BearingFixture.h"
#include "tests/tools/pictures/GeneratorRun.h"
#include "tests/tools/pictures/SvgCheck.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
using kv::testing::BearingTest;

TEST_F(BearingTest, TheGeneratorDrawsEveryPictureTheDialogsNameAndNothingElse) {
  std::map<std::string, std::vector<kvtest::Shown>> dialogs;
  for (const auto& member : KvCADLib04::Bearing::Table().Describe()) {
    if (member.kind != kv::com::MemberKind::Method) continue;
    transcript.Clear();
    ASSERT_EQ(Run(member.name, "close\n", {}), 0) << member.name;
    bool ok = true;
    AddShown(transcript.Lines(), dialogs, ok);
    ASSERT_TRUE(ok) << transcript.Text();
  }
  ASSERT_EQ(dialogs.size(), 10u);
  std::set<fs::path> expected;
  for (const auto& [dialog, shown] : dialogs) {
    ASSERT_EQ(shown.size(), 2u) << dialog;
    EXPECT_EQ(shown[0].control, "Image1");
    EXPECT_EQ(shown[1].control, "Image2");
    EXPECT_EQ(shown[0].picture, dialog.substr(3) + "A");
    EXPECT_EQ(shown[1].picture, dialog.substr(3) + "B");
    for (const auto& s : shown) expected.insert(kPictures / (s.picture + ".svg"));
  }

  Scratch scratch;
  const fs::path first = scratch.dir / "first", second = scratch.dir / "second";
  for (const auto& out : {first, second}) {
    const Generated g = Generate(KV_BEARING_PICTURES, out,
                                 {"--out", out.string(), "--data", std::string(KVCAD_SOURCE_DIR) + "/data",
                                  "--services", KV_KVDLL_PATH});
    ASSERT_EQ(g.code, 0) << g.err;
  }
  EXPECT_EQ(FilesBelow(first), expected);

  for (const auto& [dialog, shown] : dialogs) {
    SCOPED_TRACE(dialog);
    std::vector<std::vector<int>> hatches;
    for (const auto& s : shown) {
      const fs::path file = kPictures / (s.picture + ".svg");
      const std::string bytes = Slurp(first / file);
      EXPECT_EQ(bytes, Slurp(second / file)) << "a second run writes other bytes";
      EXPECT_EQ(bytes, Slurp(fs::path(KV_SHIPPED_DIR) / file)) << "the build shipped other bytes";
      const Picture p(bytes);
      ASSERT_TRUE(p.ok) << p.error;
      bool outline = false, centre = false;
      for (const auto& n : p.drawn) {
        outline |= std::string(n.attribute("stroke").value()) == "#000000";
        centre |= std::string(n.attribute("stroke").value()) != "#000000" && n.attribute("stroke-dasharray");
      }
      EXPECT_TRUE(outline) << "no outline on OBJ";
      EXPECT_TRUE(centre) << "no centre line on CEN";
      hatches.push_back(HatchDirections(p));
    }
    // Four hatched ring halves (the needles drawn with their inner ring), every one turned
    // the other way in variant B.
    ASSERT_EQ(hatches[0].size(), 4u);
    ASSERT_EQ(hatches[1].size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(hatches[0][i], -hatches[1][i]) << "hatch " << i;
    if (dialog == "FrmBear60000") { EXPECT_EQ(hatches[0], (std::vector<int>{-1, 1, 1, -1})); }
  }
}

}  // namespace
}  // namespace kvtest
