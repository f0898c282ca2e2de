// After `kvcad setup` the bolt dialogs show installed pictures: the transcript of a run and the
// terminal's drawing of the dialog name files that exist and are SVG pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/host/HostRun.h"
#include "tests/tools/pictures/SvgCheck.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The same relative path as the one the generators write below their --out folder, here under the
// installed root.
fs::path PictureFolder() { return InstalledRoot() / "KvCAD" / "App" / fs::path(u8"图片"); }

void ExpectAPicture(const fs::path& file) {
  // A fatal assertion leaves only this function, so a missing file is not parsed and the caller
  // still goes on to its next picture.
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  const Picture p(ReadText(file));
  EXPECT_TRUE(p.ok) << file << ": " << p.error;
  EXPECT_FALSE(p.drawn.empty()) << file;
}

TEST(InstalledPictures, ARunsTranscriptNamesTheInstalledPicturesOfABoltDialog) {
  TempDir t;
  const fs::path script = t.path / "bolt.kvs", transcript = t.path / "bolt.txt", out = t.path / "bolt.dxf";
  WriteText(script,
            "command Bolt.GB5782\ndialog FrmGB5782\nchoose CboDia #0\nchoose CboLen #0\noption OptC\n"
            "click CmdOK\npoint 0,0\n");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--script", script.string(), "--out",
                             out.string(), "--transcript", transcript.string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string text = ReadText(transcript);
  for (const char* view : {"Z", "C"}) {
    const fs::path file = PictureFolder() / (std::string("GB5782") + view + ".svg");
    // Z goes with Image1 and C with Image2, so the first text sought is: picture: FrmGB5782.Image1
    // "GB5782Z" and the file's full path. The newline at the end makes sure that nothing follows
    // the path.
    EXPECT_THAT(text, HasSubstr(std::string("picture: FrmGB5782.Image") + (*view == 'Z' ? "1" : "2") +
                                " \"GB5782" + view + "\" " + file.string() + "\n"));
    ExpectAPicture(file);
  }
}

TEST(InstalledPictures, TheTerminalShowsEachPicturesFileBesideItsControl) {
  TempDir t;
  const fs::path typed = t.path / "typed.txt", shown = t.path / "shown.txt";
  WriteText(typed, "Bolt.GB70\nclose\n");
  // env -u takes the three variables out of the child's environment, so settings of the machine
  // running the tests do not reach it. The order of the redirections sends error output into the
  // same file as the screen.
  const std::string command = "env -u KVCAD_REGISTRY -u KVCAD_CREDENTIALS -u KVCAD_ROOT " + std::string(KVCAD_EXE) +
                              " shell --root '" + InstalledRoot().string() + "' < '" + typed.string() + "' > '" +
                              shown.string() + "' 2>&1";
  // -1 means that no child process could be started. Other exit codes are not examined; the text
  // on the screen decides.
  ASSERT_NE(std::system(command.c_str()), -1);
  const std::string screen = ReadText(shown);
  for (const char* picture : {"GB70Z", "GB70C"}) {
    const fs::path file = PictureFolder() / (std::string(picture) + ".svg");
    EXPECT_THAT(screen, HasSubstr(std::string("picture \"") + picture + "\" " + file.string() + "\n")) << screen;
    ExpectAPicture(file);
  }
  EXPECT_THAT(screen, ::testing::Not(HasSubstr("(no picture file)")));
}

}  // namespace
}  // namespace kvtest
