// Windows a command leaves open, worked by script lines between commands and unloaded before
// the drawing is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "HostRun.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct WindowRun {
  RunResult result;
  std::vector<std::string> facts;  // of the saved drawing
  bool wrote = false;
  std::string log;  // the --transcript file
};

WindowRun RunWindows(const std::string& text, bool hooks = false) {
  TempDir t;
  const fs::path script = t.path / "w.kvs", out = t.path / "out.dxf", log = t.path / "log.txt";
  WriteText(script, text);
  std::vector<std::string> args{"run", "--root", (hooks ? StandInHooksRoot() : InstalledRoot()).string(), "--library",
                                KV_PROBE_LIB};
  if (hooks) args.insert(args.end(), {"--library", KV_HOOKS_LIB});
  args.insert(args.end(), {"--script", script.string(), "--transcript", log.string(), "--out", out.string()});
  WindowRun w;
  w.result = Kvcad(args);
  w.wrote = fs::exists(out);
  if (w.wrote) w.facts = EzdxfFacts(out);
  w.log = ReadText(log);
  // The output file's own name differs per run: keep the transcript comparable.
  const std::string saved = "saved: " + out.string();
  if (const size_t at = w.result.out.find(saved); at != std::string::npos)
    w.result.out.replace(at, saved.size(), "saved: OUT");
  return w;
}

// Two windows stay open across commands; a second show brings the first to the front without
// loading it again; its handlers run between commands without the command hooks, its message
// box and modal dialog take the next lines; at the end the windows close, the last opened
// first, before the save, and the unload's text is in the saved drawing.
TEST(Windows, StayOpenAcrossCommandsAndCloseBeforeTheSave) {
  const WindowRun w = RunWindows(
      "command Probe.Window\n"
      "command Probe.Tool\n"
      "command Probe.Window\n"
      "dialog FrmWindow\n"
      "click CmdHello\n"
      "click CmdAsk\n"
      "answer yes\n"
      "click CmdName\n"
      "dialog FrmProbe\n"
      "set TxtName 轴\n"
      "click CmdOK\n"
      "command Probe.Line\n"
      "point 0,0\n"
      "point 10,0\n"
      "dialog FrmTool\n"
      "click CmdHello\n",
      true);
  ASSERT_EQ(w.result.code, 0) << w.result.err << w.result.out;
  const std::string hooked = "message: hook StartLayer\n";
  const std::string unhooked = "message: hook EndLayer\n";
  EXPECT_EQ(w.result.out,
            "command: KvTest.Probe.Window\n" + hooked +
                "message: FrmWindow Form_Load\n"
                "dialog: FrmWindow \"窗口\" (modeless)\n" + unhooked +
                "done: KvTest.Probe.Window\n"
                "window: FrmWindow \"窗口\" stays open\n"
                "command: KvTest.Probe.Tool\n" + hooked +
                "dialog: FrmTool \"工具\" (modeless)\n" + unhooked +
                "done: KvTest.Probe.Tool\n"
                "window: FrmTool \"工具\" stays open\n"
                "command: KvTest.Probe.Window\n" + hooked +
                "dialog: FrmWindow to the front\n" + unhooked +
                "done: KvTest.Probe.Window\n"
                "window: FrmWindow \"窗口\"\n"
                "action: FrmWindow: click CmdHello\n"
                "message: FrmWindow hello\n"
                "action: FrmWindow: click CmdAsk\n"
                "msgbox: [窗口] 画一个圆吗? {yes/no} -> yes\n"
                "action: FrmWindow: click CmdName\n"
                "dialog: FrmProbe \"探针\" (modal)\n"
                "action: FrmProbe: set TxtName 轴\n"
                "action: FrmProbe: click CmdOK\n"
                "dialog: FrmProbe hidden\n"
                "message: FrmWindow name 轴\n"
                "dialog: FrmProbe unloaded\n"
                "command: KvTest.Probe.Line\n" + hooked +
                "prompt: 指定起点:\n"
                "answer: point 0,0\n"
                "prompt: 指定终点:\n"
                "answer: point 10,0\n" + unhooked +
                "done: KvTest.Probe.Line\n"
                "dialog: FrmTool to the front\n"
                "window: FrmTool \"工具\"\n"
                "action: FrmTool: click CmdHello\n"
                "message: FrmTool hello\n"
                "window: FrmTool closes\n"
                "message: FrmTool Form_Unload\n"
                "dialog: FrmTool unloaded\n"
                "window: FrmWindow closes\n"
                "message: FrmWindow Form_QueryUnload 1\n"
                "message: FrmWindow Form_Unload\n"
                "dialog: FrmWindow unloaded\n"
                "message: hook TreatSave\n"
                "saved: OUT\n");
  EXPECT_THAT(w.log, HasSubstr("window: FrmWindow closes\n"));
  EXPECT_EQ(Fact(w.facts, "modelspace.CIRCLE"), 1);
  EXPECT_EQ(Fact(w.facts, "modelspace.LINE"), 1);
  EXPECT_EQ(Fact(w.facts, "modelspace.TEXT"), 1);
  EXPECT_TRUE(std::find(w.facts.begin(), w.facts.end(), "text=closed") != w.facts.end());
}

// A window that refuses its close box still goes at the end: the cancel is not honoured then.
TEST(Windows, AtTheEndAWindowClosesWhateverItsQueryUnloadSays) {
  const WindowRun w = RunWindows(
      "command Probe.Window\ndialog FrmWindow\ncheck ChkKeep 1\nclose\nclick CmdHello\n");
  ASSERT_EQ(w.result.code, 0) << w.result.err;
  const std::string& out = w.result.out;
  const size_t refused = out.find("message: FrmWindow Form_QueryUnload 0\n");
  ASSERT_NE(refused, std::string::npos) << out;
  EXPECT_LT(refused, out.find("message: FrmWindow hello"));
  EXPECT_LT(out.find("message: FrmWindow hello"), out.find("message: FrmWindow Form_QueryUnload 1\n"));
  EXPECT_LT(out.find("dialog: FrmWindow unloaded"), out.find("saved: OUT"));
  EXPECT_EQ(Fact(w.facts, "modelspace.TEXT"), 1);
}

// An unload that fails is printed as a failed command's error; the other windows still close,
// and nothing is saved.
TEST(Windows, AFailedUnloadIsReportedAndNothingIsSaved) {
  const WindowRun w = RunWindows("command Probe.Tool\ncommand Probe.Window\ndialog FrmWindow\ncheck ChkFail 1\n");
  EXPECT_EQ(w.result.code, 1) << w.result.err;
  const std::string& out = w.result.out;
  EXPECT_THAT(out, HasSubstr("message: FrmWindow Form_Unload\ndialog: FrmWindow unloaded\n"
                             "error: run-time error 515: 窗口关闭出错\n"
                             "window: FrmTool closes\nmessage: FrmTool Form_Unload\n"));
  EXPECT_THAT(out, Not(HasSubstr("saved:")));
  EXPECT_THAT(w.result.err, HasSubstr("not saved"));
  EXPECT_FALSE(w.wrote);
}

// A handler's error between commands ends the run as a failed command does.
TEST(Windows, AHandlersErrorEndsTheRunWithoutSaving) {
  const WindowRun w = RunWindows("command Probe.Window\ndialog FrmWindow\nclick CmdFail\ncommand Probe.Ask\nanswer yes\n");
  EXPECT_EQ(w.result.code, 1) << w.result.err;
  EXPECT_THAT(w.result.out, HasSubstr("action: FrmWindow: click CmdFail\nerror: run-time error 516: 窗口按钮出错\n"));
  EXPECT_THAT(w.result.out, Not(HasSubstr("command: KvTest.Probe.Ask")));
  EXPECT_THAT(w.result.err, HasSubstr("not saved"));
  EXPECT_FALSE(w.wrote);
}

}  // namespace
}  // namespace kvtest
