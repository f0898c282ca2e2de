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

TEST(StartProgram, StartsOnlyAnAbsolutePathToAnExecutableFile) {
  TempFolder dir;
  const StartResult ok = StartProgram({"/bin/true"});
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_GT(ok.pid, 0);

  const auto plain = dir / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  const struct { std::vector<std::string> argv; std::string workdir; const char* reason; } failures[] = {
      {{"true"}, "", "\"true\" is not an absolute path"},
      {{"bin/true"}, "", "not an absolute path"},
      {{"/no/such/program"}, "", "the program \"/no/such/program\" does not exist"},
      {{plain.string()}, "", "is not executable"},
      {{dir.Path().string()}, "", "is not a program file"},
      {{""}, "", "no program"},
      {{}, "", "no program"},
      {{"/bin/true"}, "/no/such/folder", "does not exist"},
  };
  for (const auto& f : failures) {
    const StartResult r = StartProgram(f.argv, f.workdir);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find(f.reason), std::string::npos) << r.reason;
    const RunResult run = RunProgram(f.argv, f.workdir);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.reason, r.reason);
  }
  EXPECT_EQ(ProgramProblem("/bin/sh"), "");
}

TEST(StartProgram, NeverSearchesPath) {
  // A program of that name first in PATH would run if the name were looked up.
  TempFolder dir;
  const auto tool = dir / "kv-tool";
  std::ofstream(tool) << "#!/bin/sh\ntouch \"" << (dir / "ran").string() << "\"\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  const std::string path = dir.Path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  EnvVar env("PATH", path.c_str());
  EXPECT_FALSE(StartProgram({"kv-tool"}).ok);
  EXPECT_FALSE(RunProgram({"kv-tool"}).started);
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
  EXPECT_EQ(RunProgram({tool.string()}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "ran"));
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

namespace {

// True once the process is gone or a zombie waiting for its parent.
bool Ended(int pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const auto close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X'))
      return true;
    usleep(10000);
  }
  return false;
}

}  // namespace

TEST(RunProgram, TimeLimitEndsTheProgramAndItsHelpers) {
  TempFolder dir;
  RunOptions o;
  o.workdir = dir.Path();
  o.timeLimit = std::chrono::milliseconds(300);
  // The helper started in the background must end with the program.
  const RunResult r = RunProgram({"/bin/sh", "-c", "sleep 60 & echo $! > helper; wait"}, o);
  ASSERT_TRUE(r.started) << r.reason;
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, 128 + 9);
  EXPECT_NE(r.reason.find("did not finish within 300 ms and was stopped"), std::string::npos) << r.reason;
  const int helper = std::atoi(Slurp(dir / "helper").c_str());
  ASSERT_GT(helper, 0);
  EXPECT_TRUE(Ended(helper));

  o.timeLimit = std::chrono::seconds(60);
  const RunResult quick = RunProgram({"/bin/sh", "-c", "exit 4"}, o);
  EXPECT_FALSE(quick.timedOut);
  EXPECT_EQ(quick.exitCode, 4);
  EXPECT_EQ(quick.reason, "");
}

TEST(RunProgram, KeepsTheStartOfTheErrorOutput) {
  RunOptions o;
  o.captureErrors = true;
  const struct { const char* script; int exitCode; const char* firstLine; size_t size; } cases[] = {
      {"printf '\\n  \\nWarning: slow\\r\\nError: bad input\\n' >&2; exit 3", 3, "Warning: slow", 36},
      {"printf 'no line end' >&2", 0, "no line end", 11},
      {"exit 0", 0, "", 0},
      // Far more than is kept: the program must still run to its end.
      {"head -c 1000000 /dev/zero | tr '\\000' x >&2; exit 2", 2, "", 8192},
  };
  for (const auto& c : cases) {
    const RunResult r = RunProgram({"/bin/sh", "-c", c.script}, o);
    ASSERT_TRUE(r.started) << r.reason;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    EXPECT_EQ(r.errorOutput.size(), c.size) << c.script;
    if (c.size != 8192) {
      EXPECT_EQ(r.FirstErrorLine(), c.firstLine) << c.script;
    }
  }
  o.quiet = true;
  const RunResult q = RunProgram({"/bin/sh", "-c", "echo $(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) >&2"}, o);
  EXPECT_EQ(q.errorOutput, "/dev/null /dev/null\n");
}
