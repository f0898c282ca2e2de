// Message boxes, input boxes and the common dialogs, answered by script and kept in the
// transcript.
#include <gtest/gtest.h>

#include "TestForms.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

TEST(MessageBoxes, AnswersMapToVbResults) {
  const struct {
    int style;
    const char* line;
    int result;
  } cases[] = {
      {vbOKOnly, "answer ok", vbOK},
      {vbOKOnly + vbCritical, "answer OK", vbOK},
      {vbOKCancel, "answer cancel", vbCancel},
      {vbAbortRetryIgnore, "answer abort", vbAbort},
      {vbAbortRetryIgnore, "answer retry", vbRetry},
      {vbAbortRetryIgnore, "answer ignore", vbIgnore},
      {vbYesNoCancel + vbQuestion, "answer cancel", vbCancel},
      {vbYesNo, "answer yes", vbYes},
      {vbYesNo + vbDefaultButton2, "answer no", vbNo},
      {vbRetryCancel + vbExclamation, "answer retry", vbRetry},
  };
  for (const auto& c : cases) {
    Scripted run(c.line);
    EXPECT_EQ(MsgBox("继续？", c.style, "确认"), c.result) << c.line;
  }
}

TEST(MessageBoxes, AnAnswerTheBoxDoesNotOfferStopsTheRun) {
  Scripted run("# a comment\n\nanswer yes\n");
  try {
    MsgBox("数量输入有误！", vbOKOnly + vbCritical);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(e.Description().find("offers answer ok"), std::string::npos) << e.Description();
  }
}

TEST(MessageBoxes, DefaultTitleAndTranscript) {
  Scripted run("answer no\nanswer ok\n");
  SetDefaultTitle("KvCADLib03");
  EXPECT_EQ(MsgBox("后续代号是否依次加1？", vbYesNo), vbNo);
  EXPECT_EQ(MsgBox("更改已完成！", vbOKOnly, "反馈信息"), vbOK);
  SetDefaultTitle("KvCAD");
  EXPECT_EQ(run.transcript.Text(),
            "msgbox: [KvCADLib03] 后续代号是否依次加1？ {yes/no} -> no\n"
            "msgbox: [反馈信息] 更改已完成！ {ok} -> ok\n");
}

TEST(MessageBoxes, BadStyleIsRefusedBeforeShowing) {
  Scripted run("answer ok\n");
  for (int style : {6, 7, 80, 768, 1024, -1}) {
    EXPECT_THROW(MsgBox("x", style), vb::Error) << style;
  }
  EXPECT_FALSE(run.script.AtEnd());  // nothing was asked of the script
}

TEST(MessageBoxes, DefaultButton) {
  const struct {
    int style;
    int answer;
  } cases[] = {{vbYesNo, vbYes}, {vbYesNo + vbDefaultButton2, vbNo},
               {vbYesNoCancel + vbDefaultButton3, vbCancel}, {vbOKOnly + vbDefaultButton2, vbOK}};
  for (const auto& c : cases) EXPECT_EQ(MsgBoxDefault(c.style), c.answer) << c.style;
}

TEST(FileDialogs, CancelKeepsFileNameAndRaisesOnlyWhenAsked) {
  Scripted run("cancel\ncancel\nfile /tmp/孔表.xlsx\n");
  CommonDialog dlg;
  dlg.Filter = "Excel文件 (*.xls)|*.xls";
  dlg.FileName = "old.xls";
  dlg.ShowOpen();
  EXPECT_EQ(dlg.FileName, "old.xls");
  EXPECT_FALSE(dlg.Chosen());
  dlg.CancelError = true;
  try {
    dlg.ShowSave();
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), cdlCancel);
  }
  EXPECT_EQ(dlg.FileName, "old.xls");
  dlg.ShowSave();
  EXPECT_EQ(dlg.FileName, "/tmp/孔表.xlsx");
  EXPECT_NE(run.transcript.Text().find("filedialog: save [] Excel文件 (*.xls)|*.xls -> /tmp/孔表.xlsx"),
            std::string::npos);
}

TEST(FileDialogs, WrongAnswerKindStopsTheRun) {
  Scripted run("folder /tmp\n");
  CommonDialog dlg;
  try {
    dlg.ShowOpen();
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_NE(e.Description().find("the open-file dialog waits for 'file PATH' or 'cancel'"),
              std::string::npos);
  }
}

TEST(FileDialogs, FilterParsing) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseFilter("文本文件|*.txt|所有文件 (*.*)|*.*"),
            (Pairs{{"文本文件", "*.txt"}, {"所有文件 (*.*)", "*.*"}}));
  EXPECT_EQ(ParseFilter(""), Pairs{});
  EXPECT_THROW(ParseFilter("文本文件|*.txt|孤立"), vb::Error);
  Scripted run("file x.txt\n");
  CommonDialog dlg;
  dlg.Filter = "坏的过滤器";
  EXPECT_THROW(dlg.ShowOpen(), vb::Error);
  EXPECT_FALSE(run.script.AtEnd());
}

TEST(FileDialogs, FolderPickerAndInputBox) {
  Scripted run("folder /home/用户/图纸\ncancel\ninput 零件 名称\ncancel\n");
  EXPECT_EQ(BrowseForFolder("选择文件夹"), std::optional<std::string>("/home/用户/图纸"));
  EXPECT_EQ(BrowseForFolder("选择文件夹"), std::nullopt);
  EXPECT_EQ(InputBox("名称"), "零件 名称");
  EXPECT_EQ(InputBox("名称", "", "默认"), "");
}

TEST(Transcript, RecordsDialogsActionsAndHidesPasswords) {
  Scripted run("dialog FrmLoginTest\nset TxtUser 张三\nset TxtPwd s3cret\nkey TxtPwd x\nclick CmdOK\n");
  FrmLoginTest f;
  f.Show(Modal);
  EXPECT_EQ(f.TxtPwd.Text(), "s3cretx");
  EXPECT_EQ(run.transcript.Text(),
            "dialog: FrmLoginTest \"登录\" (modal)\n"
            "action: FrmLoginTest: set TxtUser 张三\n"
            "action: FrmLoginTest: set TxtPwd (hidden)\n"
            "action: FrmLoginTest: key TxtPwd (hidden)\n"
            "action: FrmLoginTest: click CmdOK\n"
            "dialog: FrmLoginTest hidden\n");
}

TEST(Transcript, FormWithoutCloseBoxRefusesClose) {
  Scripted run("close\n");
  FrmLoginTest f;
  try {
    f.Show(Modal);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(e.Description().find("FrmLoginTest: the form has no close box"), std::string::npos);
  }
  EXPECT_TRUE(f.IsLoaded());
}

}  // namespace
}  // namespace kv::forms::testing
