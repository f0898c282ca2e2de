// The command-to-layer table: the dialog, its table files and what 确定 puts in force.
#include <gtest/gtest.h>

#include <fstream>

#include "office/desk/AutoLayerFile.h"
#include "office/desk/DeskModule.h"
#include "platform/os/Gbk.h"
#include "tests/office/desk/DeskToolsFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;

// Drives the command-to-layer dialog with scripts and compares the table and the on/off switch it
// leaves in Desk(). That state lasts from one Run to the next within a test, so many steps build
// on what the step before put in force. Import files are made in the temporary folder by Picked(),
// while exports go to one fixed path in the installation. Exported bytes are checked with a
// decoder outside the program, and ReadLayerFile is also called directly to compare it with the
// dialog.
fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }

class LayerTableTest : public DeskToolsTest {
 protected:
  fs::path Export() const { return Root() / "KvCAD" / U8("用户数据") / "UserLayerSet.txt"; }
  // Binary mode keeps the bytes as given, so the GBK text and the line ends reach the reader
  // exactly as the case spells them.
  fs::path Picked(const std::string& name, const std::string& bytes) const {
    const fs::path file = dir->path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // The export lies in the installation, not in the temporary folder, and a leftover would make
  // the next export ask before replacing it. The error_code form is used because most tests never
  // create the file, and its absence must not throw.
  void TearDown() override {
    std::error_code ec;
    fs::remove(Export(), ec);
    DeskToolsTest::TearDown();
  }
  std::vector<AutoLayerEntry> Table() const { return Desk().AutoLayerTable; }
  // The file as Python's own GBK codec reads it, line ends shown as "|".
  static std::string AsPythonReadsIt(const fs::path& file) {
    // An independent decoder is used so that a mistake made both in writing and in reading GBK
    // cannot cancel itself out. Forcing UTF-8 output lets the result be compared with the literals
    // here.
    const auto lines = kvtest::OutputLines("PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import sys; "
                                           "print(open(sys.argv[1], 'rb').read().decode('gbk').replace('\\r\\n', '|'))\" '" +
                                           file.string() + "'");
    // With each CRLF turned into "|", the whole file prints as one line. A bare line feed would
    // split it, and the comparison would then see only the first part.
    return lines.empty() ? "" : lines[0];
  }
};

TEST_P(LayerTableTest, OpensOnTheDefaultTableAndPutsTheListInForce) {
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdAct\n"), 0);
  EXPECT_TRUE(Desk().AutoLayerOn);
  const auto shipped = desktools::ReadLayerFile(fs::path(KVCAD_SOURCE_DIR) / "data" / "AutoLayer.txt");
  EXPECT_EQ(Table(), shipped.entries);
  ASSERT_FALSE(Table().empty());
  EXPECT_EQ(Table()[0], (AutoLayerEntry{"LINE", "OBJ"}));

  // Editing rows: add, click a row, edit it, clear one; then 启用 cleared turns it off and
  // keeps the table in force as it was.
  ASSERT_EQ(Run("System.SetAutoLayer",
                "dialog FrmAutoLayer\nclick CmdDelAll\nset TxtCmd ERASE\nset TxtLayer OTH\nclick CmdAdd\n"
                "set TxtCmd MOVE\nset TxtLayer 图层甲\nclick CmdAdd\nrow LstAutoLayer 1\nset TxtLayer DIM\nclick CmdEdit\n"
                "set TxtCmd LINE\nset TxtLayer OBJ\nclick CmdAdd\nrow LstAutoLayer 2\nclick CmdDel\nclick CmdAct\n"),
            0);
  // MOVE was typed last, yet the edited row reads ERASE with DIM, so clicking row 1 must have
  // loaded its command into the box before the layer was changed. LINE then became row 3, and
  // clearing row 2 removed MOVE.
  EXPECT_EQ(Table(), (std::vector<AutoLayerEntry>{{"ERASE", "DIM"}, {"LINE", "OBJ"}}));
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\ncheck ChkAutoLayer 0\nclick CmdDelAll\nclick CmdAct\n"), 0);
  EXPECT_FALSE(Desk().AutoLayerOn);
  EXPECT_EQ(Table(), (std::vector<AutoLayerEntry>{{"ERASE", "DIM"}, {"LINE", "OBJ"}}));
  // An empty list ticked: on, and nothing to switch.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdDelAll\nclick CmdAct\n"), 0);
  EXPECT_TRUE(Desk().AutoLayerOn);
  EXPECT_TRUE(Table().empty());
  // The close box changes nothing.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\ncheck ChkAutoLayer 0\nclose\n"), 0);
  // Still on from the run before: the box was unticked here, but closing the dialog discards that.
  EXPECT_TRUE(Desk().AutoLayerOn);
  EXPECT_TRUE(Messages().empty());
}

TEST_P(LayerTableTest, TypedRowsAreChecked) {
  struct Case {
    const char* cmd;
    const char* layer;
    const char* message;  // "" when the row is added
  };
  const Case cases[] = {
      {"LINE", "", "反馈信息|命令/层名都不得为空！"},
      {"", "OBJ", "反馈信息|命令/层名都不得为空！"},
      {"LINE", "A<B", "反馈信息|图层名称无效: \"A<B\"（不能含 < > / \\ \" : ; ? * | = ` , 或控制字符，最多 255 个字符）"},
      {"A=B", "OBJ", "反馈信息|命令名不能含“=”: \"A=B\""},
      {"LINE", "粗实线", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + "=" + c.layer);
    ClearTranscript();
    // The list is emptied first so that the table size at the end counts only the row typed here.
    std::string script = "dialog FrmAutoLayer\nclick CmdDelAll\n";
    // An empty value is tested by leaving the box as the dialog opened it, without a set step.
    if (*c.cmd) script += std::string("set TxtCmd ") + c.cmd + "\n";
    if (*c.layer) script += std::string("set TxtLayer ") + c.layer + "\n";
    script += "click CmdAdd\n";
    // A reply is scripted only where a message is expected, because an accepted row shows none.
    if (*c.message) script += "answer ok\n";
    script += "click CmdAct\n";
    ASSERT_EQ(Run("System.SetAutoLayer", script), 0);
    EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // A refused row leaves the list empty, and confirming then puts that empty table in force,
    // hence 0 rather than the rows of an earlier case.
    EXPECT_EQ(Table().size(), *c.message ? 0u : 1u);
  }
}

TEST_P(LayerTableTest, ExportsInGbkAndImportsItBack) {
  ASSERT_EQ(Run("System.SetAutoLayer",
                "dialog FrmAutoLayer\nclick CmdDelAll\nset TxtCmd LINE\nset TxtLayer 粗实线\nclick CmdAdd\n"
                "set TxtCmd ERASE\nset TxtLayer OTH\nclick CmdAdd\nclick CmdOut\nanswer ok\nclick CmdAct\n"),
            0);
  ASSERT_EQ(Messages(), (std::vector<std::string>{"导出自动分层设置|导出完毕！\r\n导出文件为：" + Export().string()}));
  // The heading comes first, and every row, the last one too, ends with CRLF.
  EXPECT_EQ(AsPythonReadsIt(Export()), "命令=层名|LINE=粗实线|ERASE=OTH|");
  // Back from the file picked: the list is the file's.
  ClearTranscript();
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdInput\nfile " + Export().string() + "\nclick CmdAct\n"), 0);
  // Exactly two rows remain, so the import replaced the list the dialog opened with instead of
  // adding to it.
  EXPECT_EQ(Table(), (std::vector<AutoLayerEntry>{{"LINE", "粗实线"}, {"ERASE", "OTH"}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_P(LayerTableTest, AnExistingExportIsReplacedOnlyAfterAYes) {
  std::ofstream(Export(), std::ios::binary) << "old";
  // Only one answer is scripted: after a No nothing is written, so no completion message follows.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdOut\nanswer no\nclick CmdAct\n"), 0);
  EXPECT_EQ(kvtest::OutputLines("cat '" + Export().string() + "'"), (std::vector<std::string>{"old"}));
  EXPECT_TRUE(Desk().AutoLayerOn) << "No is no failure";
  // The first answer allows the replacement and the second closes the completion message.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdDelAll\nset TxtCmd LINE\nset TxtLayer OBJ\n"
                                       "click CmdAdd\nclick CmdOut\nanswer yes\nanswer ok\nclick CmdAct\n"),
            0);
  EXPECT_EQ(AsPythonReadsIt(Export()), "命令=层名|LINE=OBJ|");
  // Without the user-data folder: said, nothing written, 启用 cleared.
  const fs::path folder = Export().parent_path(), aside = dir->path() / "aside";
  // A rename cannot cross file systems, so the temporary folder and the installation have to be on
  // the same one.
  fs::rename(folder, aside);
  ClearTranscript();
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdOut\nanswer ok\nclick CmdAct\n"), 0);
  // Moved back before the message checks, because a failing ASSERT there would return with the
  // installation still lacking its folder.
  fs::rename(aside, folder);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|用户数据文件夹 ", 0), 0u) << Messages()[0];
  EXPECT_FALSE(Desk().AutoLayerOn);
}

TEST_P(LayerTableTest, ImportedFilesAreReadAsTheFormatSays) {
  const std::string header = kv::os::Utf8ToGbk("命令=层名\r\n");
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<AutoLayerEntry> rows;
    int badLine;  // 0: none
    bool on;      // 启用 after the import
  };
  const Case cases[] = {
      {"plain", header + kv::os::Utf8ToGbk("LINE=中心线\r\nERASE=OTH\r\n"), {{"LINE", "中心线"}, {"ERASE", "OTH"}}, 0, true},
      {"a blank last line is only the end", header + "LINE=OBJ\r\n\r\n", {{"LINE", "OBJ"}}, 0, true},
      {"no header loses the first entry", std::string("LINE=OBJ\r\nARC=OBJ\r\n"), {{"ARC", "OBJ"}}, 0, true},
      {"nothing is trimmed", header + " LINE=O BJ\r\n", {{" LINE", "O BJ"}}, 0, true},
      {"a line without = ends the loading", header + "LINE=OBJ\r\nARC OBJ\r\nCIRCLE=OBJ\r\n", {{"LINE", "OBJ"}}, 3, false},
      {"two = make a layer name the table refuses", header + "LINE=OBJ\r\nARC=OBJ=X\r\n", {{"LINE", "OBJ"}}, 3, false},
      {"an empty line inside ends the loading", header + "LINE=OBJ\r\n\r\nARC=OBJ\r\n", {{"LINE", "OBJ"}}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranscript();
    const fs::path file = Picked("t.txt", c.bytes);
    ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdInput\nfile " + file.string() + "\n" +
                                             (c.badLine ? "answer ok\n" : "") + "click CmdAct\n"),
              0);
    EXPECT_EQ(Desk().AutoLayerOn, c.on);
    // When the import fails the feature goes off and the table in force stays as it was, so
    // comparing it with this case's rows would say nothing.
    if (c.on) {
      EXPECT_EQ(Table(), c.rows);
    }
    const auto read = desktools::ReadLayerFile(file);
    // Called directly, the reader still hands back the entries before the bad line, which the
    // dialog run cannot show.
    EXPECT_EQ(read.entries, c.rows);
    EXPECT_EQ(read.problemLine, c.badLine);
    if (c.badLine) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].find(file.string() + " 第 " + std::to_string(c.badLine) + " 行"), std::string::npos)
          << Messages()[0];
    }
  }
  EXPECT_EQ(desktools::ReadLayerFile(Picked("two.txt", header + "LINE=OBJ=X\r\n")).problem.find("图层名称无效"), 0u);
}

TEST_P(LayerTableTest, FilesThatCannotBeReadAreSaid) {
  // Not GBK, a missing pick, a cancelled pick: 启用 cleared each time, the first two said.
  const fs::path bad = Picked("bad.txt", std::string("\xFF\xFF\r\n", 4));
  // Both failures happen in one opening of the dialog, which shows that the first leaves it usable
  // for another pick.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdInput\nfile " + bad.string() + "\nanswer ok\n"
                                       "click CmdInput\nfile " + (dir->path() / "none.txt").string() + "\nanswer ok\n"
                                       "click CmdAct\n"),
            0);
  ASSERT_EQ(Messages().size(), 2u);
  for (const auto& m : Messages()) EXPECT_EQ(m.rfind("出错信息|无法读取自动分层设置文件 ", 0), 0u) << m;
  EXPECT_FALSE(Desk().AutoLayerOn);
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdInput\ncancel\nclick CmdAct\n"), 0);
  EXPECT_FALSE(Desk().AutoLayerOn);
  // The default table missing: said when the dialog opens, the list empty.
  const fs::path shipped = Root() / "KvCAD" / "Demo" / "AutoLayer.txt", kept = dir->path() / "AutoLayer.txt";
  fs::rename(shipped, kept);
  ClearTranscript();
  // The reply stands before the dialog line because the message comes up while the dialog is still
  // opening.
  ASSERT_EQ(Run("System.SetAutoLayer", "answer ok\ndialog FrmAutoLayer\nclick CmdAct\n"), 0);
  // Put back before the checks, so that a failing one does not leave the installation without its
  // default table.
  fs::rename(kept, shipped);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法读取默认的自动分层设置：", 0), 0u) << Messages()[0];
  EXPECT_FALSE(Desk().AutoLayerOn);
}

TEST_P(LayerTableTest, EditAndClearWithoutARowFail) {
  // Editing with no row chosen switches the feature off and the script gives no reply, whereas
  // clearing below brings one message that has to be answered.
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nset TxtCmd X\nset TxtLayer Y\nclick CmdEdit\nclick CmdAct\n"), 0);
  EXPECT_FALSE(Desk().AutoLayerOn);
  ClearTranscript();
  ASSERT_EQ(Run("System.SetAutoLayer", "dialog FrmAutoLayer\nclick CmdDel\nanswer ok\nclick CmdAct\n"), 0);
  EXPECT_FALSE(Desk().AutoLayerOn);
  EXPECT_EQ(Messages().size(), 1u);
}

KV_DESKTOOLS_LOCAL_ONLY(LayerTableTest);

}  // namespace
}  // namespace KvCADLib03::testing
