// Business cards: where private and public cards are stored and found, the search condition,
// showing, editing and deleting a card, and what is refused.
#include <gtest/gtest.h>

#include "office/desk/FrmAddCard.h"
#include "office/desk/FrmSeekCard.h"
#include "platform/vb/DateTime.h"
#include "tests/office/desk/DeskToolsFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace forms = kv::forms;
namespace vb = kv::vb;

// Title and text are joined by a bar, the form in which Messages() reports a box.
constexpr const char* kServerMessage = "反馈信息|输入“公用”类型的名片时，请先与系统管理员联系进行SQL Server数据库配置！";

// Cards go in through the add dialog and are looked up through the search dialog, while Names and
// Column read the tables directly, so a test can tell what was stored from what is shown.
// ServerDeployment() has to be called before the first dialog when a test needs a public book;
// without it the deployment is local.
class CardTest : public DeskToolsTest {
 protected:
  void SetUp() override {
    DeskToolsTest::SetUp();
    if (!server) return;
    // The entry date is taken from the clock, so a fixed day makes the stored 2024/05/06
    // predictable.
    vb::SetClockOverride(vb::DateSerial(2024, 5, 6));
  }
  void TearDown() override {
    // The override is global to the process; left in place it would give later tests the same day.
    vb::SetClockOverride(std::nullopt);
    DeskToolsTest::TearDown();
  }
  // Enters cards in one FrmAddCard: "set ..." lines for each, 添加 after each.
  void Add(const std::vector<std::string>& cards) {
    std::string script = "dialog FrmAddCard\n";
    // One answer follows each add, so a card must raise one box whether it is stored or refused.
    // The dialog stays open between cards and its boxes keep their contents: a value set for one
    // card carries over to the next unless that card sets it again.
    for (const auto& c : cards) script += c + "click CmdAdd\nanswer ok\n";
    ASSERT_EQ(Run("AppTool.AddCard", script + "click CmdCancel\n"), 0);
  }
  std::vector<std::string> Names(kv::db::Connection& cn) {
    // Sorting by ID makes the order of entry the expected order.
    return Column(cn, R"(SELECT "姓名" FROM "名片信息" ORDER BY "ID")");
  }
  // The cards a search lists, as "姓名|单位名称", with the condition built from `actions`.
  std::vector<std::string> Found(const std::string& command, const std::string& actions, int* count = nullptr) {
    std::vector<std::string> rows;
    // The list is read inside the step, while the dialog is still open, and before the cancel that
    // closes it. List items count from 1.
    EXPECT_EQ(RunSteps(command, {[&](forms::Form& f) {
                Act(f, actions + "\nclick CmdFind");
                auto& list = FrmSeekCard::Instance().LView;
                for (int i = 1; i <= list.ItemCount(); ++i)
                  rows.push_back(list.Item(i).SubItem(1) + "|" + list.Item(i).SubItem(2));
                if (count) *count = list.ItemCount();
                Act(f, "click CmdCancel");
              }}),
              0);
    return rows;
  }
  static std::string Term(const std::string& column, const std::string& op, const std::string& value) {
    // There is no line break at the end, so callers put one between two terms, with the option for
    // the joiner in between.
    return "choose CboNode " + column + "\nchoose CboSym " + op + "\nset TxtNode " + value + "\nclick CmdAdd";
  }
};

TEST_P(CardTest, PrivateCardsStayInTheLocalBookInEitherDeployment) {
  ServerDeployment();
  Add({"set TxtName 张三\nset TxtDWName 甲公司\nset TxtLRName 李四\n",
       "set TxtName 王五\nset TxtDWName 乙公司\nchoose CboKind 公用\nset TxtMail wang@example.com\n"});
  EXPECT_EQ(Names(Local()), (std::vector<std::string>{"张三"}));
  EXPECT_EQ(Names(Server()), (std::vector<std::string>{"王五"}));
  // The value is wrapped in percent signs for a contains search, so this becomes '%%%' and matches
  // whatever name is filled in.
  const std::string anyone = Term("姓名", "包含", "%");
  EXPECT_EQ(Found("AppTool.SeekCard_Private", anyone), (std::vector<std::string>{"张三|甲公司"}));
  EXPECT_EQ(Found("AppTool.SeekCard_Public", anyone), (std::vector<std::string>{"王五|乙公司"}));
  // The blank rule and the composed date, in the local file.
  EXPECT_EQ(Column(Local(), R"(SELECT "录入日期" || '|' || "职务" || '|' || "性别" || '|' || "类型" || '|' || "录入人" FROM "名片信息")"),
            (std::vector<std::string>{"2024/05/06| |男|私用|李四"}));
}

TEST_P(CardTest, TheLocalDeploymentHasNoPublicBook) {
  // The first card succeeds and the second is refused, without falling back to the private book:
  // Names finds one card and the messages come in that order.
  Add({"set TxtName 张三\n", "set TxtName 王五\nchoose CboKind 公用\n"});
  EXPECT_EQ(Names(Local()), (std::vector<std::string>{"张三"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"反馈信息|记录添加完成！", kServerMessage}));
  ClearTranscript();
  // The script holds one answer and no dialog steps, because the search ends at its message.
  ASSERT_EQ(Run("AppTool.SeekCard_Public", "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("反馈信息|公用名片库在网络版的共享数据库", 0), 0u) << Messages()[0];
  EXPECT_EQ(Found("AppTool.SeekCard_Private", Term("姓名", "=", "张三")), (std::vector<std::string>{"张三| "}))
      << "an empty 单位名称 is a blank";
}

TEST_P(CardTest, AddChecksTheNameAndTheMail) {
  // The first card lacks a name; the second has one, but its mail address has no @ sign.
  Add({"set TxtDWName 甲公司\n", "set TxtName 张三\nset TxtMail zhang.example.com\n"});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"反馈信息|“姓名”不能为空！", "反馈信息|“Mail”输入有误！"}));
  EXPECT_TRUE(Names(Local()).empty());
}

TEST_P(CardTest, TheConditionRunsAsTermsOverTheTablesOwnColumns) {
  ServerDeployment();
  Add({"set TxtName 张三\nset TxtDWName 甲公司\nchoose CboKind 公用\n", "set TxtName 王五\nset TxtDWName 乙公司\nchoose CboKind 公用\n",
       "set TxtName 赵六\nset TxtDWName 甲公司\nset TxtTitle 经理\nchoose CboKind 公用\n"});
  // A card entered elsewhere with a column never filled: only it is NULL.
  Server().Execute(R"(INSERT INTO "名片信息" ("姓名", "单位名称", "类型") VALUES ('孙七', '丙公司', '公用'))");
  struct Case {
    const char* name;
    std::string actions;
    std::vector<std::string> found;
  };
  // Results are sorted by code point, so 乙 (4E59) comes before 甲 (7532) whatever the order of the
  // terms. In the text comparison 王五 is greater than 王 because it is longer and 赵 has a higher
  // code, while 张 and 孙 have lower ones and drop out.
  const Case cases[] = {
      {"contains", Term("单位名称", "包含", "甲"), {"张三|甲公司", "赵六|甲公司"}},
      {"and", Term("单位名称", "=", "甲公司") + "\noption OptAnd\n" + Term("职务", "=", "经理"), {"赵六|甲公司"}},
      {"or, ordered by 单位名称 then 姓名",
       Term("姓名", "=", "王五") + "\noption OptOr\n" + Term("姓名", "=", "张三"), {"王五|乙公司", "张三|甲公司"}},
      {"not, by code point (丙 乙 甲)", "option OptNot\n" + Term("单位名称", "包含", "甲"), {"孙七|丙公司", "王五|乙公司"}},
      {"= with an empty value is NULL, not the blank of an entered card", Term("职务", "=", ""), {"孙七|丙公司"}},
      {"a value is a parameter", Term("姓名", "=", "' OR 1=1 --"), {}},
      {"compared as text", Term("姓名", ">", "王"), {"王五|乙公司", "赵六|甲公司"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found("AppTool.SeekCard_Public", c.actions), c.found);
  }
  EXPECT_EQ(Names(Server()).size(), 4u) << "nothing changed";
  // What the condition box shows, and the columns offered (not ID, not 类型).
  std::string shown;
  std::vector<std::string> columns;
  // Text and columns are copied out while the dialog is open and compared after it has closed.
  ASSERT_EQ(RunSteps("AppTool.SeekCard_Public", {[&](forms::Form& f) {
              Act(f, Term("职务", "=", "") + "\noption OptAnd\n" + Term("姓名", "包含", "张"));
              auto& dlg = FrmSeekCard::Instance();
              shown = dlg.TxtCond.Text();
              for (int i = 0; i < dlg.CboNode.ListCount(); ++i) columns.push_back(dlg.CboNode.List(i));
              Act(f, "click CmdCancel");
            }}),
            0);
  EXPECT_EQ(shown, "职务 is NULL And 姓名 like  '%张%' ");
  EXPECT_EQ(columns, (std::vector<std::string>{"录入人", "录入日期", "姓名", "性别", "职务", "职称", "单位名称", "单位地址",
                                               "单位电话", "单位邮编", "宅电", "手机", "传真", "Mail", "备注"}));
}

TEST_P(CardTest, AMalformedOrEmptyConditionIsRefusedBeforeSearching) {
  ServerDeployment();
  struct Case {
    const char* name;
    std::string actions;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "反馈信息|请先输入查询条件！"},
      {"two terms without a joiner", Term("姓名", "=", "a") + "\n" + Term("姓名", "=", "b"), "反馈信息|查询条件有误"},
      {"a joiner at the end", Term("姓名", "=", "a") + "\noption OptAnd", "反馈信息|查询条件有误"},
      {"nothing found", Term("姓名", "=", "nobody"), "反馈信息|库中不存在符合查询条件的记录"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranscript();
    // The count starts at -1 so that 0 proves the list was really read after the click and found
    // empty.
    int count = -1;
    EXPECT_TRUE(Found("AppTool.SeekCard_Public", c.actions, &count).empty());
    EXPECT_EQ(count, 0);
    ASSERT_EQ(Messages().size(), 1u);
    // Only the start of the message is compared, which leaves its ending free to change.
    EXPECT_EQ(Messages()[0].rfind(c.message, 0), 0u) << Messages()[0];
  }
}

TEST_P(CardTest, ACardIsShownEditedAndDeletedByItsID) {
  ServerDeployment();
  Add({"set TxtName 张三\nset TxtDWName 甲公司\nset TxtLRName 李四\nchoose CboKind 公用\n",
       "set TxtName 王五\nset TxtDWName 甲公司\nchoose CboKind 公用\n"});
  ClearTranscript();
  std::string shownTitle, count;
  ASSERT_EQ(RunSteps("AppTool.SeekCard_Public", {[&](forms::Form& f) {
              auto& dlg = FrmSeekCard::Instance();
              Act(f, "click CmdDEl\nclick CmdEdit");  // no card clicked yet
              // Both cards share a company, so the name decides the order: 张 (5F20) precedes 王
              // (738B), and row 2 is 王五.
              Act(f, Term("单位名称", "=", "甲公司") + "\nclick CmdFind\nrow LView 2");
              count = dlg.LblNum.Caption();
              EXPECT_EQ(dlg.TxtName.Text(), "王五");
              shownTitle = dlg.TxtTitle.Text();
              Act(f, "set TxtName \nclick CmdEdit");
              // Changing 类型 to 私用 rewrites that column but does not move the card: it is read back
              // from the server's table below.
              Act(f, "set TxtName 王五一\nset TxtTitle 总工\nset TxtKind 私用\nclick CmdEdit");
              // Deleting also clears the selection, so the second click is answered with the
              // request to pick a card and the remaining row survives.
              Act(f, "row LView 1\nclick CmdDEl\nclick CmdDEl");
              EXPECT_EQ(dlg.LView.ItemCount(), 1);
              Act(f, "click CmdCancel");
            }}),
            0);
  EXPECT_EQ(count, "共2条记录");
  EXPECT_EQ(shownTitle, " ") << "the blank stored for an empty box shows as it is stored";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"反馈信息|请先在查询结果中点选一张名片！", "反馈信息|请先在查询结果中点选一张名片！",
                                                  "反馈信息|“姓名”不能为空！", "反馈信息|记录编辑完成！", "反馈信息|删除完成",
                                                  "反馈信息|请先在查询结果中点选一张名片！"}));
  EXPECT_EQ(Column(Server(), R"(SELECT "姓名" || '|' || "职务" || '|' || "类型" || '|' || "录入人" FROM "名片信息")"),
            (std::vector<std::string>{"王五一|总工|私用|李四"}))
      << "the dialog kept its boxes for the second card; 录入人 stays as entered";
  // The form instance outlives its dialog, so the connection has to be released on closing.
  EXPECT_FALSE(FrmSeekCard::Instance().HoldsConnection());
}

TEST_P(CardTest, ABookThatCannotBeOpenedIsSaidAndTheDialogCloses) {
  ServerDeployment();
  DeskToolsKvCAD::Down = true;
  ASSERT_EQ(Run("AppTool.SeekCard_Public", "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法打开公用名片库：", 0), 0u) << Messages()[0];
  EXPECT_FALSE(FrmSeekCard::Instance().IsLoaded());
  ClearTranscript();
  // The add dialog still opens with the server down; the failure shows when the card is saved.
  Add({"set TxtName 王五\nchoose CboKind 公用\n"});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|名片没有添加：", 0), 0u) << Messages()[0];
  // The private book's file missing: said too.
  ClearTranscript();
  // The private book is found through this path setting, so a folder that does not exist makes it
  // unopenable without touching the server.
  Setting("AutoCAD路径", (dir->path() / "nowhere").string());
  ASSERT_EQ(Run("AppTool.SeekCard_Private", "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法打开私用名片库：", 0), 0u) << Messages()[0];
}

KV_DESKTOOLS_BOTH_ENGINES(CardTest);

}  // namespace
}  // namespace KvCADLib03::testing
