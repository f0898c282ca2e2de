// The script language: answers of every kind, several commands in one script, dialogs and
// message boxes, and the errors that name the line.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostRun.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Scripted {
  RunResult result;
  std::vector<std::string> facts;  // of the output drawing, when one was written
  bool wrote = false;
};

Scripted RunScript(const std::string& text, std::vector<std::string> commands = {}) {
  TempDir t;
  const fs::path script = t.path / "s.kvs", out = t.path / "out.dxf";
  WriteText(script, text);
  std::vector<std::string> args{"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB,
                                "--script", script.string(), "--out", out.string()};
  args.insert(args.end(), commands.begin(), commands.end());
  Scripted s;
  s.result = Kvcad(args);
  s.wrote = fs::exists(out);
  if (s.wrote) s.facts = EzdxfFacts(out);
  return s;
}

struct DrawCase {
  const char* name;
  const char* script;
  const char* type;  // modelspace entity type counted
  int count;
};

TEST(Script, AnswersDrawWhatTheCommandsAsk) {
  const DrawCase cases[] = {
      {"two commands", "command Probe.Line\npoint 0,0\npoint 1,1\ncommand Probe.Line\npoint 2,2\npoint 3,3\n", "LINE", 2},
      {"three-coordinate point", "command Probe.Line\npoint 0,0,0\npoint 1,1,0\n", "LINE", 1},
      {"pick at a point", "command Probe.Line\npoint 0,0\npoint 10,0\ncommand Probe.Erase\npick 5,0\n", "LINE", 0},
      {"dialog", "command Probe.Dialog\ndialog FrmProbe\nset TxtName 轴承座\nclick CmdOK\n", "TEXT", 1},
      {"dialog cancelled", "command Probe.Dialog\ndialog FrmProbe\nclick CmdCancel\n", "TEXT", 0},
      {"message box yes", "command Probe.Ask\nanswer yes\n", "CIRCLE", 1},
      {"message box no", "command Probe.Ask\nanswer no\n", "CIRCLE", 0},
  };
  for (const auto& c : cases) {
    const Scripted s = RunScript(c.script);
    EXPECT_EQ(s.result.code, 0) << c.name << ": " << s.result.err;
    EXPECT_EQ(Fact(s.facts, "modelspace." + std::string(c.type)), c.count) << c.name;
    EXPECT_EQ(Fact(s.facts, "audit_errors"), 0) << c.name;
  }
}

TEST(Script, PickByHandleTakesThatEntity) {
  TempDir t;
  const fs::path drawing = t.path / "d.dxf", script = t.path / "s.kvs";
  WriteText(script, "command Probe.Line\npoint 0,0\npoint 10,0\ncommand Probe.Line\npoint 0,5\npoint 10,5\n");
  ASSERT_EQ(Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--script",
                   script.string(), "--out", drawing.string()}).code, 0);
  auto doc = kv::cad::Document::Create();
  kv::dxf::ReadFile(*doc, drawing.string());
  ASSERT_EQ(doc->ModelSpace()->Entities().size(), 2u);
  const std::string first = doc->ModelSpace()->Entities()[0]->Handle();

  WriteText(script, "pick #" + first + "\n");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--drawing",
                             drawing.string(), "--script", script.string(), "Probe.Erase"});
  ASSERT_EQ(r.code, 0) << r.err;
  doc = kv::cad::Document::Create();
  kv::dxf::ReadFile(*doc, drawing.string());
  ASSERT_EQ(doc->ModelSpace()->Entities().size(), 1u);
  EXPECT_NE(doc->ModelSpace()->Entities()[0]->Handle(), first);
}

TEST(Script, TheTranscriptShowsDialogsAndBoxes) {
  const Scripted s = RunScript("dialog FrmProbe\nset TxtName 轴\nclick CmdOK\ncommand Probe.Ask\nanswer yes\n",
                               {"Probe.Dialog"});
  ASSERT_EQ(s.result.code, 0) << s.result.err;
  EXPECT_THAT(s.result.out, HasSubstr("dialog: "));
  EXPECT_THAT(s.result.out, HasSubstr("TxtName"));
  EXPECT_THAT(s.result.out, HasSubstr("画一个圆吗?"));
  EXPECT_LT(s.result.out.find("command: KvTest.Probe.Dialog"), s.result.out.find("command: KvTest.Probe.Ask"));
}

struct ErrorCase {
  const char* name;
  const char* script;
  const char* line;     // "line N"
  const char* message;  // part of the message
};

TEST(Script, ARequestTheScriptDoesNotAnswerStopsTheRunAtItsLine) {
  const ErrorCase cases[] = {
      {"script ends", "command Probe.Line\npoint 0,0\n", "line 2", "the script ended while the command asks for a point (\"指定终点:\")"},
      {"wrong kind", "command Probe.Line\nstring abc\n", "line 2", "the script says \"string abc\""},
      {"not a point", "command Probe.Line\npoint 1;2\n", "line 2", "is not a point"},
      {"unknown handle", "command Probe.Erase\npick #FFFF\n", "line 2", "no entity has the handle #FFFF"},
      {"keyword not offered", "command Probe.Line\nkeyword Yes\n", "line 2", "a point (\"指定起点:\") is asked"},
      {"a dialog wants actions", "command Probe.Dialog\npoint 1,1\n", "line 2", "FrmProbe"},
      {"wrong dialog", "command Probe.Dialog\ndialog FrmOther\n", "line 2", "FrmOther"},
      {"box wants an answer", "command Probe.Ask\nenter\n", "line 2", "answer yes|no"},
      {"answer left over", "command Probe.Line\npoint 0,0\npoint 1,1\npoint 2,2\n", "line 4", "answers no request"},
      {"unknown command line", "\n# first\ncommand Probe.Nope\n", "line 3", "has no method Nope"},
      // Between commands, lines that no open window takes.
      {"nothing open", "command Probe.Line\npoint 0,0\npoint 1,1\ndialog FrmWindow\nclick CmdHello\n", "line 4",
       "FrmWindow is not open"},
      {"closed by its close box", "command Probe.Window\ndialog FrmWindow\nclose\ndialog FrmWindow\n", "line 4",
       "FrmWindow is not open"},
      {"another is open", "command Probe.Tool\ndialog FrmWindow\n", "line 2", "FrmWindow is not open (open: FrmTool)"},
      {"closed while worked", "command Probe.Window\ndialog FrmWindow\nclose\nclick CmdHello\n", "line 4",
       "FrmWindow is not open"},
      {"no window at all", "command Probe.Line\npoint 0,0\npoint 1,1\nclick CmdHello\n", "line 4",
       "no window is open for \"click CmdHello\""},
      {"a box the script leaves unanswered", "command Probe.Window\ndialog FrmWindow\nclick CmdAsk\nclick CmdHello\n",
       "line 4", "the message box [窗口] \"画一个圆吗?\" waits for answer yes|no"},
      {"an answer no box asks for", "command Probe.Window\ndialog FrmWindow\nclick CmdHello\nanswer yes\n", "line 4",
       "answers no request"},
  };
  for (const auto& c : cases) {
    const Scripted s = RunScript(c.script);
    EXPECT_EQ(s.result.code, 2) << c.name << ": " << s.result.err;
    EXPECT_THAT(s.result.err, HasSubstr(std::string(c.line) + ":")) << c.name;
    EXPECT_THAT(s.result.err, HasSubstr(c.message)) << c.name << ": " << s.result.err;
    EXPECT_FALSE(s.wrote) << c.name;
  }
}

// The script's commands are checked before the first one runs: nothing runs, nothing is written.
TEST(Script, ABadCommandLineLateInTheScriptStopsTheRunBeforeItStarts) {
  const ErrorCase cases[] = {
      {"unknown class", "command Probe.Line\npoint 0,0\npoint 1,1\n\ncommand Nobody.Line\n", "line 5", "no class Nobody"},
      {"unknown method", "command Probe.Line\npoint 0,0\npoint 1,1\ncommand Probe.Fly\n", "line 4", "has no method Fly"},
      {"no name", "command Probe.Line\npoint 0,0\npoint 1,1\ncommand\n", "line 4", "is not a command"},
  };
  for (const auto& c : cases) {
    TempDir t;
    const fs::path script = t.path / "s.kvs", out = t.path / "out.dxf", log = t.path / "t.txt";
    WriteText(script, c.script);
    const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB, "--script",
                               script.string(), "--transcript", log.string(), "--out", out.string()});
    EXPECT_EQ(r.code, 2) << c.name << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr("s.kvs " + std::string(c.line) + ":")) << c.name << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_THAT(r.out, Not(HasSubstr("command:"))) << c.name;
    EXPECT_FALSE(fs::exists(out)) << c.name;
    EXPECT_FALSE(fs::exists(log)) << c.name;
  }
}

}  // namespace
}  // namespace kvtest
