// The terminal driver on a real pseudo-terminal: a child process shows a dialog on its
// terminal, the test types at it as a person would.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "TestForms.h"
#include "platform/forms/TerminalDriver.h"

namespace kv::forms::testing {
namespace {

// Reads what the child wrote until `marker` shows up or the child is gone. The poll limit
// only keeps a broken child from hanging the test run.
bool ReadUntil(int fd, std::string& seen, const std::string& marker) {
  while (seen.find(marker) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void Type(int fd, const std::string& line) {
  const std::string s = line + "\n";
  ASSERT_EQ(write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

TEST(TerminalOnPty, APersonWorksTheDialogAtATerminal) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 1;
    try {
      TerminalDriver driver(std::cin, std::cout);
      DriverScope scope(driver);
      FrmPartTest f;
      f.Show(Modal);
      const int answer = MsgBox("完成？", vbYesNo);
      std::cout << "RESULT ok=" << f.ok << " code=" << f.TxtCode.Text() << " name=" << f.TxtName.Text()
                << " answer=" << answer << std::endl;
      code = 0;
    } catch (const std::exception& e) {
      std::cout << "FAILED " << e.what() << std::endl;
    }
    _exit(code);
  }
  std::string seen;
  EXPECT_TRUE(ReadUntil(master, seen, "FrmPartTest> ")) << seen;
  EXPECT_NE(seen.find("=== FrmPartTest: 添加零件 ==="), std::string::npos) << seen;
  Type(master, "set TxtCode q517-201");
  EXPECT_TRUE(ReadUntil(master, seen, "\"Q517-201\"")) << seen;
  Type(master, "click CmdNone");
  EXPECT_TRUE(ReadUntil(master, seen, "refused: FrmPartTest: there is no control named CmdNone")) << seen;
  Type(master, "click CmdOK");
  EXPECT_TRUE(ReadUntil(master, seen, "answer> ")) << seen;
  Type(master, "yes");
  EXPECT_TRUE(ReadUntil(master, seen, "answer=6")) << seen;
  EXPECT_NE(seen.find("RESULT ok=1 code=Q517-201 name=螺栓 answer=6"), std::string::npos) << seen;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  close(master);
}

// The secret typed for a password box must not reach the screen: only its mask does, and the
// terminal echoes again afterwards, also after the person gave up with Ctrl-C.
TEST(TerminalOnPty, APasswordIsTypedUnseen) {
  const std::string secret = "k8#Qzw";
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 1;
    try {
      TerminalDriver driver(std::cin, std::cout);
      DriverScope scope(driver);
      FrmLoginTest f;
      f.Show(Modal);
      std::cout << "RESULT match=" << (f.TxtPwd.Text() == "k8#Qzw") << std::endl;
      code = 0;
    } catch (const std::exception& e) {
      std::cout << "FAILED " << e.what() << std::endl;
    }
    _exit(code);
  }
  std::string seen;
  EXPECT_TRUE(ReadUntil(master, seen, "FrmLoginTest> ")) << seen;
  Type(master, "set TxtPwd");
  EXPECT_TRUE(ReadUntil(master, seen, "TxtPwd (hidden): ")) << seen;
  Type(master, "nope\x03");
  EXPECT_TRUE(ReadUntil(master, seen, "TxtPwd is as it was")) << seen;
  Type(master, "set TxtPwd");
  const size_t asked = seen.size();
  EXPECT_TRUE(ReadUntil(master, seen, "TxtPwd (hidden): ")) << seen;
  // A slip corrected with backspace is not part of the secret.
  const std::string typed = secret.substr(0, 3) + "x\x7f" + secret.substr(3);
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  Type(master, "");
  EXPECT_TRUE(ReadUntil(master, seen, "\"******\"")) << seen;  // drawn again, masked
  Type(master, "click CmdOK");
  EXPECT_TRUE(ReadUntil(master, seen, "RESULT match=")) << seen;
  EXPECT_NE(seen.find("RESULT match=1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("click CmdOK"), std::string::npos) << "the echo is back\n" << seen;
  EXPECT_EQ(seen.find(secret), std::string::npos) << seen;
  EXPECT_EQ(seen.find("nope"), std::string::npos) << seen;
  EXPECT_NE(seen.find("***", asked), std::string::npos) << "the mask per key\n" << seen;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  close(master);
}

}  // namespace
}  // namespace kv::forms::testing
