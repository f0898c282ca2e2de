// Product archive cards on both homes: a new card with its capitals, dates and fixed rights
// texts, the code checked when its box is left and again at 增加, the dates' two message
// titles, a found card's editable and fixed items, and failures that are said.
#include <gtest/gtest.h>

#include "office/productdata/FrmSeekArchives.h"
#include "platform/os/Clock.h"
#include "platform/vb/DateTime.h"
#include "tests/office/productdata/ProductFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Files and edits product archive cards through scripted dialogs, then checks the message boxes
// and reads the stored rows back with SQL. A test usually seeds rows with Exec, runs a command
// with a script made by Card, and compares Messages() and Rows(). This query fetches whole cards
// in code order, so the expected lines do not depend on the order of insertion. The dates in the
// results rest on a fixed clock that SetUp installs and TearDown removes.
constexpr const char* kCard =
    R"(SELECT "代号", "名称", "立项时间", "预计完成时间", "实际完成时间", "设计主管SID", "工艺主管SID", "电气主管SID", "主要性能指标", "主要技术特点", "备注", "入库帐号", "读", "写", "删", "改", "入库时间" FROM "产品档案库" ORDER BY "代号")";

class ArchiveTest : public ProductTest {
 protected:
  void SetUp() override {
    // The clock is fixed at 6 May 2024 before the base class sets up, and released after the base
    // has torn down, so nothing in between sees the real date. Expected texts with 2024/05/06 rely
    // on this.
    clock_ = std::make_unique<kv::os::FixedClock>(kv::vb::DateSerial(2024, 5, 6));
    ProductTest::SetUp();
  }
  void TearDown() override {
    ProductTest::TearDown();
    clock_.reset();
  }
  // The dialog's boxes, each "set NAME TEXT", for a card with every required item.
  static std::string Card(const std::string& code, const std::string& sj = "") {
    // The script has no dialog line and no click, so the caller adds both. TxtLXDate is left out
    // and keeps the dialog's own date. Lines appended after these can overwrite an item, since the
    // later set wins.
    return "set TxtCode " + code + "\nset TxtName 减速器\nset TxtYJDate 2024/12/31\nset TxtSJDate " + sj +
           "\nset TxtDesign 张三\nset TxtProcess 李四\nset TxtElec 王五\n";
  }
  void RefuseWrites() {
    // A SQLite trigger fires for one kind of event, hence one for INSERT and one for UPDATE. On
    // the server one trigger covers both, but its function must exist first. Both raise the same
    // text, which the test looks for.
    if (!OnServer()) {
      for (const char* when : {"INSERT", "UPDATE"})
        Exec(std::string("CREATE TRIGGER \"refuse_") + when + "\" BEFORE " + when +
             R"( ON "产品档案库" BEGIN SELECT RAISE(ABORT, 'writes refused'); END)");
      return;
    }
    Exec("CREATE FUNCTION refuse_writes() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'writes refused'; END $$");
    Exec(R"(CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON "产品档案库" FOR EACH ROW EXECUTE FUNCTION refuse_writes())");
  }

 private:
  std::unique_ptr<kv::os::FixedClock> clock_;
};

TEST_P(ArchiveTest, ACardIsFiledInCapitalsWithTodaysDatesAndTheFixedRights) {
  // Key 13 breaks the line and key 56 types the digit 8, which gives the CR LF and the 8 in the
  // stored text. An untouched completion date is stored as null, an untouched remark as empty
  // text. The group in the rights is named after the capitalised code, Q517.
  ASSERT_EQ(Run("Product.AddArchives",
                "dialog FrmAddArchives\n" + Card("q517") +
                    "set TxtZB 功率5kW\nkey TxtZB 13\nkey TxtZB 56\nset TxtTD 两级减速\n"
                    "click CmdInLib\nanswer ok\nclick CmdInLib\nanswer ok\nclick CmdCancel\n"),
            0);
  EXPECT_EQ(Rows(kCard), (Lines{"Q517|减速器|2024/05/06|2024/12/31|<null>|张三|李四|王五|功率5kW\r\n8|两级减速||Admin|"
                                "/Users(G)/|/Q517(G)/Admins(G)/|/Q517(G)/Admins(G)/|/Q517(G)/Admins(G)/|2024/05/06"}));
  // The second click found the card it had filed: no second card.
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 产品档案信息已顺利入库 {ok} -> ok",
                               "[反馈信息] 该产品档案信息已在<2024/05/06>入库，操作被中断！ {[critical] ok} -> ok"}));
}

TEST_P(ArchiveTest, LeavingTheCodeOfAFiledCardSaysWhenItWasFiledAndEmptiesCodeAndName) {
  // The old date differs from the fixed clock, so the message proves that it was read from the
  // row. The code is typed as q517 and must still match Q517.
  Exec(R"(INSERT INTO "产品档案库" ("代号", "名称", "入库时间") VALUES ('Q517', '旧减速器', '2001/02/03'))");
  ASSERT_EQ(Run("Product.AddArchives",
                "dialog FrmAddArchives\nset TxtName 新\nset TxtCode q517\nfocus TxtName\nanswer ok\nclick CmdCancel\n"),
            0);
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 该产品档案信息已在<2001/02/03>入库，操作被中断！ {[critical] ok} -> ok"}));
  EXPECT_EQ(Count("action", "FrmAddArchives: focus TxtName"), 1);
  EXPECT_EQ(Rows(R"(SELECT "名称" FROM "产品档案库")"), (Lines{"旧减速器"}));
}

TEST_P(ArchiveTest, EachCheckOfTheEntryIsSaidUnderItsOwnTitleAndFilesNothing) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"set TxtCode Q1\nset TxtName 名\nset TxtYJDate 2024/12/31\nset TxtDesign 甲\nset TxtProcess 乙\n",
       "[反馈信息] 产品代号/名称/主任设计/主任工艺/主任电气都不得为空！"},
      {"set TxtLXDate 2024/13/01\n", "[反馈信息] 立项时间/预计完成时间输入有误（正确格式为 yyyy/mm/dd）！"},
      {"set TxtYJDate \n", "[反馈信息] 立项时间/预计完成时间输入有误（正确格式为 yyyy/mm/dd）！"},
      {"set TxtSJDate 明天\n", "[信息反馈] 实际完成时间输入有误（正确格式为 yyyy/mm/dd）！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    transcript.Clear();
    // The first case brings its own items and lacks just TxtElec. The others start from a complete
    // card and then spoil one date, so no other check can be the one that refuses.
    const std::string fill = std::string(c.script).rfind("set TxtCode", 0) == 0 ? "" : Card("Q2");
    ASSERT_EQ(Run("Product.AddArchives",
                  "dialog FrmAddArchives\n" + fill + c.script + "click CmdInLib\nanswer ok\nclick CmdCancel\n"),
              0);
    EXPECT_EQ(Messages(), (Lines{std::string(c.message) + " {[critical] ok} -> ok"}));
  }
  EXPECT_TRUE(Rows(kCard).empty());
  // An accepted date is stored as typed: 2025/1/15 is not padded to two-digit months.
  ASSERT_EQ(Run("Product.AddArchives", "dialog FrmAddArchives\n" + Card("Q3", "2025/1/15") + "click CmdInLib\nanswer ok\nclick CmdCancel\n"), 0);
  EXPECT_EQ(Rows(R"(SELECT "实际完成时间" FROM "产品档案库")"), (Lines{"2025/1/15"}));
}

TEST_P(ArchiveTest, AFoundCardShowsItsFixedItemsAndWritesBackTheOthers) {
  // The completion date of Q600 is there to be kept: the script empties its box, yet 2023/01/01
  // stays. Other boxes do write back an empty text, as TxtProcess does when it replaces 李四 on
  // Q517.
  Exec(R"(INSERT INTO "产品档案库" ("代号", "名称", "立项时间", "预计完成时间", "实际完成时间", "设计主管SID", "入库时间") VALUES ('Q600', '泵', '2020/01/01', '2021/01/01', '2023/01/01', '甲', '2020/01/02'))");
  Exec(R"(INSERT INTO "产品档案库" ("代号", "名称", "立项时间", "预计完成时间", "设计主管SID", "工艺主管SID", "入库时间") VALUES ('Q517', '减速器', '2024/05/06', '2024/12/31', '张三', '李四', '2024/05/06'))");
  // No card is chosen at first, so the opening lines work on Q517, the first in code order. The
  // bad date stops the first store.
  ASSERT_EQ(Run("Product.SeekArchives",
                "dialog FrmSeekArchives\nset TxtSJDate 下月\nclick CmdInLib\nanswer ok\n"
                "set TxtSJDate 2025/01/15\nset TxtDesign 赵六\nset TxtProcess \nset TxtMemo 改型\nclick CmdInLib\nanswer ok\n"
                "choose CboCode Q600\nset TxtSJDate \nset TxtElec 丙\nclick CmdInLib\nanswer ok\nchoose CboCode Q517\n"
                "close\n"),
            0);
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 实际完成时间输入有误！ {[critical] ok} -> ok", "[信息反馈] 产品档案已编辑入库！ {ok} -> ok",
                               "[信息反馈] 产品档案已编辑入库！ {ok} -> ok"}));
  EXPECT_EQ(Rows(R"(SELECT "代号", "名称", "立项时间", "预计完成时间", "实际完成时间", "设计主管SID", "工艺主管SID", "电气主管SID", "备注", "入库时间" FROM "产品档案库" ORDER BY "代号")"),
            (Lines{"Q517|减速器|2024/05/06|2024/12/31|2025/01/15|赵六|||改型|2024/05/06",
                   "Q600|泵|2020/01/01|2021/01/01|2023/01/01|甲||丙||2020/01/02"}));
}

TEST_P(ArchiveTest, TheFirstCardShowsAtOnceWithItsFixedItemsLocked) {
  // Q600 is inserted first, so finding Q517 on show proves the order by code.
  Exec(R"(INSERT INTO "产品档案库" ("代号", "名称", "立项时间", "预计完成时间") VALUES ('Q600', '泵', '2020/01/01', '2021/01/01'))");
  Exec(R"(INSERT INTO "产品档案库" ("代号", "名称", "立项时间", "预计完成时间") VALUES ('Q517', '减速器', '2024/05/06', '2024/12/31'))");
  Attach();
  auto& dlg = FrmSeekArchives::Instance();
  dlg.Show(kv::forms::Modeless);
  EXPECT_EQ(dlg.CboCode.Text(), "Q517");
  EXPECT_EQ(dlg.Card.TxtName.Text(), "减速器");
  EXPECT_EQ(dlg.Card.TxtYJDate.Text(), "2024/12/31");
  for (const kv::forms::TextBox* box : {&dlg.Card.TxtName, &dlg.Card.TxtLXDate, &dlg.Card.TxtYJDate}) EXPECT_FALSE(box->Enabled()) << box->Name();
  for (const kv::forms::TextBox* box : {&dlg.Card.TxtSJDate, &dlg.Card.TxtDesign, &dlg.Card.TxtMemo}) EXPECT_TRUE(box->Enabled()) << box->Name();
  Windows("dialog FrmSeekArchives\nclick CmdCancel\n");
}

TEST_P(ArchiveTest, AnEmptyArchiveShowsNothingAndUpdatesNothing) {
  ASSERT_EQ(Run("Product.SeekArchives", "dialog FrmSeekArchives\nset TxtDesign 甲\nclick CmdInLib\nanswer ok\nclick CmdCancel\n"), 0);
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 请先选择要更新的产品档案！ {[critical] ok} -> ok"}));
  EXPECT_TRUE(Rows(kCard).empty());
}

TEST_P(ArchiveTest, AConnectionOrAStoreThatFailsIsSaid) {
  RefuseWrites();
  ASSERT_EQ(Run("Product.AddArchives", "dialog FrmAddArchives\n" + Card("Q4") + "click CmdInLib\nanswer ok\nclick CmdCancel\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("[出错信息] 产品档案信息未能入库：", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("writes refused"), std::string::npos);
  if (OnServer()) {
    Setting("SQLServer服务器IP地址", "127.0.0.1,1");
  } else {
    // A missing file has to count as a failed connection. Were it silently created anew, as SQLite
    // can do, no message would come.
    fs::remove(dbFile);
  }
  transcript.Clear();
  // The first answer stands before the dialog line because the connection is reported as the
  // command starts. The dialog opens all the same, and the click to file then brings the second
  // message.
  ASSERT_EQ(Run("Product.AddArchives", "answer ok\ndialog FrmAddArchives\n" + Card("Q4") + "click CmdInLib\nanswer ok\nclick CmdCancel\n"), 0);
  ASSERT_EQ(Messages().size(), 2u) << Shown();
  EXPECT_EQ(Messages()[0].rfind("[出错信息] 无法连接数据库，产品档案不能入库：", 0), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[1], "[出错信息] 没有数据库连接，产品档案信息未能入库！ {[critical] ok} -> ok");
}

KV_PRODUCT_ENGINES(ArchiveTest);

}  // namespace
}  // namespace KvCADLib03::testing
