// Runs the client against a pyftpdlib server on 127.0.0.1 started for each test.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/Ftp.h"
#include "platform/net/KvFtpOps.h"
#include "platform/vb/Error.h"
#include "tests/tools/Files.h"
#include "tests/tools/FtpServer.h"

namespace fs = std::filesystem;
using namespace kv::net;

namespace {

const char* kUser = "kv";
const char* kPassword = "Pw-7q3Zx!secret";
const char* kBareUser = "bare";  // a home without Volume/Deleted
const char* kBarePassword = "Pw-bare-99";

using kvtest::Put;
using kvtest::Slurp;

// A port nobody listens on (bound, then released).
int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class FtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::PythonHas("pyftpdlib")) GTEST_SKIP() << "pyftpdlib is not installed";
    std::string tmpl = (fs::temp_directory_path() / "kv_net_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    bare_ = root_ / "bare";
    local_ = root_ / "local";
    tmp_ = root_ / "tmp";
    for (const auto& d : {home_ / "Volume" / "Deleted", bare_, local_, tmp_})
      fs::create_directories(d);
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old;
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", tmp_.c_str(), 1);
    if (Tls()) {
      if (!kvtest::PythonHas("OpenSSL")) GTEST_SKIP() << "python3-openssl is not installed";
      cert_ = (root_ / "server.pem").string();
      std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                         " -addext subjectAltName=IP:127.0.0.1 -keyout " + cert_ +
                         " -out " + cert_ + ".crt >/dev/null 2>&1 && cat " + cert_ + ".crt >> " +
                         cert_;
      ASSERT_EQ(std::system(make.c_str()), 0) << "cannot make a test certificate";
    }
    StartServer();
  }

  void TearDown() override {
    StopServer();
    if (!root_.empty()) {
      if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
      else unsetenv("TMPDIR");
      std::error_code ec;
      fs::remove_all(root_, ec);
    }
  }

  void StartServer() {
    const std::string why = ftpd_.Start(
        {{kUser, kPassword, home_.string()}, {kBareUser, kBarePassword, bare_.string()}}, cert_);
    ASSERT_TRUE(why.empty()) << why;
    server_ = ftpd_.Address();
  }

  void StopServer() { ftpd_.Stop(); }

  virtual bool Tls() const { return false; }
  Login Me() const { return {kUser, kPassword}; }
  static FtpOptions Opts(bool active = false) {
    FtpOptions o;
    o.active = active;
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 30000;
    return o;
  }
  // Nothing but `expected` in the local folder: no temporary file left behind.
  void ExpectLocalOnly(const std::vector<std::string>& expected) {
    EXPECT_EQ(Names(local_), expected);
  }

  fs::path root_, home_, bare_, local_, tmp_;
  kvtest::FtpServer ftpd_;
  std::string server_, cert_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(FtpTest, DownloadOverwritesInPassiveAndActiveMode) {
  const std::string bytes("line1\r\nbin\0\xff\x80" "end", 18);
  Put(home_ / "parts" / "p.bin", bytes);
  for (bool active : {false, true}) {
    SCOPED_TRACE(active ? "active" : "passive");
    Put(local_ / "p.bin", "old contents that are longer than the new ones .....");
    Result r = Download(server_, Me(), "parts/p.bin", (local_ / "p.bin").string(),
                        TransferMode::Binary, Opts(active));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(r.reason.empty());
    EXPECT_EQ(Slurp(local_ / "p.bin"), bytes);
    ExpectLocalOnly({"p.bin"});
  }
}

TEST_F(FtpTest, FailedDownloadLeavesLocalFileUntouched) {
  Put(home_ / "there.txt", "remote");
  struct Case {
    const char* name;
    std::string remote;
    Login login;
  };
  const std::vector<Case> cases = {
      {"missing remote file", "nothere.txt", Me()},
      {"missing remote folder", "nofolder/there.txt", Me()},
      {"wrong password", "there.txt", {kUser, "wrong-Pw-123"}},
      {"unknown user", "there.txt", {"nobody", kPassword}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(local_ / "keep.txt", "precious");
    Result r = Download(server_, c.login, c.remote, (local_ / "keep.txt").string(),
                        TransferMode::Binary, Opts());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(r.reason.find(kPassword), std::string::npos) << r.reason;
    EXPECT_EQ(r.reason.find(c.login.password), std::string::npos) << r.reason;
    EXPECT_EQ(Slurp(local_ / "keep.txt"), "precious");
    ExpectLocalOnly({"keep.txt"});
  }
}

TEST_F(FtpTest, WrongPasswordSaysLoginWithoutThePassword) {
  const std::string secret = "Wr0ng-Pass!word";
  Put(home_ / "a.txt", "a");
  std::vector<std::pair<const char*, std::function<Result()>>> calls = {
      {"download", [&] { return Download(server_, {kUser, secret}, "a.txt",
                                         (local_ / "a.txt").string(), TransferMode::Binary,
                                         Opts()); }},
      {"delete", [&] { return DeleteFile(server_, {kUser, secret}, "a.txt", Opts()); }},
      {"exists", [&] { return FileExists(server_, {kUser, secret}, "", "a.txt", Opts()); }},
  };
  for (auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    Result r = call();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("login"), std::string::npos) << r.reason;
    EXPECT_EQ(r.reason.find(secret), std::string::npos) << r.reason;
  }
  EXPECT_TRUE(fs::exists(home_ / "a.txt"));
}

TEST_F(FtpTest, TextAndBinaryTransfers) {
  struct Case {
    const char* name;
    TransferMode mode;
    std::string local;
    std::string onServer;
  };
  // The test server keeps the wire bytes, so onServer is what the client sent.
  const std::vector<Case> uploads = {
      {"text LF", TransferMode::Ascii, "a\nb\n中\n", "a\r\nb\r\n中\r\n"},
      {"text CRLF kept", TransferMode::Ascii, "a\r\nb\r\n", "a\r\nb\r\n"},
      {"text lone CR", TransferMode::Ascii, "a\rb\r", "a\rb\r"},
      {"binary LF", TransferMode::Binary, "a\nb\n", "a\nb\n"},
      {"binary raw", TransferMode::Binary, std::string("\0\r\n\xff", 4), std::string("\0\r\n\xff", 4)},
      {"empty", TransferMode::Binary, "", ""},
  };
  for (const auto& c : uploads) {
    SCOPED_TRACE(c.name);
    Put(local_ / "up.txt", c.local);
    Result r = Upload(server_, Me(), (local_ / "up.txt").string(), "up.txt", c.mode, Opts());
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(Slurp(home_ / "up.txt"), c.onServer);
  }

  const std::vector<Case> downloads = {
      {"text", TransferMode::Ascii, "x\ny\n", "x\r\ny\r\n"},
      {"text lone CR", TransferMode::Ascii, "x\ny\n", "x\ry\r\n"},  // as libcurl has it
      {"binary", TransferMode::Binary, "x\r\ny\n", "x\r\ny\n"},
  };
  for (const auto& c : downloads) {
    SCOPED_TRACE(c.name);
    Put(home_ / "down.txt", c.onServer);
    Result r = Download(server_, Me(), "down.txt", (local_ / "down.txt").string(), c.mode, Opts());
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(Slurp(local_ / "down.txt"), c.local);
  }
}

TEST_F(FtpTest, UploadReplacesAndReportsLocalProblems) {
  Put(home_ / "sub" / "f.txt", "old");
  Put(local_ / "f.txt", "new");
  ASSERT_TRUE(Upload(server_, Me(), (local_ / "f.txt").string(), "sub/f.txt",
                     TransferMode::Binary, Opts()).ok);
  EXPECT_EQ(Slurp(home_ / "sub" / "f.txt"), "new");

  Result missing = Upload(server_, Me(), (local_ / "none.txt").string(), "sub/f.txt",
                          TransferMode::Binary, Opts());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.reason.find("none.txt"), std::string::npos) << missing.reason;
  Result noFolder = Upload(server_, Me(), (local_ / "f.txt").string(), "nofolder/f.txt",
                           TransferMode::Binary, Opts());
  EXPECT_FALSE(noFolder.ok);
  EXPECT_FALSE(fs::exists(home_ / "nofolder"));
  EXPECT_EQ(Slurp(home_ / "sub" / "f.txt"), "new");
}

TEST_F(FtpTest, DeleteFileAndFolders) {
  Put(home_ / "d" / "gone.txt", "x");
  EXPECT_TRUE(DeleteFile(server_, Me(), "d/gone.txt", Opts()).ok);
  EXPECT_FALSE(fs::exists(home_ / "d" / "gone.txt"));
  EXPECT_FALSE(DeleteFile(server_, Me(), "d/gone.txt", Opts()).ok);

  EXPECT_TRUE(MakeDir(server_, Me(), "新建 folder", Opts()).ok);
  EXPECT_TRUE(fs::is_directory(home_ / "新建 folder"));
  EXPECT_FALSE(MakeDir(server_, Me(), "新建 folder", Opts()).ok);  // already there
  EXPECT_TRUE(RemoveDir(server_, Me(), "新建 folder", Opts()).ok);
  EXPECT_FALSE(fs::exists(home_ / "新建 folder"));
  EXPECT_FALSE(RemoveDir(server_, Me(), "新建 folder", Opts()).ok);

  Put(home_ / "full" / "f.txt", "x");
  EXPECT_FALSE(RemoveDir(server_, Me(), "full", Opts()).ok);  // not empty
  EXPECT_TRUE(fs::exists(home_ / "full" / "f.txt"));
}

TEST_F(FtpTest, FileExistsLooksOnlyInTheGivenFolder) {
  Put(home_ / "top.txt", "x");
  Put(home_ / "sub" / "inner.txt", "x");
  Put(home_ / "图纸" / "零件 1.dwg", "x");
  struct Case {
    std::string folder, name;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"", "top.txt", true},
      {"", "sub", true},
      {"sub", "inner.txt", true},
      {"sub/", "inner.txt", true},
      {"/sub", "inner.txt", true},
      {"sub", "top.txt", false},
      {"", "inner.txt", false},
      {"", "TOP.TXT", false},
      {"", "top", false},
      {"missing", "top.txt", false},  // not a search of the login folder
      {"图纸", "零件 1.dwg", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("folder \"" + c.folder + "\" name \"" + c.name + "\"");
    Result r = FileExists(server_, Me(), c.folder, c.name, Opts());
    EXPECT_EQ(r.ok, c.expected) << r.reason;
    EXPECT_EQ(r.reason.empty(), c.expected);
    EXPECT_EQ(FTPFileIsExist("agent", server_, kUser, kPassword, c.folder, c.name, Opts()),
              c.expected);
  }
}

TEST_F(FtpTest, UnreachableServerGivesFalse) {
  std::string dead = "127.0.0.1:" + std::to_string(ClosedPort());
  Put(local_ / "keep.txt", "precious");
  Result r = Download(dead, Me(), "a.txt", (local_ / "keep.txt").string(),
                      TransferMode::Binary, Opts());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("cannot connect"), std::string::npos) << r.reason;
  EXPECT_EQ(Slurp(local_ / "keep.txt"), "precious");
  EXPECT_FALSE(FtpDir(dead, kUser, kPassword, "x", "Add", Opts()));
  EXPECT_FALSE(FTPFileIsExist("", dead, kUser, kPassword, "", "a.txt", Opts()));
}

TEST_F(FtpTest, RefusedInputRaisesAndChangesNothing) {
  Put(home_ / "a.txt", "a");
  Put(root_ / "outside.txt", "outside");
  const std::string localFile = (local_ / "x.txt").string();
  std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"parent of login folder", [&] { Download(server_, Me(), "../outside.txt", localFile, TransferMode::Binary, Opts()); }},
      {"inner ..", [&] { Download(server_, Me(), "sub/../../outside.txt", localFile, TransferMode::Binary, Opts()); }},
      {"trailing ..", [&] { DeleteFile(server_, Me(), "sub/..", Opts()); }},
      {"CRLF injection", [&] { DeleteFile(server_, Me(), "x\r\nDELE a.txt", Opts()); }},
      {"control character", [&] { MakeDir(server_, Me(), std::string("a\tb"), Opts()); }},
      {"empty remote", [&] { RemoveDir(server_, Me(), "", Opts()); }},
      {"folder as file", [&] { Upload(server_, Me(), localFile, "dir/", TransferMode::Binary, Opts()); }},
      {"name with slash", [&] { FileExists(server_, Me(), "", "sub/a.txt", Opts()); }},
      {"folder with ..", [&] { FileExists(server_, Me(), "..", "outside.txt", Opts()); }},
      {"server with path", [&] { DeleteFile("127.0.0.1/x", Me(), "a.txt", Opts()); }},
      {"server with user", [&] { DeleteFile("u@127.0.0.1", Me(), "a.txt", Opts()); }},
      {"server port too big", [&] { DeleteFile("127.0.0.1:70000", Me(), "a.txt", Opts()); }},
      {"empty server", [&] { DeleteFile("", Me(), "a.txt", Opts()); }},
      {"user with CRLF", [&] { DeleteFile(server_, {"kv\r\nDELE a.txt", kPassword}, "a.txt", Opts()); }},
      {"password with CRLF", [&] { DeleteFile(server_, {kUser, "p\r\nDELE a.txt"}, "a.txt", Opts()); }},
      {"lib name with slash", [&] { MoveItem(server_, kUser, kPassword, "a.txt", "x/a.txt", Opts()); }},
      {"lib name with backslash", [&] { MoveItem(server_, kUser, kPassword, "a.txt", "x\\a.txt", Opts()); }},
      {"lib name ..", [&] { MoveItem(server_, kUser, kPassword, "a.txt", "..", Opts()); }},
      {"empty lib name", [&] { MoveItem(server_, kUser, kPassword, "a.txt", "", Opts()); }},
      {"remote with .. in move", [&] { MoveItem(server_, kUser, kPassword, "../outside.txt", "o.txt", Opts()); }},
  };
  for (auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_FALSE(e.Description().empty());
      EXPECT_EQ(e.Description().find(kPassword), std::string::npos);
    }
  }
  EXPECT_EQ(Slurp(home_ / "a.txt"), "a");
  EXPECT_EQ(Slurp(root_ / "outside.txt"), "outside");
  EXPECT_TRUE(Names(local_).empty());
  EXPECT_TRUE(Names(tmp_).empty());
  EXPECT_TRUE(Names(home_ / "Volume" / "Deleted").empty());
}

TEST_F(FtpTest, FtpFileAndFtpDirMethods) {
  Put(home_ / "r.txt", "remote\n");
  Put(local_ / "l.txt", "local\n");
  const std::string lr = (local_ / "r.txt").string();
  const std::string ll = (local_ / "l.txt").string();
  std::string why;
  EXPECT_TRUE(FtpFile(server_, kUser, kPassword, "r.txt", lr, 2, "DownLoad", Opts(), &why)) << why;
  EXPECT_EQ(Slurp(lr), "remote\n");
  EXPECT_TRUE(FtpFile(server_, kUser, kPassword, ll, "l.txt", 1, "UpLoad", Opts(), &why)) << why;
  EXPECT_EQ(Slurp(home_ / "l.txt"), "local\r\n");
  EXPECT_TRUE(FtpFile(server_, kUser, kPassword, "l.txt", "", 2, "Del", Opts(), &why)) << why;
  EXPECT_FALSE(fs::exists(home_ / "l.txt"));
  EXPECT_TRUE(FtpDir(server_, kUser, kPassword, "nd", "Add", Opts(), &why)) << why;
  EXPECT_TRUE(fs::is_directory(home_ / "nd"));
  EXPECT_TRUE(FtpDir(server_, kUser, kPassword, "nd", "Del", Opts(), &why)) << why;
  EXPECT_FALSE(fs::exists(home_ / "nd"));

  // Methods are compared exactly; anything else does nothing and gives false.
  struct Case {
    bool dir;
    const char* method;
  };
  const std::vector<Case> unknown = {
      {false, "download"}, {false, "Upload"}, {false, "DEL"}, {false, ""}, {false, "Move"},
      {true, "add"}, {true, "Remove"}, {true, ""}};
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.method);
    why.clear();
    bool r = c.dir ? FtpDir(server_, kUser, kPassword, "r.txt", c.method, Opts(), &why)
                   : FtpFile(server_, kUser, kPassword, "r.txt", lr, 2, c.method, Opts(), &why);
    EXPECT_FALSE(r);
    EXPECT_NE(why.find("unknown"), std::string::npos) << why;
  }
  EXPECT_EQ(Slurp(home_ / "r.txt"), "remote\n");
}

TEST_F(FtpTest, MoveItemIntoDeletedFolder) {
  const std::string bytes("drawing\r\n\0data", 14);
  Put(home_ / "lib" / "part.dwg", bytes);
  std::string why;
  ASSERT_TRUE(MoveItem(server_, kUser, kPassword, "lib/part.dwg", "part_2024.dwg", Opts(), &why))
      << why;
  EXPECT_FALSE(fs::exists(home_ / "lib" / "part.dwg"));
  EXPECT_EQ(Slurp(home_ / "Volume" / "Deleted" / "part_2024.dwg"), bytes);
  EXPECT_TRUE(Names(tmp_).empty());
}

TEST_F(FtpTest, MoveItemFailuresKeepTheRemoteFileAndNoCopy) {
  Put(bare_ / "lib" / "part.dwg", "x");
  std::string why;
  // The bare login has no Volume/Deleted folder, so the upload fails.
  EXPECT_FALSE(MoveItem(server_, kBareUser, kBarePassword, "lib/part.dwg", "part.dwg", Opts(), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Slurp(bare_ / "lib" / "part.dwg"), "x");
  EXPECT_FALSE(fs::exists(bare_ / "Volume"));
  EXPECT_TRUE(Names(tmp_).empty());

  EXPECT_FALSE(MoveItem(server_, kUser, kPassword, "lib/none.dwg", "none.dwg", Opts(), &why));
  EXPECT_TRUE(Names(tmp_).empty());
  EXPECT_TRUE(Names(home_ / "Volume" / "Deleted").empty());

  EXPECT_FALSE(MoveItem(server_, kUser, "wrong-pw-1", "lib/part.dwg", "part.dwg", Opts(), &why));
  EXPECT_EQ(why.find("wrong-pw-1"), std::string::npos) << why;
  EXPECT_TRUE(Names(tmp_).empty());
}

// The server offers explicit TLS and refuses plain logins and plain data.
class FtpTlsTest : public FtpTest {
 protected:
  bool Tls() const override { return true; }
};

TEST_F(FtpTlsTest, UsesTlsWhenOfferedAndChecksTheCertificate) {
  Put(home_ / "s.txt", "secret drawing");
  const std::string local = (local_ / "s.txt").string();

  // Offered but not trusted: a failure, never a fall-back to plain text.
  Put(local_ / "s.txt", "old");
  Result untrusted = Download(server_, Me(), "s.txt", local, TransferMode::Binary, Opts());
  EXPECT_FALSE(untrusted.ok);
  EXPECT_NE(untrusted.reason.find("secure connection"), std::string::npos) << untrusted.reason;
  EXPECT_EQ(untrusted.reason.find(kPassword), std::string::npos);
  EXPECT_EQ(Slurp(local_ / "s.txt"), "old");

  EXPECT_FALSE(MakeDir(server_, Me(), "d", Opts()).ok);
  EXPECT_FALSE(fs::exists(home_ / "d"));

  // Trusted: the login goes through on the protected control connection. (This test server
  // cannot start TLS on a data connection the way libcurl asks for it, so only commands that
  // need no data connection are run here.)
  FtpOptions trusted = Opts();
  trusted.caFile = cert_ + ".crt";
  Result made = MakeDir(server_, Me(), "d", trusted);
  ASSERT_TRUE(made.ok) << made.reason;
  EXPECT_TRUE(fs::is_directory(home_ / "d"));
  EXPECT_TRUE(DeleteFile(server_, Me(), "s.txt", trusted).ok);
  EXPECT_FALSE(fs::exists(home_ / "s.txt"));
}

}  // namespace
