// A shaft drawn, edited and annotated as a draughtsman runs it: kvcad with the real shared
// services, one script for prompts and dialogs, the saved drawing read back by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"
#include "tests/host/HostRun.h"

namespace {

#ifdef KVCAD_EXE
// The shaft of the demo: three steps, both ends chamfered, an undercut before the shoulder at
// X 100, a keyway and a break in the middle step, and roughness symbols on a contour line,
// an arc, two dimensions of the input drawing and as the general note.
const char* kScript = R"(command Shaft.NewShaft
point 0,0
string 40
real 30
string 60
real 50
string 30
real 40
enter

command Shaft.ShaftChamfer
dialog FrmShaftChamfer
set CboValue 2
click CmdAct
pick 20,15
pick 20,-15
pick 0,5

command Shaft.ShaftChamfer
dialog FrmShaftChamfer
choose CboValue 1
click CmdAct
pick 115,-20
pick 115,20
pick 130,10

command Shaft.ShaftEndTuiDao
dialog FrmShaftEndTuiDao
set TxtWidth 3
set TxtDepth 1
click CmdAct
pick 70,25
pick 70,-25
pick 100,23.5

command Shaft.Slot
dialog FrmSlot
set TxtLength 20
set TxtWidth 6
click CmdAct
point 50,0

command Shaft.BreakShaft
dialog FrmBreakShaft
click CmdAct
pick 80,25
pick 80,-25
point 80,26

command Rough.RoughJG32
pick 60,26

command Rough.RoughJG16
pick 260,16

command Rough.RoughNJG32
pick 2,-45

command Rough.RoughTY
dialog FrmAddRough
option OptW
set CboNum 6.3
click CmdAct
pick 149,-79

command Rough.RoughTY
dialog FrmAddRough
set CboNum 12.5
check ChkOther 1
click CmdAct
point 300,60
)";

class ShaftHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drawing the shaft goes into already holds an arc and two dimensions.
    auto doc = kv::cad::Document::Create();
    auto& model = *doc->ModelSpace();
    model.AddArc({260, 0, 0}, 15, 0, 3.141592653589793);
    model.AddDimRotated({0, -40, 0}, {40, -40, 0}, {20, -50, 0}, 0);
    model.AddDimAligned({150, -80, 0}, {190, -50, 0}, {144, -72, 0});
    kv::dxf::WriteFile(*doc, (dir_.path / "in.dxf").string());
  }

  // kvcad run of the script on the input drawing; the transcript as it printed it.
  int Run(const std::string& script, std::string& transcript) {
    kvtest::WriteText(dir_.path / "s.kvs", script);
    const auto r = kvtest::Kvcad({"run", "--root", kvtest::InstalledRoot().string(), "--drawing",
                                  (dir_.path / "in.dxf").string(), "--script",
                                  (dir_.path / "s.kvs").string(), "--out", Out().string()});
    transcript = r.out + r.err;
    return r.code;
  }
  std::filesystem::path Out() const { return dir_.path / "out.dxf"; }
  // The polylines as ezdxf reads them ("polyline=LAYER|x,y,bulge;...").
  std::vector<std::string> Polylines() {
    const char* py = std::getenv("KV_PYTHON");
    const auto listing = dir_.path / "polylines.txt";
    const std::string command = std::string(py && *py ? py : "/usr/bin/python3") +
                                " " KVCAD_SOURCE_DIR "/tests/drafting/shaft/ezdxf_polylines.py " +
                                Out().string() + " > " + listing.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::istringstream in(kvtest::ReadText(listing));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  kvtest::TempDir dir_;
};

TEST_F(ShaftHostRun, AShaftWithItsEditsAndRoughnessSymbols) {
  std::string transcript;
  ASSERT_EQ(Run(kScript, transcript), 0) << transcript;
  EXPECT_EQ(transcript.find("msgbox"), std::string::npos) << transcript;
  const auto facts = kvtest::EzdxfFacts(Out());
  std::string all;
  for (const auto& f : facts) all += f + "\n";
  auto has = [&](const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  };
  for (const char* line :
       {"audit_errors=0", "block.KvCADSlot20x6.ARC=2", "block.KvCADSlot20x6.LINE=5",
        "modelspace.INSERT=1", "modelspace.DIMENSION=2", "modelspace.ARC=1",
        // the end view's two circles and the circle of the unmachined symbol
        "modelspace.CIRCLE=3",
        // four break curves and five roughness ticks
        "modelspace.POLYLINE=9",
        // the values 3.2, 1.6, 3.2, 6.3, 12.5 and 其余
        "modelspace.TEXT=6", "text=其余", "text=12.5", "text=6.3", "layer.CEN=1|CENTER|1|0|0",
        "layer.OBJ=7|Continuous|1|0|0", "layer.DIM=3|Continuous|1|0|0"})
    EXPECT_TRUE(has(line)) << line << "\n" << all;

  // The break curves keep their bulges: 60° arcs, an S and a lens at X 80 and after the gap.
  const double t = 0.267949;
  std::vector<std::string> breaks;
  for (const auto& l : Polylines())
    if (l.rfind("polyline=OBJ|", 0) == 0) breaks.push_back(l);
  ASSERT_EQ(breaks.size(), 4u) << all;
  char want[200];
  std::snprintf(
      want, sizeof want,
      "polyline=OBJ|80.000000,25.000000,%.6f;80.000000,0.000000,%.6f;80.000000,-25.000000,0.000000",
      -t, t);
  EXPECT_EQ(breaks[0], want);
  std::snprintf(want, sizeof want,
                "polyline=OBJ|80.000000,0.000000,%.6f;80.000000,-25.000000,0.000000", -t);
  EXPECT_EQ(breaks[1], want);
}

TEST_F(ShaftHostRun, ARefusalGoesOnWithTheNextCommand) {
  std::string transcript;
  ASSERT_EQ(Run("command Shaft.NewShaft\npoint 0,0\nstring 40\nreal 30\nenter\n"
                "command Shaft.ShaftChamfer\ndialog FrmShaftChamfer\nset CboValue 0\nclick CmdAct\n"
                "answer ok\nset CboValue 2\nclick CmdAct\npick 20,15\npick 0,5\nanswer ok\n"
                "command Rough.RoughJG32\npick 20,16\n",
                transcript),
            0)
      << transcript;
  EXPECT_NE(transcript.find("倒角值输入有误！"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("两条轮廓线方向不同，请重新选择！"), std::string::npos) << transcript;
  const auto facts = kvtest::EzdxfFacts(Out());
  // The step and its end view are as drawn; the roughness symbol stands on the upper line.
  EXPECT_NE(std::find(facts.begin(), facts.end(), "modelspace.LINE=7"), facts.end());
  EXPECT_NE(std::find(facts.begin(), facts.end(), "text=3.2"), facts.end());
}
#else
TEST(ShaftHostRun, NeedsTheHostAndTheServices) { GTEST_SKIP() << "built without kvcad and KvDLL"; }
#endif

}  // namespace
