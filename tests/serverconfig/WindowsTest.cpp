// SrvPrep's windows worked by a script, and every refusal that comes before the server is
// asked anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EnvVar.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "serverconfig/FrmFolder.h"
#include "serverconfig/FrmMain.h"
#include "serverconfig/FrmSQLServer.h"

namespace {
namespace forms = kv::forms;
namespace fs = std::filesystem;
using SrvPrep::FrmFolder;
using SrvPrep::FrmMain;
using SrvPrep::FrmSQLServer;

// Works the program's windows from `text` as SrvPrep --script does, FrmMain first.
struct Program {
  explicit Program(const std::string& text) : script(text, "t.kvs"), driver(script), scope(driver, &transcript) {
    try {
      FrmMain::Instance().Show(forms::Modeless);
      while (script.Peek() && !forms::OpenForms().empty())
        if (driver.WorkModeless() == 0) break;
    } catch (...) {
      Close();
      throw;
    }
  }
  ~Program() { Close(); }
  static void Close() {
    const std::vector<forms::Form*> open = forms::OpenFormsByOpening();
    for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->UnloadAtExit();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox") out.push_back(text);
    return out;
  }
  forms::Script script;
  forms::ScriptDriver driver;
  forms::MemoryTranscript transcript;
  forms::DriverScope scope;
};

TEST(Windows, MenuOpensTheSetUpFormOnceAndItsExitClosesOnlyIt) {
  const struct {
    const char* pguser;
    const char* role;
  } cases[] = {{nullptr, "postgres"}, {"", "postgres"}, {"dba", "dba"}};
  for (const auto& c : cases) {
    kvtest::EnvVar role("PGUSER", c.pguser ? std::optional<std::string>(c.pguser) : std::nullopt);
    Program p("menu MnuSQLServer\nset TxtIP db.example.com\ndialog FrmMain\nmenu MnuSQLServer\n");
    auto& f = FrmSQLServer::Instance();
    ASSERT_TRUE(f.IsShowing());
    EXPECT_EQ(forms::ActiveForm(), &f);
    EXPECT_EQ(f.Caption(), "SQL Server服务器设置");
    EXPECT_EQ(f.TxtUser.Text(), c.role);
    EXPECT_EQ(f.TxtIP.Text(), "db.example.com");  // brought forward, not loaded again
    EXPECT_EQ(f.TxtPwd.DisplayText(), "");
    ASSERT_FALSE(p.script.Peek());
    ApplyAction(f, forms::ParseAction("click CmdExit"));
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(FrmMain::Instance().IsShowing());
  }
}

TEST(Windows, ExitOfTheMenuClosesEveryWindow) {
  Program p("menu MnuSQLServer\ndialog FrmMain\nmenu MnuExit\n");
  EXPECT_TRUE(forms::OpenForms().empty());
  EXPECT_FALSE(FrmSQLServer::Instance().IsLoaded());
  EXPECT_FALSE(p.script.Peek());
  // A separator is no item to choose.
  EXPECT_THROW(Program("menu MnuLine\n"), forms::ScriptError);
  EXPECT_TRUE(forms::OpenForms().empty());
}

// Every refusal leaves the dialog open for a corrected run, and none of them needs the
// server: the address names a port where nothing listens, so reaching it would say so.
TEST(Windows, InputIsRefusedBeforeAnyConnection) {
  const std::string here = fs::temp_directory_path().string();
  const std::string wrongInput = "[反馈信息] 数据库服务器IP地址、管理员密码或KvPDM数据库目录输入有误！ {[critical] ok} -> ok";
  const std::string wrongFolder = "[反馈信息] 数据库目录输入有误！ {[critical] ok} -> ok";
  const struct {
    std::string lines;
    std::string box;
  } cases[] = {
      {"set TxtSQLServerDir " + here, wrongInput},                                // no address
      {"set TxtIP    \nset TxtSQLServerDir " + here, wrongInput},                 // blanks only
      {"set TxtIP 127.0.0.1,1\nset TxtUser\nset TxtSQLServerDir " + here, wrongInput},
      {"set TxtIP 127.0.0.1,1", wrongInput},                                      // no folder
      {"set TxtIP 127.0.0.1,1\nset TxtSQLServerDir relative/dir", wrongFolder},
      {"set TxtIP 127.0.0.1,1\nset TxtSQLServerDir /tmp/it's", wrongFolder},
      {"set TxtIP 127.0.0.1,1\npaste TxtSQLServerDir /tmp/a\x01" "b", wrongFolder},
      {"set TxtIP 127.0.0.1,1\nset TxtSQLServerDir /no/such/folder/here", wrongFolder},  // this machine
      {"set TxtIP localhost,1\nset TxtSQLServerDir /no/such/folder/here", wrongFolder},
  };
  for (const auto& c : cases) {
    Program p("menu MnuSQLServer\n" + c.lines + "\nset TxtPwd Pw-7z\nclick CmdAct\nanswer ok\n");
    EXPECT_EQ(p.Boxes(), std::vector<std::string>{c.box}) << c.lines;
    EXPECT_TRUE(FrmSQLServer::Instance().IsShowing()) << c.lines;
    EXPECT_EQ(SrvPrep::LastOutcome(), SrvPrep::SetupOutcome::Failed);
    EXPECT_EQ(p.transcript.Text().find("Pw-7z"), std::string::npos);
    EXPECT_NE(p.transcript.Text().find("set TxtPwd (hidden)"), std::string::npos);
  }
}

// What the checks let through goes on to the server: an empty password (the server's own
// mechanisms may log in), and a folder this machine does not have on a server elsewhere.
TEST(Windows, EmptyPasswordAndRemoteFoldersGoOnToTheServer) {
  const std::string here = fs::temp_directory_path().string();
  for (const std::string& lines : {"set TxtIP 127.0.0.1,1\nset TxtSQLServerDir " + here,
                                  std::string("set TxtIP 0.0.0.0,1\nset TxtSQLServerDir /srv/only/on/the/server")}) {
    Program p("menu MnuSQLServer\n" + lines + "\nclick CmdAct\nanswer ok\n");
    const auto boxes = p.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << lines;
    EXPECT_EQ(boxes[0].rfind("[出错信息] ", 0), 0u) << boxes[0];
    EXPECT_EQ(SrvPrep::LastOutcome(), SrvPrep::SetupOutcome::Failed);
    EXPECT_TRUE(FrmSQLServer::Instance().IsShowing());
  }
}

// The picker writes every folder picked into the box at once; 取消 keeps what it wrote; 确定
// wants a pick first.
TEST(Windows, FolderPickerFillsTheFolderBox) {
  const struct {
    const char* lines;
    const char* folder;
    std::vector<std::string> boxes;
  } cases[] = {
      {"click CmdAct\nanswer ok\nset FolderTview /srv/一\nclick CmdCancel", "/srv/一",
       {"[反馈信息] 请先完成目录选择工作，操作被中断！ {[critical] ok} -> ok"}},
      {"set FolderTview /srv/二 三\nset FolderTview /srv/四\nclick CmdAct", "/srv/四", {}},
      {"click CmdCancel", "/srv/typed", {}},
  };
  for (const auto& c : cases) {
    Program p(std::string("menu MnuSQLServer\nset TxtSQLServerDir /srv/typed\nclick CmdBrowse\n") + c.lines + "\n");
    EXPECT_FALSE(p.script.Peek()) << c.lines;
    EXPECT_EQ(p.Boxes(), c.boxes) << c.lines;
    EXPECT_FALSE(FrmFolder::Instance().IsLoaded());
    EXPECT_TRUE(FrmSQLServer::Instance().IsShowing());
    EXPECT_EQ(FrmSQLServer::Instance().TxtSQLServerDir.Text(), c.folder) << c.lines;
    EXPECT_NE(p.transcript.Text().find("FrmFolder \"选择目录\" (modal)"), std::string::npos);
  }
  auto& picker = FrmFolder::Instance();
  EXPECT_EQ(picker.LblHint.Caption(), "（在目录名称上利用鼠标左键双击即可选定）");
  EXPECT_EQ(picker.LblHint.ForeColor(), forms::vbRed);
  picker.Unload();
}

}  // namespace
