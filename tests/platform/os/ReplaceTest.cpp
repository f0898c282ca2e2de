#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "platform/os/Replace.h"
#include "tests/platform/os/TempFolder.h"

using namespace kv::os;
namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(ReplacementFile, CommitPutsTheNewFileInPlaceAndEveryOtherEndKeepsTheOld) {
  struct Case {
    const char* what;
    void (*finish)(ReplacementFile&);
    bool replaced;
  };
  const Case cases[] = {
      {"commit", [](ReplacementFile& f) { f.Commit(); }, true},
      {"discard", [](ReplacementFile& f) { f.Discard(); }, false},
      {"going out of scope", [](ReplacementFile&) {}, false},
      {"an exception", [](ReplacementFile&) { throw std::runtime_error("cancelled"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path target = dir / "明细表.db";
    WriteText(target, "old");
    try {
      ReplacementFile out(target);
      out.Write("new ");
      out.Write("contents");
      c.finish(out);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Slurp(target), c.replaced ? "new contents" : "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u) << "no temporary file may stay behind";
  }
}

TEST(ReplacementFile, AWriterKilledHalfwayLeavesTheOldFileWholeAndTheNextOneCleansUp) {
  TempFolder dir;
  const fs::path target = dir / "bom.db";
  WriteText(target, "the complete old export");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplacementFile out(target);
    out.Write(std::string(100000, 'x'));
    (void)!::write(ready[1], "!", 1);
    ::pause();  // killed here, before the commit
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  EXPECT_EQ(Slurp(target), "the complete old export");
  EXPECT_EQ(EntryCount(dir.Path()), 2u) << "the killed writer's temporary is still there";
  {
    ReplacementFile next(target);
    EXPECT_EQ(EntryCount(dir.Path()), 2u) << "the leftover is gone; only the new temporary is there";
    next.Write("new");
    next.Commit();
  }
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplacementFile, ALiveWritersTemporaryIsNotTakenForALeftover) {
  TempFolder dir;
  const fs::path target = dir / "a.txt";
  ReplacementFile first(target);
  first.Write("first");
  ReplacementFile second(target);
  second.Write("second");
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
  first.Commit();
  second.Commit();
  EXPECT_EQ(Slurp(target), "second");
}

TEST(ReplacementFile, ALinkKeepsPointingAtItsFileAndTheModeStays) {
  TempFolder dir;
  fs::create_directory(dir / "real");
  const fs::path real = dir / "real" / "part.dxf";
  WriteText(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("real/part.dxf", dir / "link.dxf");

  ReplacementFile out(dir / "link.dxf");
  EXPECT_EQ(out.Target(), real);
  out.Write("new");
  out.Commit();

  EXPECT_TRUE(fs::is_symlink(dir / "link.dxf"));
  EXPECT_EQ(Slurp(real), "new");
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(EntryCount(dir / "real"), 1u);
}

TEST(ReplacementFile, RefusesProtectedFilesMissingFoldersAndFoldersInTheWay) {
  TempFolder dir;
  const fs::path locked = dir / "locked.dxf";
  WriteText(locked, "keep me");
  ::chmod(locked.c_str(), 0444);
  fs::create_directory(dir / "sub");
  struct Case {
    fs::path target;
    int number;
  };
  const Case cases[] = {{locked, 75}, {dir / "missing" / "a.txt", 76}, {dir / "sub", 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    EXPECT_EQ(ErrorNumberOf([&] { ReplacementFile out(c.target); }), c.number);
  }
  EXPECT_EQ(Slurp(locked), "keep me");
  EXPECT_EQ(ModeOf(locked), 0444u);
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(ReplacementFile, AWriterMayFillTheTemporaryByNameEvenReplacingIt) {
  TempFolder dir;
  const fs::path target = dir / "export.db";
  WriteText(target, "old");
  ::chmod(target.c_str(), 0600);
  ReplacementFile out(target);
  // Libraries such as SQLite or libzip open the file by name, and some write a file anew.
  const fs::path side = dir / "side";
  WriteText(side, "by name");
  fs::rename(side, out.TempPath());
  out.Commit();
  EXPECT_EQ(Slurp(target), "by name");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}
