// The bolt pictures generator against the bolt dialogs: the pictures the dialogs name (read
// from the transcript of each command, its dialog closed) are exactly the files it writes,
// every run writes the same bytes as the build's, and each view is the one its picture shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "tests/fasteners/bolts/BoltFixture.h"
#include "tests/tools/Files.h"
#include "tests/tools/pictures/GeneratorRun.h"
#include "tests/tools/pictures/SvgCheck.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
using kv::testing::BoltTest;
using ::testing::HasSubstr;

// The generator as the build runs it, writing below `out`.
Generated Generate(const fs::path& out, const std::vector<std::string>& args) {
  // The qualified name is needed: this two-argument wrapper hides the shared three-argument
  // helper, so a plain Generate here would not find it.
  return kvtest::Generate(KV_BOLT_PICTURES, out, args);
}

// The bad-argument cases below rely on this order: index 3 is the value of --data and the last
// element is the value of --services, and both are overwritten by position.
std::vector<std::string> StandardArguments(const fs::path& out) {
  return {"--out", out.string(), "--data", std::string(KVCAD_SOURCE_DIR) + "/data", "--services", KV_KVDLL_PATH};
}

// The red lines of a picture: how many run across and how many up.
std::pair<int, int> CentreLines(const Picture& p) {
  // A line counts when its difference is exactly zero in one direction, so a slanted red line or
  // one of no length adds to neither number. Red circles are not line elements and do not count
  // either.
  int across = 0, up = 0;
  for (const auto& line : p.All("line")) {
    if (std::string(line.attribute("stroke").value()) != "#d40000") continue;
    const double dx = line.attribute("x2").as_double() - line.attribute("x1").as_double();
    const double dy = line.attribute("y2").as_double() - line.attribute("y1").as_double();
    if (dy == 0 && dx != 0) ++across;
    if (dx == 0 && dy != 0) ++up;
  }
  return {across, up};
}

// The dialogs themselves supply the expected names, so there is no list to keep here. The
// generator runs twice into separate folders; its file set is compared with the names, and each
// file with the second run, the shipped copy and the view it should show.
TEST_F(BoltTest, TheGeneratorDrawsEveryPictureTheDialogsNameAndNothingElse) {
  // What each dialog names, as the transcript shows it when the dialog opens.
  std::map<std::string, std::vector<Shown>> dialogs;
  int methods = 0;
  for (const auto& member : KvCADLib04::Bolt::Table().Describe()) {
    if (member.kind != kv::com::MemberKind::Method) continue;
    ++methods;
    // Without this the previous command's lines would be read again and its dialog would list each
    // picture twice, while the comparison of two views at the end looks for exactly two entries.
    transcript.Clear();
    ASSERT_EQ(Run(member.name, "close\n", {}), 0) << member.name;
    bool ok = true;
    AddShown(transcript.Lines(), dialogs, ok);
    ASSERT_TRUE(ok) << transcript.Text();
  }
  ASSERT_GT(methods, 0);
  // A set, because a picture named by several dialogs is still one file.
  std::set<fs::path> expected;
  for (const auto& [dialog, shown] : dialogs)
    for (const auto& s : shown) expected.insert(kPictures / (s.picture + ".svg"));
  ASSERT_FALSE(expected.empty());

  Scratch scratch;
  const fs::path first = scratch.dir / "first", second = scratch.dir / "second";
  for (const auto& out : {first, second}) {
    // Generate puts the error output in first.err and second.err beside the two folders, so those
    // files do not turn up in FilesBelow.
    const Generated g = Generate(out, StandardArguments(out));
    ASSERT_EQ(g.code, 0) << g.err;
  }
  EXPECT_EQ(FilesBelow(first), expected);

  const bool haveRsvg = fs::exists("/usr/bin/rsvg-convert");
  for (const auto& [dialog, shown] : dialogs) {
    for (const auto& s : shown) {
      SCOPED_TRACE(dialog + "." + s.control + " " + s.picture);
      const fs::path file = kPictures / (s.picture + ".svg");
      const std::string bytes = Slurp(first / file);
      EXPECT_EQ(bytes, Slurp(second / file)) << "a second run writes other bytes";
      EXPECT_EQ(bytes, Slurp(fs::path(KV_SHIPPED_DIR) / file)) << "the build shipped other bytes";

      const Picture p(bytes);
      ASSERT_TRUE(p.ok) << p.error;
      EXPECT_EQ(std::string(p.svg.attribute("width").value()), "240");
      bool outline = false;
      for (const auto& n : p.drawn) outline |= std::string(n.attribute("stroke").value()) == "#000000";
      EXPECT_TRUE(outline) << "no outline on OBJ";
      // The front view has its centre line along the axis; the end view a cross of two.
      const auto [across, up] = CentreLines(p);
      EXPECT_GE(across, 1);
      if (s.control == "Image2") {
        EXPECT_GE(up, 1) << "Image2 is the end view";
      } else {
        EXPECT_EQ(up, 0) << s.control << " is the front view";
      }

      if (haveRsvg) {
        const fs::path png = scratch.dir / (s.picture + ".png");
        const std::string command = "/usr/bin/rsvg-convert -o '" + png.string() + "' '" + (first / file).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << "librsvg cannot draw it";
        EXPECT_GT(fs::file_size(png), 100u);
      }
    }
    if (shown.size() == 2) {
      EXPECT_NE(Slurp(first / kPictures / (shown[0].picture + ".svg")),
                Slurp(first / kPictures / (shown[1].picture + ".svg")))
          << dialog << ": both views drew the same picture";
    }
  }
}

TEST(BoltPictures, BadArgumentsEndTheRunWithAReasonAndWriteNothing) {
  struct Case {
    const char* what;
    // A function of the output folder, since each case gets its own scratch folder while the loop
    // runs.
    std::function<std::vector<std::string>(const fs::path&)> args;
    const char* reason;
  };
  const Case cases[] = {
      {"no arguments", [](const fs::path&) { return std::vector<std::string>{}; }, "usage"},
      {"an option without its value", [](const fs::path&) { return std::vector<std::string>{"--out"}; }, "needs a value"},
      {"an unknown option",
       [](const fs::path& out) {
         auto a = StandardArguments(out);
         a.push_back("--size");
         a.push_back("9");
         return a;
       },
       "unknown option --size"},
      {"services that do not exist",
       [](const fs::path& out) {
         auto a = StandardArguments(out);
         a.back() = "/nonexistent/libKvDLL.so";
         return a;
       },
       "/nonexistent/libKvDLL.so"},
      {"a data folder without the schema",
       [](const fs::path& out) {
         auto a = StandardArguments(out);
         // The value of --data becomes the scratch folder, which exists but holds no schema, so
         // the reason has to name the file that is not there.
         a[3] = out.parent_path().string();
         return a;
       },
       "KvCAD.SQL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const fs::path out = scratch.dir / "out";
    const Generated g = Generate(out, c.args(out));
    // The -1 that Generate returns when the program did not exit normally passes here too; the
    // error text below tells a reported reason from a crash.
    EXPECT_NE(g.code, 0);
    EXPECT_THAT(g.err, HasSubstr("kv_bolt_pictures: "));
    EXPECT_THAT(g.err, HasSubstr(c.reason));
    // Holds whether the run never made the folder or left it empty, as FilesBelow gives an empty
    // set in both cases.
    EXPECT_TRUE(FilesBelow(out).empty());
  }
}

}  // namespace
}  // namespace kvtest
