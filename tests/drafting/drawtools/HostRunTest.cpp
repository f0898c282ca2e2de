// The drawing tools as a draughtsman runs them: the kvcad host with the real shared services and
// the local database of `kvcad setup`, on a drawing written by ezdxf, one script for everything.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/Process.h"

namespace {

#ifdef KVCAD_EXE
// status receives the raw wait status, not the exit code; Run below takes it apart.
std::vector<std::string> Lines(const std::string& command, int& status) {
  return kvtest::OutputLines(command, &status);
}

// A variable that is set but empty counts as unset, so the command never begins with a blank
// program name.
std::string Python() {
  const char* python = std::getenv("KV_PYTHON");
  return python && *python ? python : "/usr/bin/python3";
}

// Each test gets a fresh root made by "kvcad setup", runs scripts through the host as a separate
// process and then reads the saved drawing with Python tools. The tests look at the process's
// output and files, not at objects in memory.
class DrawToolHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's directory. Ids
    // are reused, so a directory left by an earlier run is removed first.
    dir_ = std::filesystem::temp_directory_path() / ("kv-drawtools-host-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    int status = 0;
    Lines(std::string(KVCAD_EXE) + " setup --root " + (dir_ / "root").string() + " 2>&1", status);
    // A fatal failure here makes gtest skip the test body, so no script runs against a root that
    // is half set up. TearDown still runs and removes the directory.
    ASSERT_EQ(status, 0) << "kvcad setup failed";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the host's exit code, or -1 if the process did not end normally, for instance through
  // a signal. The transcript is replaced on each call, and script and output keep the same names,
  // so facts have to be read before the next run.
  int Run(const std::string& script, std::string& transcript,
          const std::string& drawing = KVCAD_SOURCE_DIR "/tests/fixtures/dxf/drawtools_ezdxf.dxf") {
    const auto file = dir_ / "s.kvs";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the host opens it.
    std::ofstream(file) << script;
    int status = 0;
    const auto lines = Lines(std::string(KVCAD_EXE) + " run --root " + (dir_ / "root").string() +
                                 " --drawing " + drawing +
                                 " --script " + file.string() + " --out " + (dir_ / "out.dxf").string() +
                                 " 2>&1",
                             status);
    transcript.clear();
    for (const auto& l : lines) transcript += l + "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // tool starts with a slash and may carry options, since the path of the output drawing is
  // appended after it. The status is dropped: a tool that fails shows up as facts that are not
  // there.
  std::vector<std::string> Facts(const char* tool) {
    int status = 0;
    return Lines(Python() + " " KVCAD_SOURCE_DIR + tool + " " + (dir_ / "out.dxf").string(), status);
  }
  std::filesystem::path dir_;
};

// The fixture (DIMSCALE 2): lines (0,0)-(10,0), (15,0)-(30,0) and (50,0)-(50,40), a circle at
// (100,0) r 10, an arc at (150,0) r 10 over a quarter, half an ellipse at (200,0), and rotated,
// aligned, angular and diametric dimensions written by ezdxf.
TEST_F(DrawToolHostRun, EveryCommandOnADrawingOfAnotherProgram) {
  // The commands work on one drawing in turn, so each sees what the earlier ones left. Picks on
  // curves are worked out: 107.0711,7.0711 is the 45° point of the circle at (100,0), as 10 ×
  // 0.70711 = 7.0711.
  std::string transcript;
  const int rc = Run(
      "command DrawTool.CreateCenLine\nwindow 80,-20 230,20\n"
      "command DrawTool.JoinLine\nwindow -1,-1 31,1\n"
      "command DrawTool.BreakCircle\npick 107.0711,7.0711\npoint 110,0\npoint 100,10\n"
      "command DrawTool.ArcLen\npick 157.0711,7.0711\npoint 165,15\n"
      "command DrawTool.BenchMark\ndialog FrmBenchMark\noption OptB\nclick CmdOK\npick 49.8,20\n"
      "command DrawTool.AddDj\ndialog FrmChamfer\nchoose CboChamfer 2x45°\nclick CmdAct\npoint 0,0\npoint 20,-10\n"
      "command DrawTool.DrawSection\ndialog FrmHatchSym\nclick CmdOK\npoint 0,-50\npoint 10,-50\n"
      "point 10,-60\nrightclick\npoint 20,-60\n"
      "command DrawTool.DrawXS\ndialog FrmOrientSym\nchoose CboSym B\nclick CmdOK\npick 50,30\npoint 60,30\n"
      "command DrawTool.AddAsmTol\ndialog FrmAsmTol\nset TxtUDh1 h7\nset TxtLDh1 G6\nclick CmdAct\npick 15,20\n"
      "command DrawTool.AddTol\ndialog FrmAddTol\noption OptCode\nset TxtCode H7\nclick CmdOK\npick 15,20\n"
      "command DrawTool.AddFa\nwindow 40,-5 60,45\n"
      "command DrawTool.ToHID\nwindow 190,-20 230,20\n"
      "command DrawTool.HideLayer\npick 50,10\n"
      "command DrawTool.ShowLayer\n"
      "command DrawTool.PurgeAll\n",
      transcript);
  ASSERT_EQ(rc, 0) << transcript;
  // A refusal or an error box would leave this word in the transcript even if the host ended with
  // 0.
  EXPECT_EQ(transcript.find("msgbox"), std::string::npos) << transcript;
  const auto facts = Facts("/tests/tools/ezdxf_check.py --lines");
  // Compares whole lines, so "text=B" is not satisfied by a longer text that begins the same way.
  auto has = [&](const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  };
  std::string all;
  for (const auto& l : facts) all += l + "\n";
  // Some texts differ from what was typed or are computed: G6 comes out as g6, the degree sign as
  // the drawing code %%d, and the quarter arc of radius 10 measures 10 × pi / 2 = 15.71.
  for (const char* line : {"audit_errors=0", "modelspace.ARC=3", "modelspace.INSERT=2", "layer_used.CEN=5", "layer_used.HID=1",
                           "text=H7", "text=g6", "text=B", "text=15.71", "text=2x45%%d",
                           "layer.CEN=1|CENTER|1|0|0", "layer.PART=5|Continuous|1|0|0"})
    EXPECT_TRUE(has(line)) << line << "\n" << all;
  EXPECT_FALSE(has("modelspace.CIRCLE=1")) << "the circle was broken";
  const auto dims = Facts("/tests/drafting/drawtools/dim_overrides.py");
  std::string dimText;
  for (const auto& l : dims) dimText += l + "\n";
  // dimtol=1 switches the tolerance on, dimtp and dimtm are its upper and lower values. Three
  // decimals are needed, since two would show 0.021 as 0.02.
  EXPECT_NE(dimText.find("|dimtol=1|dimtp=0.021|dimtm=0.0|dimtdec=3|"), std::string::npos) << dimText;
}

// The joint's plates (examples/joint.dxf): vertical faces at X 157.5, 182.5 and 207.5 between
// Y 80 and 120. Holes of every kind between them, a note, welds, a bead and both cam tables.
TEST_F(DrawToolHostRun, HolesWeldsAndCamTablesOnTheJoint) {
  const std::string cam = KVCAD_SOURCE_DIR "/tests/fixtures/cam/";
  // Both cam tables are drawn with the same settings, and the two scripts differ only in how the
  // file name reaches its box.
  const std::string table = "set TxtRowCount 2\nset TxtHeight 3.5\nset TxtColSpa 20\nset TxtRowSpa 7\nclick CmdAct\n";
  std::string transcript;
  // The holes run in different directions: CTCKHole down from Y 120, YZCKHole up from Y 80,
  // LJCKHole and LWTKHole to the right, DJTKHole to the left. Each centre repeats the point of the
  // first pick, because it has to lie on the first line.
  const int rc = Run(
      "command DrawTool.ScrewHole\ndialog FrmScrewHole\nchoose CboDia 8\nset TxtDepth 12\nclick CmdAct\npoint 170,120\n"
      "command DrawTool.ScrewHole\ndialog FrmScrewHole\nchoose CboDia 10\noption OptThin\nchoose CboLJ 1.25\n"
      "option OptC\nclick CmdAct\npoint 230,60\n"
      "command DrawTool.SHoleText\ndialog FrmSHoleText\nset TxtUp 2×M8-6H\nset TxtDown 深 12\nclick CmdAct\n"
      "point 170,120\npoint 150,140\npoint 130,140\n"
      "command DrawTool.CTCKHole\ndialog FrmCTCKHole\nchoose CboDia 6\nclick CmdOK\npick 195,120\npick 195,80\n"
      "point 195,120\n"
      "command DrawTool.YZCKHole\ndialog FrmYZCKHole\nchoose CboDia 5\nclick CmdOk\npick 163,80\npick 163,120\n"
      "point 163,80\n"
      "command DrawTool.LJCKHole\ndialog FrmLJCKHole\nchoose CboDia 6\nclick CmdAct\npick 157.5,110\n"
      "pick 182.5,110\npoint 157.5,110\n"
      "command DrawTool.DJTKHole\ndialog FrmDJTKHole\nset TxtDia 6.6\nclick CmdOK\npick 207.5,112\npick 182.5,112\n"
      "point 207.5,112\n"
      "command DrawTool.LWTKHole\ndialog FrmLWTKHole\nchoose CboDia 10\nclick CmdAct\npick 157.5,90\npick 182.5,90\n"
      "point 157.5,90\n"
      "command DrawTool.Weld\ndialog FrmWeld\noption OptSbh\nset TxtHeight 5\nclick CmdAct\npoint 207.5,80\n"
      "point 220,60\npoint 240,60\n"
      "command DrawTool.Weld\ndialog FrmWeld\noption OptDh\nset TxtDia 8\nclick CmdAct\npoint 157.5,80\n"
      "point 140,60\npoint 120,60\n"
      "command DrawTool.DrawWeld\ndialog FrmWeldDrawing\noption OptRB\nset TxtSize 4\nclick CmdAct\npoint 207.5,120\n"
      "command DrawTool.CamPolarTable\ndialog FrmCamTable\nmousedown TxtFName\nfile " + cam +
          "polar4_gbk_heading.txt\n" + table + "point 300,100\n"
      "command DrawTool.CamXYTable\ndialog FrmCamTable\nset TxtFName " + cam + "xy4.dat\n" + table + "point 300,0\n",
      transcript, KVCAD_SOURCE_DIR "/examples/joint.dxf");
  ASSERT_EQ(rc, 0) << transcript;
  EXPECT_EQ(transcript.find("msgbox"), std::string::npos) << transcript;
  const auto facts = Facts("/tests/tools/ezdxf_check.py --lines");
  std::string all;
  for (const auto& l : facts) all += l + "\n";
  // Looks for a part of the joined text, so the leading characters of the block names need not be
  // known. The line break at the end of each part keeps a count of 1 from matching 10.
  auto has = [&](const std::string& part) { return all.find(part) != std::string::npos; };
  // Six inserts come from seven hole commands: the second ScrewHole is a side view, which draws a
  // circle and an arc instead of a block.
  for (const char* part : {"audit_errors=0\n", "ZnScrewHole001.LINE=8\n", "ZnCTCKHole001.LINE=6\n",
                           "ZnYZCKHole001.LINE=6\n", "ZnLJCKHole001.LINE=6\n", "ZnDJTKHole001.LINE=3\n",
                           "ZnLWTKHole001.LINE=5\n", "modelspace.HATCH=1\n", "modelspace.INSERT=6\n",
                           "modelspace.POLYLINE=5\n", "text=2×M8-6H\n", "text=深 12\n", "text=5\n", "text=8\n",
                           "text= 角 度\n", "text=270.0000\n"})
    EXPECT_TRUE(has(part)) << part << "\n" << all;
  const auto hatches = Facts("/tests/drafting/drawtools/hatch_facts.py");
  // Stops here if the tool printed nothing, as the next check reads the first line.
  ASSERT_FALSE(hatches.empty());
  EXPECT_NE(hatches[0].find("|pattern=SOLID|solid=1|associative=0|layer=OBJ|loops=1|sources=0|"), std::string::npos)
      << hatches[0];
}

// Esc at a prompt ends these commands in two ways. HideLayer and DrawSection let the error
// through, and the host ends with 1; DrawXS handles it itself, and the run ends with 0.
TEST_F(DrawToolHostRun, ErrorsOfTheUntrappedCommandsReachTheHost) {
  std::string transcript;
  EXPECT_EQ(Run("command DrawTool.HideLayer\nesc\n", transcript), 1) << transcript;
  EXPECT_NE(transcript.find("error: run-time error 440"), std::string::npos) << transcript;
  EXPECT_EQ(Run("command DrawTool.DrawSection\ndialog FrmHatchSym\nclick CmdOK\nesc\n", transcript), 1)
      << transcript;
  EXPECT_EQ(Run("command DrawTool.DrawXS\ndialog FrmOrientSym\nclick CmdOK\nesc\n", transcript), 0)
      << transcript;
}
#else
// Takes the suite's name when the host is not built, so the report shows a skipped test instead of
// none. The fixture class does not exist in that case, hence TEST and not TEST_F.
TEST(DrawToolHostRun, NeedsTheHostAndTheServices) { GTEST_SKIP() << "built without kvcad and KvDLL"; }
#endif

}  // namespace
