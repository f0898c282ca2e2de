// The script: line numbers, sharing with another consumer, and errors that name the line,
// the form and what was expected.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TestForms.h"
#include "platform/forms/Actions.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

TEST(Scripts, SkipCommentsAndBlanksAndKeepLineNumbers) {
  Script s("# header\n\n  point 10,20  \r\n#x\nset TxtA a b \nenter", "s.kvs");
  ASSERT_NE(s.Peek(), nullptr);
  EXPECT_EQ(s.Peek()->number, 3);
  EXPECT_EQ(s.Peek()->Verb(), "point");
  EXPECT_EQ(s.Peek()->Rest(), "10,20");
  EXPECT_EQ(s.LastLine(), 0);
  auto first = s.Next();
  EXPECT_EQ(first->text, "point 10,20");
  EXPECT_EQ(s.LastLine(), 3);
  EXPECT_EQ(s.Next()->number, 5);
  EXPECT_EQ(s.Next()->text, "enter");
  EXPECT_TRUE(s.AtEnd());
  EXPECT_EQ(s.Next(), std::nullopt);
  EXPECT_EQ(s.CurrentLine(), 6);
}

TEST(Scripts, FromFileAndMissingFile) {
  const std::string path = std::string(KVCAD_BINARY_DIR) + "/forms-test-script.kvs";
  {
    std::ofstream out(path);
    out << "\xEF\xBB\xBF" << "answer ok\n";
  }
  Script s = Script::FromFile(path);
  EXPECT_EQ(s.Peek()->text, "answer ok");
  std::remove(path.c_str());
  try {
    Script::FromFile(path);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::kErrFileNotFound);
  }
}

TEST(Scripts, ActionParsing) {
  const struct {
    const char* line;
    const char* verb;
    const char* target;
    const char* argument;
  } cases[] = {
      {"SET TxtCode  Q517 201 ", "set", "TxtCode", "Q517 201"},
      {"choose CboMat #2", "choose", "CboMat", "#2"},
      {"close", "close", "", ""},
      {"file /tmp/a b.txt", "file", "", "/tmp/a b.txt"},
      {"select LstX 1 3", "select", "LstX", "1 3"},
  };
  for (const auto& c : cases) {
    const Action a = ParseAction(c.line);
    EXPECT_EQ(a.verb, c.verb) << c.line;
    EXPECT_EQ(a.target, c.target) << c.line;
    EXPECT_EQ(a.argument, c.argument) << c.line;
  }
  EXPECT_TRUE(IsDialogVerb("click"));
  EXPECT_FALSE(IsDialogVerb("point"));
  EXPECT_TRUE(IsBoxVerb("answer"));
}

TEST(Scripts, ErrorsNameTheLineTheFormAndWhatWasExpected) {
  const struct {
    const char* script;
    int line;
    const char* message;
  } cases[] = {
      {"set TxtCode a\n", 1, "the script ended while FrmPartTest (\"添加零件\") is showing; it expects a dialog action"},
      {"# c\npoint 10,20\n", 2, "FrmPartTest (\"添加零件\") is showing and expects a dialog action (set, choose, check, option, click, close ...); the script says \"point 10,20\""},
      {"dialog FrmOther\n", 1, "the script expects the dialog FrmOther but FrmPartTest (\"添加零件\") is showing"},
      {"answer yes\n", 1, "the script says \"answer yes\""},
      {"set TxtNope 1\n", 1, "FrmPartTest: there is no control named TxtNope"},
      {"\n\nchoose CboMat #9\n", 3, "FrmPartTest.CboMat has 2 entries; 9 is out of range"},
  };
  for (const auto& c : cases) {
    Scripted run(c.script);
    FrmPartTest f;
    try {
      f.Show(Modal);
      ADD_FAILURE() << c.script;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.script;
      EXPECT_NE(e.Description().find(c.message), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().rfind("test.kvs line ", 0), 0u) << e.Description();
    }
    EXPECT_FALSE(f.IsShowing());
    EXPECT_TRUE(OpenForms().empty());
  }
}

TEST(Scripts, HandlerErrorsReachTheCallerUnchanged) {
  Scripted run("click CmdOK\n");
  FrmPartTest f;
  f.CmdOK.Click = [] { throw vb::Error(13, "Type mismatch"); };
  try {
    f.Show(Modal);
    FAIL();
  } catch (const ScriptError&) {
    FAIL() << "a handler's error is not a script error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

TEST(Scripts, ANestedBoxTakesItsAnswerInsideTheAction) {
  Scripted run("set TxtCode x\nclick CmdOK\nanswer no\nclick CmdCancel\n");
  FrmPartTest f;
  f.CmdOK.Click = [&f] {
    if (MsgBox("已存在相同代号的零件，是否插入此代号", vbYesNo, "确认") == vbYes) f.Hide();
  };
  f.Show(Modal);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_NE(run.transcript.Text().find("action: FrmPartTest: click CmdOK\nmsgbox: [确认]"),
            std::string::npos);
}

// Between commands a `dialog` line picks the window the next lines work; a window that is
// not open, or that closed meanwhile, stops the script at that line.
TEST(Scripts, ModelessWindowsAreWorkedByName) {
  struct Case {
    const char* name;
    const char* script;
    const char* code;     // FrmPartTest's TxtCode afterwards
    bool checked;         // FrmOptionsTest's ChkOther afterwards
    int line;             // the line that fails, 0 for none
    const char* message;  // part of the failure
  };
  const Case cases[] = {
      {"named", "dialog FrmOptionsTest\ncheck ChkOther 1\ndialog FrmPartTest\nset TxtCode a\n", "A", true, 0, ""},
      {"the front one", "set TxtCode b\n", "B", false, 0, ""},
      {"not open", "dialog FrmOptionsTest\ncheck ChkOther 1\ndialog FrmView\nset TxtCode c\n", "", true, 3,
       "FrmView is not open (open: FrmPartTest, FrmOptionsTest)"},
      {"closed meanwhile", "dialog FrmPartTest\nclick CmdCancel\nset TxtCode d\n", "", false, 3, "FrmPartTest is not open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted run(c.script);
    FrmPartTest part;
    FrmOptionsTest options;
    part.Show();
    options.Show();
    part.Show();  // to the front
    int failedAt = 0;
    try {
      run.driver.WorkModeless();
    } catch (const ScriptError& e) {
      failedAt = e.Line();
      EXPECT_NE(e.Description().find(c.message), std::string::npos) << e.Description();
    }
    EXPECT_EQ(failedAt, c.line);
    EXPECT_EQ(part.TxtCode.Text(), c.code);
    EXPECT_EQ(options.ChkOther.Value(), c.checked);
    if (c.checked) {
      EXPECT_NE(run.transcript.Text().find("window: FrmOptionsTest \"" + options.Caption() + "\"\n"
                                           "action: FrmOptionsTest: check ChkOther 1"),
                std::string::npos)
          << run.transcript.Text();
    }
  }
}

}  // namespace
}  // namespace kv::forms::testing
