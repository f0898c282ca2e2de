// The calculators as a draughtsman runs them: `kvcad setup`, then one `kvcad run` script with
// the real shared services on each deployment (the local database, and the server catalogue
// on PostgreSQL), the charts installed, the result files read back by iconv and the saved
// drawing audited by ezdxf.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/Dialect.h"
#include "platform/os/Gbk.h"
#include "platform/registry/Store.h"
#include "tests/host/HostRun.h"
#include "tests/tools/Process.h"
#include "tests/tools/ServerCatalogue.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using kvtest::InstalledRoot;

// Sets up an installation through its files, runs one long script with kvcad and judges the run by
// its transcript, its result files and the saved drawing. The settings, credentials, input texts
// and script must all be written before the run starts, since they are how the test reaches it.
// The fixture chooses the deployment per engine and afterwards returns the setting to the local
// one. Result names carry the engine's name, so one instance cannot pass on files left by the
// other.
void Setting(const std::string& name, const std::string& value) {
  kv::registry::Store settings(InstalledRoot() / "KvCAD" / "kvcad.reg");
  settings.SetValue(settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008"), name,
                    value);
}

Strings Iconv(const fs::path& file) {
  // Decoding with iconv checks the GBK output independently of the program's own converter. The
  // quotes allow blanks in the path, which must not itself contain a single quote.
  return kvtest::OutputLines("iconv -f GBK -t UTF-8 '" + file.string() + "'");
}

// The local database of setup, or the server catalogue with the credentials' login.
class DeskThroughTheHost : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == kv::db::Engine::SQLite) {
      Setting("用户类型", "个人用户");
      return;
    }
    const auto login = kvtest::ServerCatalogue::FromEnvironment();
    // The skip returns from SetUp and keeps the test body from running, but TearDown still runs.
    if (!login) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
    // Kept in a member so that the catalogue object lives through the whole run; it goes with the
    // fixture, after TearDown.
    server_ = std::make_unique<kvtest::ServerCatalogue>(*login, fs::path(KVCAD_SOURCE_DIR) / "data");
    Setting("用户类型", "网络用户");
    Setting("SQLServer服务器IP地址", login->Server());
    const fs::path file = InstalledRoot() / "KvCAD" / "credentials";
    // The temporary stream is closed at the end of this statement, so the text is complete before
    // the mode is set to 0600, read and write for the owner alone. Truncating drops whatever login
    // an earlier run left.
    std::ofstream(file, std::ios::trunc) << "DatabaseUser = " << login->user << "\nDatabasePassword = "
                                         << login->password << "\nLocalDatabasePassword = \n";
    ::chmod(file.c_str(), 0600);
  }
  void TearDown() override { Setting("用户类型", "个人用户"); }
  std::unique_ptr<kvtest::ServerCatalogue> server_;
};

TEST_P(DeskThroughTheHost, EveryCalculatorOnItsDeployment) {
  const fs::path data = InstalledRoot() / "KvCAD" / "用户数据";
  const std::string engine = kv::db::EngineName(GetParam());
  // Two cam points as number, polar angle in degrees and radius; the expected x and y are checked
  // further down.
  kv::os::WriteGbkLines(data / "凸轮.txt", {"编号   极角   极径", "1,90,10", "2,315,12.5", ""});
  // The system 2x1 + x2 = 5 and x1 - x2 = 1 has the solution x1 = 2, x2 = 1. The tabs around the
  // terms belong to the input and must not upset the reading.
  kv::os::WriteGbkLines(data / "方程.txt", {"着墨率", "2", "方程", "2x1\t+x2\t=5", "x1\t-x2\t=1"});
  const fs::path saved = InstalledRoot() / (engine + ".dxf"), script = InstalledRoot() / "s.kvs";
  // The script has to follow the dialogs in the order in which they open, and each message box
  // needs an answer line. Its five "answer ok" lines belong to the five boxes expected below, so
  // adding a step that shows a box means changing both places.
  kvtest::WriteText(script, "command Chain.Chain\n"
                    "dialog FrmChainInit\noption OptDDQL\noption OptZ\nset TxtPower 7.5\nset TxtRatio 2.5\n"
                    "choose CboFS 垂直\nclick CmdDown\n"
                    "dialog FrmChainCond\nchoose CboSmallNum 21\nchoose CboN 2\nset TxtN 40\nclick CmdDown\n"
                    // Back to page 2 for other teeth, then calculated again: 显示结果 waits for it.
                    "dialog FrmChainImg\nset TxtSpeed 960\nchoose CboKind 12A\nclick CmdDown\nclick CmdUp\n"
                    "dialog FrmChainCond\nchoose CboSmallNum 23\nclick CmdDown\n"
                    "dialog FrmChainImg\nclick CmdUp\ndialog FrmChainCond\nchoose CboSmallNum 21\nclick CmdDown\n"
                    "dialog FrmChainImg\nclick CmdDown\nclick CmdDisplay\n"
                    "dialog FrmChainDisplay\nclick CmdFile\nfile 链" + engine + ".txt\nanswer ok\nclick CmdExit\n"
                    "dialog FrmChainImg\nclick CmdCancel\n"
                    "command VPulley.VPulley\n"
                    "dialog FrmPulleyMain\nset TxtPower 4\nset TxtSpeedD 1440\nset TxtRatio 2.5\nclick CmdDown\n"
                    "dialog FrmPulleyImg\ntab SSTab1 2\nchoose CboSmallDia 100\ntab SSTab1 1\nchoose CboKind A\n"
                    "choose CboSmallDia 100\nset TxtZXJ 500\nclick CmdDesign\n"
                    "click CmdDisplay\ndialog FrmPulleyDisplay\nclick CmdFile\nfile 带" + engine + ".txt\nanswer ok\n"
                    "click CmdExit\ndialog FrmPulleyImg\nclick CmdExit\n"
                    "command Tolerance.SearchTol\ndialog FrmSearchTol\nset TxtDia 25\nset TxtTol H7\nclick CmdAct\n"
                    "set TxtTol Z9\nclick CmdAct\nanswer ok\nclick CmdBack\n"
                    "command Tolerance.SearchAsmTol\ndialog FrmSearchAsmTol\nset TxtDia 25\nset TxtTolHole h7\n"
                    "set TxtTolShaft G6\nclick CmdAct\nclose\n"
                    "command CamDataConvert.CamDataConvert\ndialog FrmCamDataConvert\nset TxtSurS2D 凸轮.txt\n"
                    "set TxtDesS2D 凸轮xy" + engine + ".txt\nclick CmdActS2D\nanswer ok\nclick CmdExitS2D\n"
                    "command Ink.Ink\ndialog FrmInk\nset TxtSur 方程.txt\nset TxtDes 解" + engine +
                        ".txt\nclick CmdAct\nanswer ok\nclick CmdExit\n");
  const auto run = kvtest::Kvcad({"run", "--root", InstalledRoot().string(), "--script", script.string(), "--out",
                                  saved.string()});
  // Stops here on failure, with both outputs shown, because the checks below read files that the
  // run must have written.
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const std::string& transcript = run.out;
  Strings boxes;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    // "msgbox: " is 8 bytes long, so the text runs from 8 up to the " {" that follows it. Without
    // a " {" the length wraps to a huge number and substr keeps the rest of the line.
    if (line.rfind("msgbox: ", 0) == 0) boxes.push_back(line.substr(8, line.find(" {") - 8));
    if (line.rfind("picture: ", 0) == 0) {
      EXPECT_EQ(line.find("(no picture file)"), std::string::npos) << line;
      EXPECT_NE(line.find("App/图片/"), std::string::npos) << line;
    }
  }
  // The boxes must come in the order of the commands, with none besides. The transcript writes a
  // line break as a backslash and an n, hence the doubled backslash. The fit search with h7 and G6
  // adds no box, while the unknown zone Z9 accounts for the third.
  EXPECT_EQ(boxes, (Strings{"[输出滚子链设计结果] 输出完毕！\\n输出文件为：" + (data / ("链" + engine + ".txt")).string(),
                            "[输出V型带设计结果] 输出完毕！\\n输出文件为：" + (data / ("带" + engine + ".txt")).string(),
                            "[反馈信息] 库中不存在符合条件的公差带！", "[反馈信息] 数据转换完毕！",
                            "[反馈信息] 求解完毕"}))
      << transcript;
  const auto chain = Iconv(data / ("链" + engine + ".txt"));
  // Guards the fixed indexes below; chain[14] is the last line.
  ASSERT_EQ(chain.size(), 15u);
  // The script goes from 21 teeth to 23 and back to 21 before it displays, so these figures must
  // come from the last calculation and not from an earlier one.
  EXPECT_EQ(chain[3], "中心距a为          766.00mm");
  EXPECT_EQ(chain[14], "轴上载荷为         1230.47N");
  const auto belt = Iconv(data / ("带" + engine + ".txt"));
  ASSERT_EQ(belt.size(), 15u);
  EXPECT_EQ(belt[13], "V型带基准长度为    1600mm");
  // Numbers restart at 0. Radius 10 at 90 degrees gives x = 0, y = 10; radius 12.5 at 315 degrees
  // gives 12.5 * 0.70711 = 8.8388 for x and the same with a minus for y.
  EXPECT_EQ(Iconv(data / ("凸轮xy" + engine + ".txt")),
            (Strings{"编号   x坐标   y坐标", "0,0.0000,10.0000", "1,8.8388,-8.8388"}));
  // The last line carries the second unknown, 1 by the equations above.
  EXPECT_EQ(Iconv(data / ("解" + engine + ".txt")).back(), "x(2)=1.0");
  const auto facts = kvtest::EzdxfFacts(saved);
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
  // Facts with this prefix count the entities in model space by kind, so none at all means that it
  // is empty.
  EXPECT_EQ(std::count_if(facts.begin(), facts.end(), [](const std::string& f) { return f.rfind("modelspace.", 0) == 0; }),
            0) << "nothing is drawn";
}

// Names the instances after their engines instead of by index. The PostgreSQL one is listed even
// without a server and then reports itself as skipped.
INSTANTIATE_TEST_SUITE_P(Engines, DeskThroughTheHost,
                         ::testing::Values(kv::db::Engine::SQLite, kv::db::Engine::PostgreSQL),
                         [](const auto& info) { return std::string(kv::db::EngineName(info.param)); });

}  // namespace
}  // namespace KvCADLib03::testing
