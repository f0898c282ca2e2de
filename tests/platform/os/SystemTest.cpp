#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"
#include "platform/os/User.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "tests/platform/os/TempFolder.h"

using namespace kv::os;

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(LoginName, IsThePasswordEntryAtFullLength) {
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(LoginName(), pw->pw_name);
}

TEST(Clock, FixedMomentReachesBothLayers) {
  const kv::vb::Date moment = kv::vb::MakeDate({2008, 8, 8, 20, 8, 0});
  {
    FixedClock fixed(moment);
    EXPECT_TRUE(Clock::IsFixed());
    EXPECT_EQ(Clock::Now(), moment);
    EXPECT_EQ(kv::vb::Now(), moment);
    EXPECT_EQ(Clock::Today(), kv::vb::DateSerial(2008, 8, 8));
    {
      FixedClock inner(kv::vb::DateSerial(2010, 1, 1));
      EXPECT_EQ(kv::vb::Year(Clock::Now()), 2010);
    }
    EXPECT_EQ(Clock::Now(), moment);
  }
  EXPECT_FALSE(Clock::IsFixed());
  Clock::SetFixed(moment);
  EXPECT_EQ(kv::vb::Today(), kv::vb::DateSerial(2008, 8, 8));
  Clock::Reset();
  EXPECT_GT(kv::vb::Year(Clock::Now()), 2008);
}

TEST(InstallTree, RootComesFromTheGivenPathThenTheEnvironment) {
  ClearInstallRoot();
  {
    EnvVar root("KVCAD_ROOT", "/opt/kv");
    EXPECT_EQ(InstallRoot(), "/opt/kv");
    SetInstallRoot("/srv/drafting/");
    EXPECT_EQ(InstallRoot(), "/srv/drafting/");
    ClearInstallRoot();
    EXPECT_EQ(InstallRoot(), "/opt/kv");
  }
  {
    EnvVar root("KVCAD_ROOT", nullptr);
    EnvVar xdg("XDG_DATA_HOME", "/home/u/.data");
    EXPECT_EQ(InstallRoot(), "/home/u/.data/kvcad");
  }
  EXPECT_THROW(SetInstallRoot(""), kv::vb::Error);
}

TEST(InstallTree, FolderNamesAndPaths) {
  SetInstallRoot("/r");
  const struct { InstallFolder folder; const char* path; } cases[] = {
      {InstallFolder::DB, "/r/KvCAD/DB"},         {InstallFolder::UserData, "/r/KvCAD/用户数据"},
      {InstallFolder::Demo, "/r/KvCAD/Demo"},     {InstallFolder::Frames, "/r/KvCAD/图框"},
      {InstallFolder::Blocks, "/r/KvCAD/常用图块"}, {InstallFolder::Help, "/r/KvCAD/帮助"},
      {InstallFolder::App, "/r/KvCAD/App"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallPath(c.folder), c.path);
  EXPECT_EQ(KvCADFolder(), "/r/KvCAD");
  EXPECT_EQ(UserDataFolder(), "/r/KvCAD/用户数据");
  EXPECT_EQ(InstallPath(InstallFolder::DB, "KvCAD.db"), "/r/KvCAD/DB/KvCAD.db");
  EXPECT_EQ(InstallPath(InstallFolder::Frames, "A3.dxf"), "/r/KvCAD/图框/A3.dxf");
  for (const char* bad : {"../x", "a/b", "..", ""}) {
    try {
      InstallPath(InstallFolder::UserData, bad);
      ADD_FAILURE() << bad;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
    }
  }
  ClearInstallRoot();
}

TEST(StartProgram, ReportsSuccessAndFailure) {
  const StartResult ok = StartProgram({"/bin/true"});
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_GT(ok.pid, 0);
  const StartResult viaPath = StartProgram({"true"});
  EXPECT_TRUE(viaPath) << viaPath.reason;

  const struct { std::vector<std::string> argv; std::string workdir; const char* reason; } failures[] = {
      {{"/no/such/program"}, "", "No such file or directory"},
      {{"kv-no-such-program-anywhere"}, "", "cannot start \"kv-no-such-program-anywhere\""},
      {{}, "", "no program"},
      {{"/bin/true"}, "/no/such/folder", "does not exist"},
  };
  for (const auto& f : failures) {
    const StartResult r = StartProgram(f.argv, f.workdir);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find(f.reason), std::string::npos) << r.reason;
  }
}

TEST(RunProgram, PassesArgumentsVerbatimInTheFolderGiven) {
  TempFolder dir;
  // Arguments reach the program as they are: no shell expands or splits them.
  const RunResult r = RunProgram({"/bin/sh", "-c", "pwd > out.txt; printf '%s|' \"$@\" >> out.txt", "sh",
                                  "a b", "$HOME", "*", "螺栓;rm -rf x"},
                                 dir.Path());
  ASSERT_TRUE(r.started) << r.reason;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Slurp(dir / "out.txt"), std::filesystem::canonical(dir.Path()).string() + "\na b|$HOME|*|螺栓;rm -rf x|");
  EXPECT_EQ(RunProgram({"/bin/false"}).exitCode, 1);
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", "kill -TERM $$"}).exitCode, 128 + 15);
  EXPECT_FALSE(RunProgram({"/no/such/program"}).started);
}
