// KvFTP against a throw-away pyftpdlib server on 127.0.0.1 (the platform tests' script).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "platform/vb/Error.h"
#include "services/KvFTP.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Python() {
  const char* p = std::getenv("KV_PYTHON");
  return (p && *p) ? p : "/usr/bin/python3";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class KvFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system((Python() + " -c 'import pyftpdlib' >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "pyftpdlib is not installed";
    home = dir.path() / "home";
    local = dir.path() / "local";
    fs::create_directories(home / "Volume" / "Deleted");
    fs::create_directories(local);
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<std::string> args = {Python(),
                                     std::string(KVCAD_SOURCE_DIR) + "/tests/platform/net/ftpserver.py",
                                     "0", "kv:" + password + ":" + home.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    stdinFd = in[1];
    ASSERT_EQ(rc, 0);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    ASSERT_NE(line.find('\n'), std::string::npos) << "the test FTP server did not start";
    server = "127.0.0.1:" + line.substr(0, line.find('\n'));
  }
  void TearDown() override {
    if (stdinFd >= 0) ::close(stdinFd);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }

  kvtest::TempFolder dir;
  fs::path home, local;
  std::string server;
  const std::string password = "Pw-kvftp-1";
  pid_t pid = -1;
  int stdinFd = -1;
  kv::services::KvFTP ftp;
};

TEST_F(KvFtp, UploadExistsDownloadDelete) {
  Write(local / "a.txt", "alpha");
  EXPECT_TRUE(ftp.FtpFile(server, "kv", password, (local / "a.txt").string(), "a.txt", 2, "UpLoad"));
  EXPECT_EQ(Slurp(home / "a.txt"), "alpha");
  EXPECT_TRUE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "", "a.txt"));
  EXPECT_FALSE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "", "b.txt"));
  EXPECT_FALSE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "nowhere", "a.txt"));
  Write(local / "copy.txt", "old and longer contents");
  EXPECT_TRUE(ftp.FtpFile(server, "kv", password, "a.txt", (local / "copy.txt").string(), 2, "DownLoad"));
  EXPECT_EQ(Slurp(local / "copy.txt"), "alpha");
  EXPECT_TRUE(ftp.FtpFile(server, "kv", password, "a.txt", "", 2, "Del"));
  EXPECT_FALSE(fs::exists(home / "a.txt"));
}

TEST_F(KvFtp, FoldersAndUnknownMethods) {
  EXPECT_TRUE(ftp.FtpDir(server, "kv", password, "图纸", "Add"));
  EXPECT_TRUE(fs::is_directory(home / "图纸"));
  EXPECT_FALSE(ftp.FtpDir(server, "kv", password, "图纸", "Rename"));
  EXPECT_FALSE(ftp.FtpFile(server, "kv", password, "x", "y", 2, "download"));
  EXPECT_TRUE(ftp.FtpDir(server, "kv", password, "图纸", "Del"));
  EXPECT_FALSE(fs::exists(home / "图纸"));
}

TEST_F(KvFtp, MoveItemIntoTheDeletedFolder) {
  Write(home / "part.dwg", "drawing");
  EXPECT_TRUE(ftp.MoveItem(server, "kv", password, "part.dwg", "part.dwg"));
  EXPECT_FALSE(fs::exists(home / "part.dwg"));
  EXPECT_EQ(Slurp(home / "Volume" / "Deleted" / "part.dwg"), "drawing");
  EXPECT_THROW(ftp.MoveItem(server, "kv", password, "x.dwg", "../x.dwg"), kv::vb::Error);
}

TEST_F(KvFtp, AWrongLoginGivesFalse) {
  Write(home / "a.txt", "alpha");
  EXPECT_FALSE(ftp.FTPFileIsExist("", server, "kv", "wrong", "", "a.txt"));
  EXPECT_FALSE(ftp.FtpFile(server, "kv", "wrong", "a.txt", (local / "a").string(), 2, "DownLoad"));
  EXPECT_FALSE(fs::exists(local / "a"));
}

}  // namespace
