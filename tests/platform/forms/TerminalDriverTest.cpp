// The terminal driver: the form drawn as text, and driven by lines from a stream.
#include <gtest/gtest.h>

#include <sstream>

#include "TestForms.h"
#include "platform/forms/TerminalDriver.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

struct AtTerminal {
  explicit AtTerminal(const std::string& input) : in(input), driver(in, out), scope(driver, &transcript) {}
  std::istringstream in;
  std::ostringstream out;
  TerminalDriver driver;
  MemoryTranscript transcript;
  DriverScope scope;
};

TEST(TerminalDriver, RendersCaptionControlsInTabOrderFocusAndMasks) {
  AtTerminal t("");
  FrmLoginTest f;
  f.TxtUser.SetText("张三");
  f.TxtPwd.SetText("secret");
  f.SetTabOrder({&f.TxtPwd, &f.TxtUser, &f.CmdOK});
  f.Show();
  f.CmdOK.SetEnabled(false);
  EXPECT_EQ(RenderForm(f),
            "=== FrmLoginTest: 登录  (no close box) ===\n"
            " > TxtPwd        TextBox       \"******\"\n"
            "   TxtUser       TextBox       \"张三\"\n"
            "   CmdOK         CommandButton \"\"  [disabled]\n");
  f.Unload();
}

TEST(TerminalDriver, RendersListsFramesAndOptions) {
  AtTerminal t("");
  FrmOptionsTest f;
  f.Show();
  f.Frame2.SetEnabled(false);
  const std::string shown = RenderForm(f);
  for (const char* line : {" > OptA          OptionButton  ( ) \"A\"  in Frame1\n",
                           "   OptN          OptionButton  (o) \"\"\n",
                           "   TxtInner      TextBox       \"\"  in Frame2  [disabled]\n",
                           "   CboName       ComboBox      \"GB-1\" #0 (list only)\n",
                           "        * #0 GB-1\n", "          #1 GB-2\n",
                           "   LblNote       Label         \"说明\"\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  f.Unload();
}

TEST(TerminalDriver, DrivesAFormAndExplainsRefusals) {
  AtTerminal t("help\nbogus 1\n\nset TxtCode abc\nchoose CboMat #5\nchoose CboMat Q235\nforms\nclick CmdOK\n");
  FrmPartTest f;
  f.Show(Modal);
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.TxtCode.Text(), "ABC");
  EXPECT_EQ(f.CboMat.Text(), "Q235");
  const std::string out = t.out.str();
  EXPECT_NE(out.find("Dialog actions:"), std::string::npos);
  EXPECT_NE(out.find("\"bogus 1\" is not a dialog action; type help for the list"), std::string::npos);
  EXPECT_NE(out.find("refused: FrmPartTest.CboMat has 2 entries; 5 is out of range"), std::string::npos);
  EXPECT_NE(out.find(" * FrmPartTest  添加零件  (modal)"), std::string::npos);
  EXPECT_NE(out.find(" > TxtCode       TextBox       \"ABC\""), std::string::npos);
  EXPECT_EQ(t.transcript.Lines().size(), 5u);  // shown, set, choose, click, hidden: no refusal
}

TEST(TerminalDriver, PasswordTypedOnItsOwnLineNeverShows) {
  const struct {
    const char* input;
    const char* password;
    bool ownLine;
  } cases[] = {
      {"set TxtPwd\nk8#Qz w\nclick CmdOK\n", "k8#Qz w", true},
      {"set TxtPwd k8#Qz\nclick CmdOK\n", "k8#Qz", false},  // scripts keep the one-line form
      {"set TxtPwd\n\nclick CmdOK\n", "", true},           // an empty line clears the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    AtTerminal t(c.input);
    FrmLoginTest f;
    f.TxtPwd.SetText("old");
    f.Show(Modal);
    EXPECT_EQ(f.TxtPwd.Text(), c.password);
    const std::string out = t.out.str();
    EXPECT_EQ(out.find("TxtPwd (hidden): ") != std::string::npos, c.ownLine) << out;
    if (c.ownLine && *c.password) {
      EXPECT_EQ(out.find(c.password), std::string::npos) << out;
    }
    EXPECT_NE(t.transcript.Text().find("set TxtPwd (hidden)"), std::string::npos);
    EXPECT_EQ(t.transcript.Text().find("k8#Qz"), std::string::npos) << t.transcript.Text();
    f.Unload();
  }
}

TEST(TerminalDriver, OnlyAnUsablePasswordBoxAsksForItsText) {
  // A plain box is cleared as before; a locked password box is refused without asking.
  AtTerminal t("set TxtUser\nset TxtPwd\nclick CmdOK\n");
  FrmLoginTest f;
  f.TxtUser.SetText("张三");
  f.TxtPwd.SetText("old");
  f.TxtPwd.SetLocked(true);
  f.Show(Modal);
  EXPECT_EQ(f.TxtUser.Text(), "");
  EXPECT_EQ(f.TxtPwd.Text(), "old");
  EXPECT_EQ(t.out.str().find("(hidden): "), std::string::npos) << t.out.str();
  EXPECT_NE(t.out.str().find("refused: FrmLoginTest.TxtPwd is locked"), std::string::npos) << t.out.str();
  f.Unload();
}

TEST(TerminalDriver, EndOfInputWhileAPasswordIsAskedIsAnError) {
  AtTerminal t("set TxtPwd\n");
  FrmLoginTest f;
  try {
    f.Show(Modal);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_NE(e.Description().find("a password waits to be typed"), std::string::npos) << e.Description();
  }
}

TEST(TerminalDriver, AnswersBoxesWithWordsLettersOrTheDefault) {
  AtTerminal t("maybe\ny\n\nanswer retry\ncancel\nfile /tmp/a b.txt\n\n");
  EXPECT_EQ(MsgBox("继续？", vbYesNo), vbYes);
  EXPECT_EQ(MsgBox("继续？", vbYesNo + vbDefaultButton2), vbNo);
  EXPECT_EQ(MsgBox("重试？", vbRetryCancel), vbRetry);
  CommonDialog dlg;
  dlg.Filter = "文本文件|*.txt";
  dlg.FileName = "keep.txt";
  dlg.ShowOpen();
  EXPECT_EQ(dlg.FileName, "keep.txt");
  dlg.ShowOpen();
  EXPECT_EQ(dlg.FileName, "/tmp/a b.txt");
  EXPECT_EQ(InputBox("名称", "", "默认"), "默认");
  EXPECT_NE(t.out.str().find("this box offers yes/no"), std::string::npos);
  EXPECT_NE(t.out.str().find("文本文件  *.txt"), std::string::npos);
}

TEST(TerminalDriver, EndOfInputIsAnError) {
  AtTerminal t("set TxtCode a\n");
  FrmPartTest f;
  try {
    f.Show(Modal);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_NE(e.Description().find("the input ended while FrmPartTest is showing"), std::string::npos);
  }
  EXPECT_FALSE(f.IsShowing());
}

TEST(TerminalDriver, WorksAModelessFormUntilDone) {
  AtTerminal t("set TxtCode m\ndone\n");
  FrmPartTest f;
  f.Show();
  t.driver.Work(f);
  EXPECT_TRUE(f.IsShowing());
  EXPECT_EQ(f.TxtCode.Text(), "M");
  f.Unload();
}

// A program of windows only: each line goes to the window at the front, a window a handler
// opens takes the next line, "window NAME" brings another forward, and the work ends when the
// last window closes.
TEST(TerminalDriver, WorksTheWindowAtTheFrontUntilNoneIsOpen) {
  AtTerminal t("set TxtCode a\nclick CmdCancel\nset TxtUser 张三\nwindow Nope\nwindow FrmPartTest\n"
               "set TxtName x\nclose\nclick CmdOK\n");
  FrmPartTest f;
  FrmLoginTest g;
  f.CmdCancel.Click = [&] { g.Show(Modeless); };
  f.Show();
  t.driver.WorkWindows();
  EXPECT_FALSE(f.IsShowing());
  EXPECT_FALSE(g.IsShowing());
  EXPECT_EQ(g.TxtUser.Text(), "张三");
  const std::string lines = t.transcript.Text();
  for (const char* done : {"action: FrmPartTest: set TxtCode a\n", "action: FrmLoginTest: set TxtUser 张三\n",
                           "action: FrmPartTest: set TxtName x\n", "action: FrmPartTest: close\n"})
    EXPECT_NE(lines.find(done), std::string::npos) << done << lines;
  const std::string out = t.out.str();
  EXPECT_NE(out.find("Nope is not open"), std::string::npos) << out;
  // Each window is drawn when it comes to the front.
  EXPECT_NE(out.find("FrmPartTest> === FrmLoginTest"), std::string::npos) << out;
  EXPECT_NE(out.find("FrmLoginTest> === FrmPartTest"), std::string::npos) << out;
  EXPECT_TRUE(t.in.eof() || t.in.peek() == EOF);
  if (f.IsLoaded()) f.Unload();
  if (g.IsLoaded()) g.Unload();
}

// A reader that owns the input gets every line the driver wants, with its prompt; a password
// where no terminal can hide the keys comes as a hidden line, so the reader neither echoes
// nor keeps it.
TEST(TerminalDriver, TakesItsLinesFromTheReaderThatOwnsTheInput) {
  std::vector<std::string> lines{"set TxtUser 张三", "set TxtPwd", "k8#Qz", "click CmdOK", "y"};
  std::vector<std::string> asked;
  size_t next = 0;
  std::ostringstream out;
  TerminalDriver driver(
      [&](const std::string& prompt, bool hidden) -> std::optional<std::string> {
        asked.push_back(prompt + (hidden ? "(hidden line)" : ""));
        if (next == lines.size()) return std::nullopt;
        return lines[next++];
      },
      out, -1);
  DriverScope scope(driver);
  FrmLoginTest f;
  f.Show(Modal);
  EXPECT_EQ(MsgBox("完成？", vbYesNo), vbYes);
  EXPECT_EQ(f.TxtUser.Text(), "张三");
  EXPECT_EQ(f.TxtPwd.Text(), "k8#Qz");
  EXPECT_EQ(asked, (std::vector<std::string>{"FrmLoginTest> ", "FrmLoginTest> ", "TxtPwd (hidden): (hidden line)",
                                             "FrmLoginTest> ", "answer> "}));
  EXPECT_EQ(out.str().find("k8#Qz"), std::string::npos) << out.str();
  try {
    MsgBox("再来？", vbYesNo);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_NE(e.Description().find("the input ended"), std::string::npos);
  }
  f.Unload();
}

}  // namespace
}  // namespace kv::forms::testing
