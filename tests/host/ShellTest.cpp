// kvcad shell under a pseudo-terminal: one command with its prompts, list, saveas, undo and quit.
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

}  // namespace
}  // namespace kvtest
