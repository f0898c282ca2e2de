// The desk launchers: the configured programs, the alarm and the help viewer, started by
// absolute path with an argument vector, and what is said when one cannot start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "office/desk/DeskModule.h"
#include "platform/registry/Store.h"
#include "tests/office/desk/DeskToolsFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;
// Runs the desk commands that start other programs and checks what was started, or what was said
// instead. Recorder() writes a shell script to stand for the program, Program() stores its path in
// the settings, Run() issues the command and Recorded() waits for the script's output. The order
// matters, as the setting must be in place before the command runs. Messages pile up in the
// transcript, so tests clear it before counting those of a new run.
constexpr const char* kPrograms = "SoftWare\\Kv工作室\\KvCAD\\2008";

// Going through char8_t makes the path take the bytes as UTF-8, whatever narrow encoding the
// platform uses for plain char strings.
fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }

class LauncherTest : public DeskToolsTest {
 protected:
  // A program that writes its folder, its argument count and each argument, one a line, to
  // the file beside it named after it with ".out".
  fs::path Recorder(const fs::path& where) {
    fs::create_directories(where.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // and no longer open for writing when it is made executable and started. The braces send all
    // its output through one redirection.
    std::ofstream(where) << "#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.out\"\n";
    ::chmod(where.c_str(), 0755);
    return where;
  }
  // What the recorder wrote, once it has run (the launchers do not wait for their program).
  std::vector<std::string> Recorded(const fs::path& program) {
    const fs::path out = program.string() + ".out";
    // Waits up to 1000 times 10 ms, about ten seconds, for the file to appear.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the output file before the commands in the braces write to it, so its
    // existence does not mean it is complete. It is read again for up to about a second.
    for (int i = 0; i < 100; ++i) {
      std::ifstream in(out);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= 2 && lines.size() >= 2 + std::stoul(lines[1])) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty list makes the callers' size or content check fail when the program never ran.
    return {};
  }
  void Program(const char* setting, const std::string& path) {
    kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
    settings.SetValue(settings.CreateKey(kv::registry::Root::LocalMachine, kPrograms), setting, path);
  }
};

TEST_P(LauncherTest, TheDeskProgramsAreTheConfiguredOnes) {
  struct Case {
    const char* command;
    const char* setting;
  };
  const Case cases[] = {{"AppTool.Calc", "计算器程序"}, {"AppTool.Pad", "记事本程序"}, {"AppTool.MsPaint", "画图程序"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Each setting gets a script of its own name, so a command that started the wrong program
    // would leave the expected output file missing.
    const fs::path program = Recorder(dir->path() / c.setting);
    Program(c.setting, program.string());
    ASSERT_EQ(Run(c.command, ""), 0);
    const auto lines = Recorded(program);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "0") << "started without arguments";
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_P(LauncherTest, WhatCannotStartIsSaid) {
  const fs::path plain = dir->path() / "plain.txt";
  // A newly created stream file has no execute permission, which is what the last case needs.
  std::ofstream(plain) << "no program";
  struct Case {
    const char* name;
    std::string value;  // "<missing>" removes the setting
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "names no program"},
      {"missing", "<missing>", "is missing"},
      {"a bare name is no path", "gnome-calculator", "not an absolute path"},
      {"no such file", (dir->path() / "none").string(), "does not exist"},
      {"no executable file", plain.string(), "no executable program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranscript();
    if (c.value == "<missing>") RemoveSetting("计算器程序");
    else Program("计算器程序", c.value);
    // The command still returns 0 when the program cannot start; the failure shows only as a
    // message.
    ASSERT_EQ(Run("AppTool.Calc", "answer ok\n"), 0);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string m = Messages()[0];
    EXPECT_EQ(m.rfind("出错信息|无法启动计算器：", 0), 0u) << m;
    EXPECT_NE(m.find("the setting \"计算器程序\""), std::string::npos) << m;
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
  }
}

TEST_P(LauncherTest, TheAlarmIsTheInstallationsOwnProgram) {
  const fs::path alarm = Root() / "KvCAD" / "App" / "Alarm";
  // Nothing lies at the alarm's path yet, so this run must fail, and no setting is written because
  // the path is derived from the installation folder.
  ASSERT_EQ(Run("AppTool.Alarm", "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法启动闹钟程序 " + alarm.string() + "：", 0), 0u) << Messages()[0];
  Recorder(alarm);
  ClearTranscript();
  ASSERT_EQ(Run("AppTool.Alarm", ""), 0);
  const auto lines = Recorded(alarm);
  // Removed before the checks, since a failing ASSERT leaves the test at once and a script left in
  // the installation would make the first half fail on a later run.
  fs::remove(alarm);
  fs::remove(alarm.string() + ".out");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(fs::path(lines[0]), alarm.parent_path());
  EXPECT_TRUE(Messages().empty());
}

TEST_P(LauncherTest, TheHelpPageIsTheViewersOneArgumentWhateverItsPathHolds) {
  // An installation whose folder holds blanks and ";", with the help pages the build ships.
  const fs::path other = dir->path() / "my cad; folder";
  fs::create_directories(other / "KvCAD");
  fs::copy(Root() / "KvCAD" / U8("帮助"), other / "KvCAD" / U8("帮助"), fs::copy_options::recursive);
  // The old registration is dropped before its application is replaced, and the new one is then
  // registered under the same name, so that name never stands for the application being discarded.
  running.reset();
  app = kv::cad::Application::Create(other.string());
  doc = app->NewDocument();
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(), "AutoCAD.Application", app);
  Lib03().AcadBound.clear();
  const fs::path viewer = Recorder(dir->path() / "viewer");
  Program("帮助浏览程序", viewer.string());
  ASSERT_EQ(Run("AppTool.HelpKvCAD", ""), 0);
  const auto lines = Recorded(viewer);
  const fs::path page = other / "KvCAD" / U8("帮助") / "kvcad.html";
  // The viewer runs in the page's folder with exactly one argument. Had the path been split at its
  // blanks, the count would be 3 rather than 1.
  ASSERT_EQ(lines, (std::vector<std::string>{page.parent_path().string(), "1", page.string()}));
  EXPECT_TRUE(Messages().empty());
  // The page missing: said, naming it.
  fs::remove(page);
  ASSERT_EQ(Run("AppTool.HelpKvCAD", "answer ok\n"), 0);
  // No clearing is needed before this count, as the successful run above left no message.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法打开帮助：", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find(page.string()), std::string::npos) << Messages()[0];
}

TEST_P(LauncherTest, TheAboutBoxShowsItsPicture) {
  ASSERT_EQ(Run("AppTool.AboutKvCAD", "dialog FrmAbout\nclick CmdAct\n"), 0);
  // The loop checks every picture line it meets but would pass if there were none; the flag
  // catches that.
  bool picture = false;
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "picture") {
      picture = true;
      EXPECT_NE(text.find("KvCADAbout.svg"), std::string::npos) << text;
    }
  EXPECT_TRUE(picture) << transcript.Text();
  EXPECT_TRUE(fs::exists(Root() / "KvCAD" / "App" / U8("图片") / "KvCADAbout.svg"));
}

KV_DESKTOOLS_LOCAL_ONLY(LauncherTest);

}  // namespace
}  // namespace KvCADLib03::testing
