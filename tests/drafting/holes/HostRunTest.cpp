// The hole commands as a draughtsman runs them: on drawings another program (ezdxf) wrote, in
// process and through the kvcad host with the real shared services and `kvcad setup`'s tree.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/os/Gbk.h"
#include "tests/drafting/holes/HoleFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib02::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Falls back to the system interpreter when KV_PYTHON is unset or empty. The result goes unquoted
// to the front of a command line, so it has to be a single word there.
std::string Python() {
  const char* python = std::getenv("KV_PYTHON");
  return python && *python ? python : "/usr/bin/python3";
}

// Ends each line with a newline, so an empty list gives an empty string. It serves both the
// failure messages and the transcript that tests search.
std::string Joined(const Strings& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Marks, a leftover mark definition and a hole list as another program stores them.
class ForeignTest : public HoleTest {
 protected:
  // Replaces the base fixture's drawing with the generated one. The base set-up must come first,
  // because the application that opens the file belongs to it.
  void SetUp() override {
    HoleTest::SetUp();
    const auto file = root_ / "foreign.dxf";
    int status = 0;
    kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/tests/drafting/holes/foreign_marks.py " + file.string(),
                        &status);
    // A fatal failure here leaves SetUp early, and gtest then skips the test body, so no test runs
    // against a drawing that was not generated.
    ASSERT_EQ(status, 0);
    // Dropped before the new one is made: a plain assignment would build the second registration
    // while the first still lived and destroy the first afterwards.
    running_.reset();
    doc_ = app_->Open(file.string());
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                                   "AutoCAD.Application", app_);
  }
};

// One continuous session: the added mark builds on the list run, and the deletion builds on both.
TEST_F(ForeignTest, MarksOfAnotherProgramAreListedAndNumberedOn) {
  // The list is there: no prompt, the rows from the marks, the quantities summed.
  auto out = Run("HoleDesign.WriteHoleBom", "");
  EXPECT_EQ(Prompts(out), Strings{});
  ASSERT_EQ(lib().HoleList.size(), 3u);
  EXPECT_EQ(lib().HoleList[1].No, "2");
  EXPECT_EQ(lib().HoleList[1].Qty, "4.5");
  EXPECT_EQ(lib().HoleList[2].Qty, " ");
  EXPECT_EQ(Values(*Anchor()), Strings{"50"});
  // A new mark is numbered above the leftover, which stays as it was.
  const auto circle = AddCircle(200, 0, 4);
  out = Run("HoleDesign.AddHole", "dialog FrmAddHoleDesign\nfocus TxtNum\nclick CmdMore\n" + Select({circle}) + "\n");
  // The leftover definition is 101007, so the next running number is 8. Refs keeps drawing order,
  // which makes the newest mark the last one.
  EXPECT_EQ(Refs("ZnHole").back()->Name(), "ZnHole101008");
  // The script types no number, so 4 is what the dialog offered by itself.
  EXPECT_EQ(Values(*Refs("ZnHole").back())[0], "4");
  EXPECT_EQ(doc().GetBlocks().Find("ZnHole101007")->Count(), 6);
  EXPECT_EQ(lib().HoleList.size(), 4u);
  // Renumbering reads the upper-case tags' marks too.
  Run("HoleDesign.DelHole", "pick " + Ref(*Refs("ZnHole")[0]) + "\nanswer yes\n");
  // The deleted mark's number disappears and the higher ones close up: the mark just added stands
  // last and drops from 4 to 3.
  EXPECT_EQ(MarkNumbers(), (Strings{"1", "1", "1", "2", "3"}));
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0")) << Joined(facts);
  // The circle was drawn with radius 4, hence the diameter 8.
  EXPECT_TRUE(Has(facts, "attrib=ZnHole101008|Dia|8"));
}

#ifdef KVCAD_EXE
// Drives the built executable as a separate process, so the tests see only its exit code, its
// output and the files it leaves under dir_.
class HolesHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Within one process every
    // test reuses the same path, so it is wiped first.
    dir_ = fs::temp_directory_path() / ("kv-holes-host-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    int status = 0;
    kvtest::OutputLines(std::string(KVCAD_EXE) + " setup --root " + (dir_ / "root").string() + " 2>&1", &status);
    ASSERT_EQ(status, 0) << "kvcad setup failed";
    kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/examples/make_plate.py " + (dir_ / "plate.dxf").string(),
                        &status);
    ASSERT_EQ(status, 0) << "make_plate.py failed";
  }
  // gtest calls this even after a fatal failure in SetUp, so a half-made tree is removed too.
  void TearDown() override { fs::remove_all(dir_); }

  // Runs one script on the plate and returns the host's exit code, or -1 when it did not exit
  // normally, for instance when a signal ended it. The transcript also holds what the host wrote
  // to standard error.
  int Run(const std::string& scriptFile, std::string& transcript) {
    int status = 0;
    const auto lines = kvtest::OutputLines(std::string(KVCAD_EXE) + " run --root " + (dir_ / "root").string() +
                                               " --drawing " + (dir_ / "plate.dxf").string() + " --script " +
                                               scriptFile + " --out " + (dir_ / "out.dxf").string() + " 2>&1",
                                           &status);
    transcript = Joined(lines);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int RunScript(const std::string& script, std::string& transcript) {
    const auto file = dir_ / "s.kvs";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the host opens it.
    std::ofstream(file) << script;
    return Run(file.string(), transcript);
  }
  // Reads the out.dxf left by the last run, so call it only after Run or RunScript.
  Strings Facts() {
    int status = 0;
    return kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/tests/tools/ezdxf_check.py --lines " +
                                   (dir_ / "out.dxf").string(),
                               &status);
  }
  fs::path UserData() const { return dir_ / "root" / "KvCAD" / "用户数据"; }
  fs::path dir_;
};

TEST_F(HolesHostRun, TheDemoMarksThePlateAndWritesBothFiles) {
  std::string transcript;
  ASSERT_EQ(Run(KVCAD_SOURCE_DIR "/examples/holes.kvs", transcript), 0) << transcript;
  const auto facts = Facts();
  for (const char* line : {"audit_errors=0", "modelspace.INSERT=7", "block.ZnHCode101=0", "attrib=ZnBomHole101|Height|50",
                           "attrib=ZnHole101003|Memo|配作", "attrib=ZnHole101006|Dia|11"})
    EXPECT_TRUE(std::count(facts.begin(), facts.end(), line)) << line << "\n" << Joined(facts);
  const auto list = kv::os::ReadGbkLines(UserData() / "底板孔表.txt");
  ASSERT_EQ(list.size(), 4u);
  // The columns have fixed widths: 7 characters for the number and 16 for the code make the 23
  // compared here.
  EXPECT_EQ(list[1].substr(0, 23), "1      GB5782          ");
  EXPECT_NE(list[1].find("8   "), std::string::npos) << list[1];  // 1 + 3 + 2 + 2 bolts
  EXPECT_EQ(kv::os::ReadGbkLines(UserData() / "底板孔坐标.txt").size(), 7u);
}

// Several commands share one script and one drawing, so their order matters: five marks are made,
// one is deleted, and the files written afterwards show the four that remain.
TEST_F(HolesHostRun, AJigDrawingFromMarksToFiles) {
  std::string transcript;
  const int rc = RunScript(
      // A refused code ends its command; the next one goes on.
      "command HoleGY.AddHole\nstring M\nstring 7\nanswer ok\n"
      "command HoleGY.AddHole\nstring J604-7\npick 23.889,23.889\nanswer yes\npick 176.111,23.889\nanswer yes\n"
      "pick 176.111,103.889\nanswer yes\npick 23.889,103.889\nanswer no\ndialog FrmAddHoleGY\nclick CmdMore\n"
      "command HoleGY.AddHole\npick 114.142,74.142\nanswer no\ndialog FrmAddHoleGY\nset TxtSort J17,%%c40\nclick CmdMore\n"
      "command HoleGY.WriteHoleBom\npoint 0,0\npoint -10,120\npoint -10,90\n"
      "command HoleGY.DelHole\npick 22,25\nanswer yes\n"
      "command HoleGY.ZTSum\npoint -150,120\n"
      "command HoleGY.WriteHoleXY\nstring 钻模坐标\nanswer ok\n"
      "command HoleGY.WriteAllHoleXY\nstring 全部孔\nanswer ok\n"
      "command HoleGY.ChgScale\ndialog FrmChgScale\nclick CmdMore\nanswer ok\n",
      transcript);
  ASSERT_EQ(rc, 0) << transcript;
  EXPECT_NE(transcript.find("msgbox: [反馈信息] 图纸代号输入有误！"), std::string::npos) << transcript;
  const auto facts = Facts();
  // The fifth mark keeps its name 7005 after the deletion while its serial falls to 4. The height
  // 30 is the distance between the two points answered at y 120 and y 90.
  for (const char* line : {"audit_errors=0", "block.ZnHSortMold=0", "attrib=ZnBomHole7|Height|30",
                           "attrib=ZnHole7005|Sort|J17,%%c40", "attrib=ZnHole7005|Serial|4", "text=钻套规格统计"})
    EXPECT_TRUE(std::count(facts.begin(), facts.end(), line)) << line << "\n" << Joined(facts);
  const auto xy = kv::os::ReadGbkLines(UserData() / "钻模坐标.txt");
  // A heading line and the four remaining marks.
  ASSERT_EQ(xy.size(), 5u);
  // The hole was picked on its rim at 114.142,74.142, which is 14.142 each way from the centre
  // 100,60, as 45 degrees on radius 20 gives. The row shows the centre and the diameter 40, and
  // the typed bush text keeps its raw %%c.
  EXPECT_EQ(xy[4], "4" + std::string(14, ' ') + " " + std::string(14, ' ') + "100.000" + std::string(8, ' ') +
                       "60.000" + std::string(10, ' ') + "φ40H7" + std::string(6, ' ') + "J17,%%c40");
  // Seven lines with only four marks left: this command is not limited to marked holes.
  EXPECT_EQ(kv::os::ReadGbkLines(UserData() / "全部孔.txt").size(), 7u);
}
#else
// Keeps the suite's name in the results as a skipped test when the host is not built, instead of
// letting it vanish unnoticed.
TEST(HolesHostRun, NeedsTheHost) { GTEST_SKIP() << "built without kvcad"; }
#endif

}  // namespace
}  // namespace KvCADLib02::testing
