// KvFTP against a throw-away pyftpdlib server on 127.0.0.1 (the platform tests' script).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixtures.h"
#include "platform/vb/Error.h"
#include "services/KvFTP.h"
#include "tests/tools/Files.h"
#include "tests/tools/FtpServer.h"

namespace {

namespace fs = std::filesystem;

using kvtest::Put;
using kvtest::Slurp;

class KvFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::PythonHas("pyftpdlib")) GTEST_SKIP() << "pyftpdlib is not installed";
    home = dir.path() / "home";
    local = dir.path() / "local";
    fs::create_directories(home / "Volume" / "Deleted");
    fs::create_directories(local);
    const std::string why = ftpd.Start({{"kv", password, home.string()}});
    ASSERT_TRUE(why.empty()) << why;
    server = ftpd.Address();
  }

  kvtest::TempFolder dir;
  fs::path home, local;
  std::string server;
  const std::string password = "Pw-kvftp-1";
  kvtest::FtpServer ftpd;
  kv::services::KvFTP ftp;
};

TEST_F(KvFtp, UploadExistsDownloadDelete) {
  Put(local / "a.txt", "alpha");
  EXPECT_TRUE(ftp.FtpFile(server, "kv", password, (local / "a.txt").string(), "a.txt", 2, "UpLoad"));
  EXPECT_EQ(Slurp(home / "a.txt"), "alpha");
  EXPECT_TRUE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "", "a.txt"));
  EXPECT_FALSE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "", "b.txt"));
  EXPECT_FALSE(ftp.FTPFileIsExist("KvCAD", server, "kv", password, "nowhere", "a.txt"));
  Put(local / "copy.txt", "old and longer contents");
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
  Put(home / "part.dwg", "drawing");
  EXPECT_TRUE(ftp.MoveItem(server, "kv", password, "part.dwg", "part.dwg"));
  EXPECT_FALSE(fs::exists(home / "part.dwg"));
  EXPECT_EQ(Slurp(home / "Volume" / "Deleted" / "part.dwg"), "drawing");
  EXPECT_THROW(ftp.MoveItem(server, "kv", password, "x.dwg", "../x.dwg"), kv::vb::Error);
}

TEST_F(KvFtp, MoveItemWithoutTheDeletedFolderKeepsTheFileAndNoCopy) {
  fs::remove_all(home / "Volume");
  Put(home / "part.dwg", "drawing");
  const fs::path tmp = dir.path() / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  const bool moved = ftp.MoveItem(server, "kv", password, "part.dwg", "part.dwg");
  unsetenv("TMPDIR");
  EXPECT_FALSE(moved);
  EXPECT_EQ(Slurp(home / "part.dwg"), "drawing");
  EXPECT_TRUE(fs::is_empty(tmp));  // the local copy is gone as well
}

TEST_F(KvFtp, AWrongLoginGivesFalse) {
  Put(home / "a.txt", "alpha");
  EXPECT_FALSE(ftp.FTPFileIsExist("", server, "kv", "wrong", "", "a.txt"));
  EXPECT_FALSE(ftp.FtpFile(server, "kv", "wrong", "a.txt", (local / "a").string(), 2, "DownLoad"));
  EXPECT_FALSE(fs::exists(local / "a"));
}

}  // namespace
