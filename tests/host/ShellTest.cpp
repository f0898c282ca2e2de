// kvcad shell under a pseudo-terminal: one command with its prompts, list, saveas, undo and
// quit; the windows commands leave open; and the same session fed from a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "HostRun.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

class Pty {
 public:
  explicit Pty(const std::vector<std::string>& args) {
    pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::unsetenv("KVCAD_REGISTRY");
      ::unsetenv("KVCAD_CREDENTIALS");
      ::setenv("TERM", "dumb", 1);
      std::vector<char*> argv{const_cast<char*>(KVCAD_EXE)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(KVCAD_EXE, argv.data());
      ::_exit(127);
    }
  }
  ~Pty() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Reads until `text` shows (true) or the program goes quiet or ends (false).
  bool WaitFor(const std::string& text) {
    while (seen_.find(text, from_) == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return false;
      char buf[1024];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      seen_.append(buf, static_cast<size_t>(n));
    }
    from_ = seen_.find(text, from_) + text.size();
    return true;
  }
  void Type(const std::string& line) {
    const std::string text = line + "\r";
    ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  int Wait() {
    char buf[1024];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) seen_.append(buf, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Seen() const { return seen_; }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string seen_;
  size_t from_ = 0;
};

TEST(Shell, RunsACommandAnswersItsPromptsAndSaves) {
  TempDir t;
  const fs::path out = t.path / "shell.dxf";
  Pty shell({"shell", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB});
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("Probe.Line");
  ASSERT_TRUE(shell.WaitFor("指定起点:")) << shell.Seen();
  shell.Type("10,20");
  ASSERT_TRUE(shell.WaitFor("指定终点:")) << shell.Seen();
  shell.Type("nonsense");
  ASSERT_TRUE(shell.WaitFor("is not a point")) << shell.Seen();
  ASSERT_TRUE(shell.WaitFor("指定终点:")) << shell.Seen();
  shell.Type("@5,0");
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("list");
  ASSERT_TRUE(shell.WaitFor("AcDbLine")) << shell.Seen();
  shell.Type("quit");
  ASSERT_TRUE(shell.WaitFor("quit anyway?")) << shell.Seen();
  shell.Type("n");
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("saveas " + out.string());
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("quit");
  EXPECT_EQ(shell.Wait(), 0) << shell.Seen();
  EXPECT_EQ(Fact(EzdxfFacts(out), "modelspace.LINE"), 1);
}

// Undo takes back the last command only, and after a save the undone drawing differs from its
// file, so quit asks before dropping it; the file keeps what was saved.
TEST(Shell, UndoReversesTheLastCommandAndQuitStillAsks) {
  TempDir t;
  const fs::path out = t.path / "undo.dxf";
  Pty shell({"shell", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB});
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("undo");
  ASSERT_TRUE(shell.WaitFor("nothing to undo")) << shell.Seen();
  shell.Type("Probe.Line");
  ASSERT_TRUE(shell.WaitFor("指定起点:")) << shell.Seen();
  shell.Type("10,20");
  ASSERT_TRUE(shell.WaitFor("指定终点:")) << shell.Seen();
  shell.Type("@5,0");
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("saveas " + out.string());
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("undo");
  ASSERT_TRUE(shell.WaitFor("undone")) << shell.Seen();
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("list");
  shell.Type("undo");
  ASSERT_TRUE(shell.WaitFor("nothing to undo")) << "one step only\n" << shell.Seen();
  shell.Type("quit");
  ASSERT_TRUE(shell.WaitFor("quit anyway?")) << shell.Seen();
  shell.Type("y");
  EXPECT_EQ(shell.Wait(), 0) << shell.Seen();
  const std::string afterUndo = shell.Seen().substr(shell.Seen().find("undone"));
  EXPECT_EQ(afterUndo.find("AcDbLine"), std::string::npos) << "list after undo\n" << shell.Seen();
  EXPECT_EQ(Fact(EzdxfFacts(out), "modelspace.LINE"), 1);
}

// The windows a command leaves open are named, listed in the order they opened and worked
// until "done" or their close box; a handler's message box is answered at the terminal; quit
// unloads what is still open.
TEST(Shell, WorksTheWindowsACommandLeftOpen) {
  Pty shell({"shell", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB});
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("windows");
  ASSERT_TRUE(shell.WaitFor("no window is open")) << shell.Seen();
  shell.Type("Probe.Window");
  ASSERT_TRUE(shell.WaitFor("FrmWindow \"窗口\" stays open")) << shell.Seen();
  shell.Type("Probe.Tool");
  ASSERT_TRUE(shell.WaitFor("FrmTool \"工具\" stays open")) << shell.Seen();
  shell.Type("Probe.Window");  // to the front, not loaded again
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("windows");
  ASSERT_TRUE(shell.WaitFor("FrmWindow  窗口\r\nFrmTool  工具\r\n")) << shell.Seen();
  shell.Type("window FrmWindow");
  ASSERT_TRUE(shell.WaitFor("FrmWindow> ")) << shell.Seen();
  shell.Type("click CmdHello");
  ASSERT_TRUE(shell.WaitFor("FrmWindow hello")) << shell.Seen();
  shell.Type("click CmdAsk");
  ASSERT_TRUE(shell.WaitFor("answer> ")) << shell.Seen();
  shell.Type("yes");
  ASSERT_TRUE(shell.WaitFor("FrmWindow> ")) << shell.Seen();
  shell.Type("done");
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("Probe.Line");  // a command while the windows stay open
  ASSERT_TRUE(shell.WaitFor("指定起点:")) << shell.Seen();
  shell.Type("0,0");
  ASSERT_TRUE(shell.WaitFor("指定终点:")) << shell.Seen();
  shell.Type("5,5");
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  shell.Type("window FrmT\t");  // the window's name completes
  ASSERT_TRUE(shell.WaitFor("FrmTool> ")) << shell.Seen();
  shell.Type("close");
  ASSERT_TRUE(shell.WaitFor("FrmTool is closed")) << shell.Seen();
  shell.Type("window FrmTool");
  ASSERT_TRUE(shell.WaitFor("FrmTool is not open (open: FrmWindow)")) << shell.Seen();
  shell.Type("list");
  ASSERT_TRUE(shell.WaitFor("AcDbCircle")) << shell.Seen();
  shell.Type("quit");
  ASSERT_TRUE(shell.WaitFor("quit anyway?")) << shell.Seen();
  shell.Type("y");
  EXPECT_EQ(shell.Wait(), 0) << shell.Seen();
  const std::string& seen = shell.Seen();
  EXPECT_EQ(seen.find("FrmWindow Form_Load"), seen.rfind("FrmWindow Form_Load")) << seen;
  EXPECT_NE(seen.find("FrmTool Form_Unload"), std::string::npos) << seen;
  const size_t quit = seen.rfind("quit anyway?");
  EXPECT_NE(seen.find("FrmWindow Form_QueryUnload 1", quit), std::string::npos) << seen;
  EXPECT_NE(seen.find("FrmWindow Form_Unload", quit), std::string::npos) << seen;
}

// One reader owns standard input: fed from a file, a session with a dialog runs to its end,
// each line echoed after its prompt, and draws what the same lines draw at a terminal.
TEST(Shell, ASessionFedFromAFileRunsToItsEndAsAtATerminal) {
  const std::vector<std::string> session{"Bolt.GB70", "choose CboDia 16", "choose CboLen #3", "click CmdOK",
                                         "50,50",     "list"};
  std::string text;
  for (const auto& l : session) text += l + "\n";

  const RunResult piped = KvcadFed({"shell", "--root", InstalledRoot().string()}, text + "quit\nyes\n");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_THAT(piped.out, HasSubstr("FrmGB70> click CmdOK\n请输入插入点： 50,50\n命令: list\n#"));
  EXPECT_THAT(piped.out, HasSubstr("AcDbBlockReference"));
  EXPECT_THAT(piped.out, HasSubstr("quit anyway? (y/n) yes\n"));
  EXPECT_EQ(piped.out.find("the input ended"), std::string::npos) << piped.out;

  TempDir t;
  const fs::path fromPipe = t.path / "pipe.dxf", fromTerminal = t.path / "pty.dxf";
  const RunResult saved =
      KvcadFed({"shell", "--root", InstalledRoot().string()}, text + "saveas " + fromPipe.string() + "\nquit\n");
  ASSERT_EQ(saved.code, 0) << saved.err;
  Pty shell({"shell", "--root", InstalledRoot().string()});
  ASSERT_TRUE(shell.WaitFor("命令: ")) << shell.Seen();
  for (const auto& l : session) shell.Type(l);
  shell.Type("saveas " + fromTerminal.string());
  shell.Type("quit");
  EXPECT_EQ(shell.Wait(), 0) << shell.Seen();
  const auto facts = EzdxfFacts(fromPipe);
  EXPECT_EQ(Fact(facts, "modelspace.INSERT"), 1);
  EXPECT_EQ(Fact(facts, "audit_errors"), 0);
  EXPECT_EQ(facts, EzdxfFacts(fromTerminal));
}

}  // namespace
}  // namespace kvtest
