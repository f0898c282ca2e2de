// kvcad against careless and hostile use: a transcript over the drawing, .dwg names, a reader
// that closes the pipe, too little memory, protected targets and huge answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "HostRun.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A code of -1 stays only when the pipe couldn't be made and nothing was run.
struct Spawned {
  int code = -1;
  std::string err;
};

// kvcad with stdin from `input`, stdout into a pipe that is closed at once when `closeOut`
// (as `| head -c0` does) or else into /dev/null, and at most `memoryMb` of address space.
Spawned KvcadWith(const std::vector<std::string>& args, const fs::path& input = "/dev/null", bool closeOut = false,
            long memoryMb = 0) {
  TempDir capture;
  const std::string errFile = (capture.path / "err").string();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    // The child also closes its own copy of the read end before the exec. Left open, it would
    // count as a reader, and writing to the pipe would not fail as this case needs.
    if (closeOut) {
      ::dup2(pipeFds[1], 1);
    } else {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
    }
    ::dup2(err, 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::unsetenv("KVCAD_REGISTRY");
    ::unsetenv("KVCAD_CREDENTIALS");
    ::unsetenv("KVCAD_ROOT");
    if (memoryMb > 0) {
      // The shift turns megabytes into bytes: 128 becomes 134217728. The limit is set after the
      // fork and outlives the exec, so it binds kvcad and not the test process.
      const rlimit limit{static_cast<rlim_t>(memoryMb) << 20, static_cast<rlim_t>(memoryMb) << 20};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(KVCAD_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KVCAD_EXE, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ::close(pipeFds[0]);  // the reader goes away before the first line
  int status = 0;
  ::waitpid(pid, &status, 0);
  Spawned r;
  // A death by signal shows as 128 plus the number, so a kvcad killed by SIGPIPE would return 141
  // and fail a check for 0.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = ReadText(errFile);
  return r;
}

const std::string kFixture = std::string(KVCAD_SOURCE_DIR) + "/tests/fixtures/dxf/foreign_2007.dxf";

TEST(Hostile, ATranscriptNamingTheDrawingIsRefusedBeforeAnythingRuns) {
  TempDir t;
  const fs::path drawing = t.path / "t.dxf", out = t.path / "o.dxf", link = t.path / "link.txt";
  fs::copy_file(kFixture, drawing);
  const std::string before = ReadText(drawing);
  // The link points at a file that doesn't exist yet, so the clash can be seen only by following
  // the link to its target name.
  fs::create_symlink(out, link);
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // Each case names one file in two roles, by the same path, by a detour through ".", by the .dwg
  // name that stands for the .dxf, or through a link.
  const Case cases[] = {
      {"the drawing saved over itself", {"--drawing", drawing.string(), "--transcript", drawing.string()}},
      {"the drawing by another path", {"--drawing", drawing.string(), "--transcript", (t.path / "." / "t.dxf").string()}},
      {"the drawing by its .dwg name", {"--drawing", (t.path / "t.dwg").string(), "--transcript", drawing.string()}},
      {"the output", {"--drawing", drawing.string(), "--out", out.string(), "--transcript", out.string()}},
      {"the output through a link", {"--out", out.string(), "--transcript", link.string()}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"run", "--root", InstalledRoot().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Kvcad(args);
    EXPECT_EQ(r.code, 2) << c.what << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr("would overwrite the drawing")) << c.what;
    // The unchanged bytes and the missing output show that the refusal came before a file was
    // opened for writing.
    EXPECT_EQ(ReadText(drawing), before) << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

TEST(Hostile, DwgNamesMeanTheDxfBesideThem) {
  TempDir t;
  fs::copy_file(kFixture, t.path / "part.dxf");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--drawing", (t.path / "part.dwg").string(),
                             "--out", (t.path / "copy.DWG").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The capital .DWG is replaced too, and the message names the file really written.
  EXPECT_THAT(r.out, HasSubstr("saved: " + (t.path / "copy.dxf").string()));
  EXPECT_TRUE(fs::exists(t.path / "copy.dxf"));
  EXPECT_FALSE(fs::exists(t.path / "copy.DWG"));

  // The shell's saveas as well.
  const fs::path input = t.path / "typed.txt";
  // The shell reads its commands from this file, and quit ends the session with code 0.
  WriteText(input, "saveas " + (t.path / "again.dwg").string() + "\nquit\n");
  const Spawned s = KvcadWith({"shell", "--root", InstalledRoot().string(), "--drawing", (t.path / "part.dwg").string()}, input);
  EXPECT_EQ(s.code, 0) << s.err;
  EXPECT_TRUE(fs::exists(t.path / "again.dxf"));
  EXPECT_FALSE(fs::exists(t.path / "again.dwg"));
}

TEST(Hostile, AClosedOutputDoesNotStopTheRunOrItsSave) {
  TempDir t;
  const fs::path out = t.path / "o.dxf", script = t.path / "s.kvs";
  // The first two points answer the Probe.Line given on the command line, the other two the one
  // started by the script. That makes the two entities counted at the end.
  WriteText(script, "point 0,0\npoint 10,0\ncommand Probe.Line\npoint 0,5\npoint 10,5\n");
  const Spawned s = KvcadWith({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--script",
                         script.string(), "--out", out.string(), "Probe.Line"},
                        "/dev/null", true);
  EXPECT_EQ(s.code, 0) << s.err;
  ASSERT_TRUE(fs::exists(out));
  // Reading the file back shows that the save was completed and not cut off when the output went
  // away.
  auto doc = kv::cad::Document::Create();
  kv::dxf::ReadFile(*doc, out.string());
  EXPECT_EQ(doc->ModelSpace()->Count(), 2);
}

TEST(Hostile, RunningOutOfMemoryIsRunTimeError7AndSavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
  TempDir t;
  const fs::path small = t.path / "small.dxf", big = t.path / "big.dxf", out = t.path / "o.dxf";
  {
    // One document serves for both files: saved first with a single line, then again with 400000
    // texts added.
    auto doc = kv::cad::Document::Create();
    doc->ModelSpace()->AddLine({0, 0, 0}, {1, 1, 0});
    kv::dxf::WriteFile(*doc, small.string());
    for (int i = 0; i < 400000; ++i) doc->ModelSpace()->AddText("技术要求 " + std::to_string(i), {1.0 * i, 0, 0}, 3.5);
    kv::dxf::WriteFile(*doc, big.string());
  }
  // The least address space in which kvcad converts a small drawing, then the big one in it.
  long limit = 0;
  // Climbs in steps of 64 MB and stops at the first success, since limit is then no longer 0. A
  // first success at 192 gives a limit of 224, the extra 32 being headroom so that a run near the
  // edge doesn't fail by chance. If even 4096 is too little, limit stays 0 and the assertion below
  // stops the test.
  for (long mb = 128; mb <= 4096 && !limit; mb += 64)
    if (KvcadWith({"run", "--root", InstalledRoot().string(), "--drawing", small.string(), "--out", out.string()}, "/dev/null",
            false, mb)
            .code == 0)
      limit = mb + 32;
  ASSERT_GT(limit, 0);
  // The successful trial above wrote this file; left in place, it would make the last check fail.
  fs::remove(out);
  const Spawned s =
      KvcadWith({"run", "--root", InstalledRoot().string(), "--drawing", big.string(), "--out", out.string()}, "/dev/null",
          false, limit);
  EXPECT_EQ(s.code, 1) << s.err;
  EXPECT_THAT(s.err, HasSubstr("error 7: Out of memory"));
  // An exception that nobody catches makes the C++ runtime print "terminate called", so its
  // absence shows that the shortage was handled as an ordinary error.
  EXPECT_THAT(s.err, Not(HasSubstr("terminate")));
  EXPECT_FALSE(fs::exists(out));
}

TEST(Hostile, AWriteProtectedOutputStaysAsItWas) {
  TempDir t;
  const fs::path out = t.path / "kept.dxf";
  WriteText(out, "old");
  fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--drawing", kFixture, "--out", out.string()});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("error 75"));
  EXPECT_EQ(ReadText(out), "old");
  // Only kept.dxf may be in the folder: a failed save must not leave a temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
}

TEST(Hostile, AHugeAnswerIsTypedWholeButShownCut) {
  TempDir t;
  const fs::path out = t.path / "o.dxf", script = t.path / "s.kvs", log = t.path / "log.txt";
  const std::string name(200000, 'x');
  WriteText(script, "dialog FrmProbe\nset TxtName " + name + "\nclick CmdOK\n");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--script",
                             script.string(), "--transcript", log.string(), "--out", out.string(), "Probe.Dialog"});
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
  // "action: FrmProbe: set TxtName xxx…": the first thousand characters and the length.
  const std::string shown = "FrmProbe: set TxtName " + name.substr(0, 1000 - 22) + "…(200022 characters)\n";
  EXPECT_THAT(ReadText(log), HasSubstr(shown));
  EXPECT_THAT(r.out, HasSubstr(shown));
  // Small totals rule out that the whole answer is printed somewhere else in the output or the
  // transcript.
  EXPECT_LT(r.out.size(), 10000u);
  EXPECT_LT(ReadText(log).size(), 10000u);
  auto doc = kv::cad::Document::Create();
  kv::dxf::ReadFile(*doc, out.string());
  // The cast gives null if the first entity is not a text, and the assertion stops the test before
  // it is used.
  auto text = std::dynamic_pointer_cast<kv::cad::Text>(doc->ModelSpace()->Item(0));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->TextString(), name) << "the text itself is whole";

  // A huge answer that the script gives to the wrong request is cut in the error too.
  WriteText(script, "string " + name + "\n");
  const RunResult bad = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--script",
                               script.string(), "--out", out.string(), "Probe.Line"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_THAT(bad.err, HasSubstr("characters)"));
  EXPECT_LT(bad.err.size(), 3000u);
}

TEST(Hostile, SetupWritesTheDefaultCodePage) {
  const std::string settings = ReadText(InstalledRoot() / "KvCAD" / "kvcad.reg");
  EXPECT_THAT(settings, HasSubstr("\"默认代码页\"=\"ANSI_936\""));
}

}  // namespace
}  // namespace kvtest
