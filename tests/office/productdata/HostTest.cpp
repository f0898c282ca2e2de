// The product-data commands as a draughtsman runs them through the host: `kvcad run` with a
// script that works the browser after its command returned and leaves it open for the end
// to close before the save, and `kvcad shell` fed from a file, listing and working the window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

#include "tests/office/productdata/ProductFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {
namespace {

#ifdef KVCAD_EXE
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class HostTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    if (IsSkipped()) return;
    // The installation's library list and the rest of its settings, once per process; the
    // fixture's settings stay as they are.
    static const bool setUp = [] {
      int status = 0;
      kvtest::OutputLines(KVCAD_EXE " setup --root '" + Root().string() + "' 2>&1", &status);
      return status == 0;
    }();
    ASSERT_TRUE(setUp) << "kvcad setup";
    SampleProduct();
  }
  // The host's run of a script (or the shell fed with it); its exit code, its output in `out`.
  int Host(const std::string& mode, const std::string& script, std::string& out) {
    const fs::path file = Root() / "host.kvs";
    std::ofstream(file) << script;
    const std::string command = mode == "run" ? std::string(KVCAD_EXE) + " run --root '" + Root().string() +
                                                    "' --script '" + file.string() + "' --out '" + Saved().string() + "'"
                                              : std::string(KVCAD_EXE) + " shell --root '" + Root().string() + "' < '" +
                                                    file.string() + "'";
    int status = 0;
    out.clear();
    for (const auto& l : kvtest::OutputLines(command + " 2>&1", &status)) out += l + "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static fs::path Saved() { return Root() / "host-out.dxf"; }
};

TEST_P(HostTest, ARunScriptWorksTheBrowserAfterItsCommandAndClosesItBeforeTheSave) {
  fs::remove(Saved());
  std::string out;
  const int code = Host("run",
                        "command Product.ProductView\n"
                        "dialog FrmProduct\nchoose CboProductCode N_7\nchoose CboAsmCode 100\nclick CmdOK\n"
                        "dialog FrmView\nnode TView Key0005\ncollapse TView Key0005\n"
                        "click CmdRptNode\nchoose CboKind 外购件汇总\nset TxtPwd pw-300\nclick CmdPreView\n"
                        "click CmdBack\n"
                        "dialog FrmProduct\nchoose CboProductCode N_7\nchoose CboAsmCode 200\nclick CmdOK\n"
                        "command JY.SearchJY\ndialog FrmSearchJY\nset TxtPartName q738\nclick CmdOK\nclick CmdCancel\n"
                        "dialog FrmView\nnode TView Key0001\n",
                        out);
  ASSERT_EQ(code, 0) << out;
  for (const char* line : {"window: FrmView \"显示/输出产品结构\" stays open\n", "action: FrmView: node TView Key0005\n",
                           "action: FrmRptPSE: set TxtPwd (hidden)\n", "action: FrmView: click CmdBack\n",
                           "dialog: FrmView unloaded\n", "dialog: FrmProduct \"产品结合部代号\" (modeless)\n",
                           "window: FrmView closes\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(out.find("pw-300"), std::string::npos) << "the password is never shown";
  EXPECT_EQ(out.find("msgbox:"), std::string::npos) << out;
  // The browser of the second pick closed at the end, before the drawing was saved.
  EXPECT_LT(out.rfind("window: FrmView closes"), out.find("saved:"));
  EXPECT_TRUE(fs::exists(UserData() / "N_7-300外购件汇总.xlsx"));
  const char* py = std::getenv("KV_PYTHON");
  int status = 0;
  const auto facts = kvtest::OutputLines(std::string(py && *py ? py : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                                         "/tests/tools/ezdxf_check.py --lines '" + Saved().string() + "'",
                                         &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

TEST_P(HostTest, TheShellListsTheOpenBrowserAndWorksIt) {
  std::string out;
  const int code = Host("shell",
                        "Product.ProductView\nchoose CboProductCode N_7\nchoose CboAsmCode 100\nclick CmdOK\n"
                        "windows\nwindow FrmView\nnode TView Key0005\ndone\nwindows\nwindow\nclick CmdExit\nwindows\nquit\ny\n",
                        out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("FrmView \"显示/输出产品结构\" stays open"), std::string::npos) << out;
  // Working the window shows its tree and the clicked assembly's list.
  EXPECT_NE(out.find("Key0005 \"300\" [AsmOpen]"), std::string::npos) << out;
  EXPECT_NE(out.find("301 | 箱盖 | 零件 | HT200 | 12 | 1 |"), std::string::npos) << out;
  EXPECT_NE(out.find("FrmView> "), std::string::npos);
}

KV_PRODUCT_ENGINES(HostTest);
#endif

}  // namespace
}  // namespace KvCADLib03::testing
