#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/os/Files.h"
#include "platform/vb/Error.h"
#include "tests/platform/os/TempFolder.h"

using namespace kv::os;

namespace {

// Makes every write past `bytes` fail with EFBIG for the lifetime of the object, the way a
// full disk or a quota stops a write halfway.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

}  // namespace

TEST(SafeFileName, AcceptsBareNames) {
  const char* names[] = {"明细表.txt", "GB5782-M10x50.dxf", "a", "a.b.c", "name with spaces", "x..y"};
  for (const char* n : names) EXPECT_EQ(SafeFileName(n), n);
  EXPECT_EQ(SafeFileName(std::string(200, 'a')), std::string(200, 'a'));
}

TEST(SafeFileName, RefusesWithAClearReason) {
  const struct { std::string name; const char* reason; } cases[] = {
      {"", "is empty"},
      {"a/b", "\"/\""},
      {"a\\b", "\"\\\""},
      {"/etc/passwd", "\"/\""},
      {"..", "is not a file name"},
      {".", "is not a file name"},
      {".hidden", "must not start"},
      {"a\tb", "control character"},
      {"a\nb", "control character"},
      {std::string("a\0b", 3), "control character"},
      {"a\x7f", "control character"},
      {std::string(201, 'a'), "longer than 200 bytes"},
      {std::string(67, 'a') + "螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓螺栓", "longer"},
  };
  for (const auto& c : cases) {
    try {
      SafeFileName(c.name);
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_NE(e.Description().find(c.reason), std::string::npos) << e.Description();
    }
  }
}

TEST(WriteFileAtomic, WritesNewAndReplacesOld) {
  TempFolder dir;
  const auto file = dir / "明细表.txt";
  WriteFileAtomic(file, "first");
  EXPECT_EQ(Slurp(file), "first");
  WriteFileAtomic(file, std::string("sec\0ond", 7));
  EXPECT_EQ(Slurp(file), std::string("sec\0ond", 7));
  WriteFileAtomic(file, "");
  EXPECT_EQ(Slurp(file), "");
  EXPECT_EQ(EntryCount(dir.Path()), 1u) << "no temporary file may stay behind";
}

TEST(WriteFileAtomic, KeepsTheModeOfAReplacedFile) {
  TempFolder dir;
  const auto file = dir / "private.txt";
  WriteFileAtomic(file, "a");
  chmod(file.c_str(), 0600);
  WriteFileAtomic(file, "b");
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WriteFileAtomic, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TempFolder dir;
  const auto file = dir / "table.txt";
  WriteFileAtomic(file, "old contents");
  {
    FileSizeLimit limit(4096);
    EXPECT_EQ(ErrorNumberOf([&] { WriteFileAtomic(file, std::string(100000, 'x')); }), 61);
  }
  EXPECT_EQ(Slurp(file), "old contents");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(WriteFileAtomic, RefusesAMissingFolderOrAFolderInTheWay) {
  TempFolder dir;
  EXPECT_EQ(ErrorNumberOf([&] { WriteFileAtomic(dir / "missing" / "a.txt", "x"); }), 76);
  std::filesystem::create_directory(dir / "sub");
  std::ofstream(dir / "sub" / "keep") << "k";
  EXPECT_EQ(ErrorNumberOf([&] { WriteFileAtomic(dir / "sub", "x"); }), 75);
  EXPECT_EQ(Slurp(dir / "sub" / "keep"), "k");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(WriteFileAtomic, ReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder dir;
  const auto file = dir / "a.txt";
  WriteFileAtomic(file, "old");
  chmod(dir.Path().c_str(), 0500);
  EXPECT_EQ(ErrorNumberOf([&] { WriteFileAtomic(file, "new"); }), 70);
  chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(Slurp(file), "old");
}

TEST(Files, ReadExistAndMakeFolders) {
  TempFolder dir;
  WriteFileAtomic(dir / "a.bin", std::string("\x00\xff", 2));
  EXPECT_EQ(ReadFile(dir / "a.bin"), std::string("\x00\xff", 2));
  EXPECT_EQ(ErrorNumberOf([&] { ReadFile(dir / "none.txt"); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { ReadFile(dir.Path()); }), 53);
  EXPECT_TRUE(FileExists(dir / "a.bin"));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_TRUE(FolderExists(dir.Path()));
  EXPECT_FALSE(FolderExists(dir / "a.bin"));
  MakeFolders(dir / "x" / "用户数据");
  EXPECT_TRUE(FolderExists(dir / "x" / "用户数据"));
  MakeFolders(dir / "x");  // already there
  EXPECT_EQ(ErrorNumberOf([&] { MakeFolders(dir / "a.bin" / "sub"); }), 75);
}
