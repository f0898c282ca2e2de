// The add commands as a draughtsman runs them: the kvcad host with the real shared services,
// its settings and local database from `kvcad setup`, one script for dialogs and prompts.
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

namespace {

#ifdef KVCAD_EXE
std::vector<std::string> Lines(const std::string& command, int& status) {
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  status = ::pclose(out);
  return lines;
}

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kv-bom-host-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    int status = 0;
    Lines(std::string(KVCAD_EXE) + " setup --root " + (dir_ / "root").string() + " 2>&1", status);
    ASSERT_EQ(status, 0) << "kvcad setup failed";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int Run(const std::string& script, std::vector<std::string>& transcript) {
    const auto file = dir_ / "s.kvs";
    std::ofstream(file) << script;
    int status = 0;
    transcript = Lines(std::string(KVCAD_EXE) + " run --root " + (dir_ / "root").string() +
                           " --script " + file.string() + " --out " + (dir_ / "out.dxf").string() +
                           " 2>&1",
                       status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Facts() {
    int status = 0;
    const char* python = std::getenv("KV_PYTHON");
    return Lines(std::string(python ? python : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                 "/tests/tools/ezdxf_check.py --lines " + (dir_ / "out.dxf").string(),
                 status);
  }
  std::filesystem::path dir_;
};

TEST_F(HostRun, BalloonsForABoltedJoint) {
  std::vector<std::string> transcript;
  const int rc = Run(
      "command BOM.AddItem\nstring q517-20100\n"
      "dialog FrmPart\nset TxtPartCode 20101\nset TxtPartName 法兰\nset TxtPartNum 1\n"
      "choose CboPartMat 45\nclick CmdAdd\npoint 0,0\npoint 30,40\npoint 50,40\n"
      "command BOM.AddItem\n"
      "dialog FrmPart\nset TxtPartName 盖板\nset TxtPartNum 1\nchoose CboPartMat Q235-A\nclick CmdAdd\n"
      "point 0,-10\npoint 30,-40\npoint 50,-40\n"
      "command BOM.AddBJ\n"
      "dialog FrmBJ\nchoose CboBJKind 螺栓\nchoose CboBJName 六角头螺栓\nfocus CboBJSpec\n"
      "choose CboBJSpec M10×50\nset TxtBJNum 4\nclick CmdMore\nanswer yes\n"
      "choose CboBJKind 螺母\nchoose CboBJName 1型六角螺母\nfocus CboBJSpec\nchoose CboBJSpec M10\n"
      "set TxtBJNum 4\nclick CmdMore\nanswer no\n"
      "point 60,0\npoint 90,30\npoint 120,30\n"
      "command BOM.AddWG\n"
      "dialog FrmWG\nset TxtWGCode 6205\nset TxtWGSpec 25×52×15\nset TxtWGName 深沟球轴承\n"
      "set TxtWGNum 2\nmousedown TxtWGBM\ndialog FrmWGBM\nchoose CboKindB 轴承\nclick CmdAct\n"
      "click CmdAdd\npoint 0,50\npoint -30,80\npoint -50,80\n",
      transcript);
  std::string all;
  for (const auto& l : transcript) all += l + "\n";
  ASSERT_EQ(rc, 0) << all;
  const auto facts = Facts();
  auto has = [&](const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  };
  EXPECT_TRUE(has("audit_errors=0"));
  for (const char* line : {"attrib=ZnBomItem201001|ItemCode|20101", "attrib=ZnBomItem201002|ItemCode|20102",
                           "attrib=ZnBomItem201002|ItemMat|Q235-A",
                           "attrib=ZnBomBJ201001#R|BJSpec|M10×50",
                           "attrib=ZnBomBJ201002##ZnBomBJ201001R|BJCode|GB6170-86",
                           "attrib=ZnBomWG201001|ItemKind|ZC0101", "attrib=ZnBomWG201001|WG|25×52×15",
                           "xdata=BLOCK_RECORD:ZnAsmName201|ProductID|1000:Q517;1000:"})
    EXPECT_TRUE(has(line)) << line << "\n" << all;
}
#else
TEST(HostRun, NeedsTheHostAndTheServices) { GTEST_SKIP() << "built without kvcad and KvDLL"; }
#endif

}  // namespace
