// Where a part is borrowed, on both homes: parts of codes, borrowed nodes of checked-in
// assemblies only, the list file in GBK with CR LF read back by iconv, a typed text that is no
// file name, no hits, an existing file, and a database that cannot be reached.
#include <gtest/gtest.h>

#include "office/productdata/FrmSearchJY.h"
#include "platform/os/Files.h"
#include "tests/office/productdata/ProductFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Searches for borrowed parts in a small set of assemblies and checks the hits in the list, in the
// text file or in the messages. SetUp checks in three assemblies and adds one node whose assembly
// has no check-in, so that rows which must stay out are present in the tests. Where the list is
// read between actions, Open shows the dialog as a window and Windows works it; otherwise Run
// plays the whole command.
class BorrowedTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    // A skip in the base SetUp ends just that function, so this one has to return by itself before
    // it writes to a database that may not be there.
    if (IsSkipped()) return;
    CheckIn("Q517-20100", "x",
            {{"Q738-102", "零件", "0", "1", "", "Y"}, {"Q738-115", "零件", "0", "1", "", "Y"},
             {"Q517-20101", "零件", "0", "1", "", "N"}, {"Q738-2/100", "零件", "0", "1", "", "Y"}},
            false, "张工", "2024-05-06");
    // The spaces around the code are deliberate: the list shows them as stored, while the file
    // must trim them.
    CheckIn(" Q620-300 ", "x", {{"Q738-108", "零件", "0", "1", "", "Y"}}, false, "李工", "2024-06-01");
    CheckIn("Q738-100", "x", {{"Q738-102", "零件", "0", "1", "", "N"}}, false, "王工", "2024-01-01");
    // A node whose assembly was never checked in.
    Exec(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "结点类型", "结点数量", "借用件") VALUES ('Q999-100', 'Q738-103', '零件', '1', 'Y'))");
  }
  Lines List() {
    Lines out;
    auto& list = FrmSearchJY::Instance().LstViewStatus;
    for (int i = 1; i <= list.ItemCount(); ++i)
      out.push_back(list.Item(i).Text() + "|" + list.Item(i).SubItem(1) + "|" + list.Item(i).SubItem(2) + "|" +
                    list.Item(i).SubItem(3));
    return out;
  }
  // Opens the dialog as a window so its list can be read between the lines that work it.
  void Open() {
    Attach();
    FrmSearchJY::Instance().Show(kv::forms::Modeless);
  }
};

TEST_P(BorrowedTest, APartOfACodeFindsEveryBorrowedUseOfCheckedInAssemblies) {
  Open();
  EXPECT_EQ(FrmSearchJY::Instance().LstViewStatus.ColumnCount(), 4);
  // The small q is raised to a capital and the text may match any part of a code. Q738-102 appears
  // once, for Q517-20100, because its use in Q738-100 is marked N. Q738-103 fits too but has no
  // checked-in assembly.
  Windows("dialog FrmSearchJY\nset TxtPartName q738-1\nclick CmdOK\n");
  EXPECT_EQ(FrmSearchJY::Instance().TxtPartName.Text(), "Q738-1");
  EXPECT_EQ(List(), (Lines{"Q738-102|Q517-20100|2024-05-06|张工", "Q738-108| Q620-300 |2024-06-01|李工",
                           "Q738-115|Q517-20100|2024-05-06|张工"}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fs::is_empty(UserData())) << "no file unless asked";
  Windows("mousedown TxtPartName\n");
  EXPECT_TRUE(List().empty()) << "a press in the code box empties the list";
  // The user's wildcards stay wildcards.
  Windows("set TxtPartName Q738_1%5\nclick CmdOK\n");
  // Here _ stands for the hyphen and % for the middle 1. Q738-102 and Q738-108 drop out because no
  // 5 follows.
  EXPECT_EQ(List(), (Lines{"Q738-115|Q517-20100|2024-05-06|张工"}));
  Windows("click CmdCancel\n");
}

TEST_P(BorrowedTest, TheListFileIsGbkWithCrLfAndTrimsTheAssemblyCodes) {
  ASSERT_EQ(Run("JY.SearchJY", "dialog FrmSearchJY\nset TxtPartName Q738-1\ncheck ChkOutFile 1\nclick CmdOK\nanswer ok\nclick CmdCancel\n"), 0);
  const fs::path file = UserData() / "Q738-1.txt";
  ASSERT_TRUE(fs::exists(file));
  const std::string bytes = kv::os::ReadFile(file);
  // The first LF must sit right after the first CR. A file without line ends fails as well, since
  // npos + 1 wraps round to 0 and is not npos.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CR LF line ends";
  int status = 0;
  const auto lines = kvtest::OutputLines("iconv -f GBK -t UTF-8 '" + file.string() + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines, (Lines{"Q738-1借用状况一览：", "    Q517-20100于2024-05-06借用：    Q738-102",
                          "    Q620-300于2024-06-01借用：    Q738-108", "    Q517-20100于2024-05-06借用：    Q738-115"}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("[输出借用件信息到外部文件] 输出完毕！", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("输出文件为：" + file.string()), std::string::npos);
}

TEST_P(BorrowedTest, AnEmptyCodeListsEveryBorrowedNodeIntoDotTxt) {
  ASSERT_EQ(Run("JY.SearchJY", "dialog FrmSearchJY\ncheck ChkOutFile 1\nclick CmdOK\nanswer ok\nclick CmdCancel\n"), 0);
  // With nothing typed the name is the bare extension. The bytes are searched without iconv
  // because ASCII codes read the same in GBK.
  const auto lines = kv::os::ReadFile(UserData() / ".txt");
  for (const char* code : {"Q738-102", "Q738-108", "Q738-115", "Q738-2/100"})
    EXPECT_NE(lines.find(code), std::string::npos) << code;
  EXPECT_EQ(lines.find("Q738-103"), std::string::npos) << "its assembly was never checked in";
}

TEST_P(BorrowedTest, ATypedTextThatIsNoFileNameOrFindsNothingWritesNoFile) {
  Open();
  Windows("dialog FrmSearchJY\nset TxtPartName 2/1\ncheck ChkOutFile 1\nclick CmdOK\nanswer ok\n");
  EXPECT_EQ(List(), (Lines{"Q738-2/100|Q517-20100|2024-05-06|张工"})) << "the list is still shown";
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 借用件代号“2/1”不能作为文件名（不得含有“/”“\\”或控制字符），没有输出到文件！ {[critical] ok} -> ok"}));
  transcript.Clear();
  // The window is still open with ChkOutFile ticked, so this search asks for a file too and,
  // having no hits, must not write one.
  Windows("set TxtPartName Q000\nclick CmdOK\nanswer ok\n");
  EXPECT_EQ(Messages(), (Lines{"[借用件状况] 抱歉，此借用件信息尚未入库！ {[critical] ok} -> ok"}));
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(fs::is_empty(UserData()));
  Windows("click CmdCancel\n");
}

TEST_P(BorrowedTest, AnExistingFileIsReplacedOnlyAfterYes) {
  const fs::path file = UserData() / "Q738-115.txt";
  kv::os::WriteFileAtomic(file, "mine");
  // The first click is answered no and the second yes. Two questions in the transcript show that
  // the refusal left the file in place and the dialog usable.
  ASSERT_EQ(Run("JY.SearchJY", "dialog FrmSearchJY\nset TxtPartName Q738-115\ncheck ChkOutFile 1\nclick CmdOK\nanswer no\n"
                               "click CmdOK\nanswer yes\nanswer ok\nclick CmdCancel\n"),
            0);
  EXPECT_NE(kv::os::ReadFile(file), "mine");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 文件“" + file.string() + "”已存在，是否替换？"), 2);
}

TEST_P(BorrowedTest, ADatabaseThatCannotBeReachedIsSaidUnderItsTitle) {
  if (OnServer()) {
    Setting("SQLServer服务器IP地址", "127.0.0.1,1");
  } else {
    fs::remove(dbFile);
  }
  // No answer is needed before the dialog line: this dialog opens without a database, and the
  // failure is said at the click.
  ASSERT_EQ(Run("JY.SearchJY", "dialog FrmSearchJY\nset TxtPartName Q738\nclick CmdOK\nanswer ok\nclick CmdCancel\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("[连接出错] ", 0), 0u) << Messages()[0];
}

KV_PRODUCT_ENGINES(BorrowedTest);

}  // namespace
}  // namespace KvCADLib03::testing
