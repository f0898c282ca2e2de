// Today's notices, the phone book and the vocabulary, read from the server's tables in the
// networked deployment.
#include <gtest/gtest.h>

#include "office/desk/FrmNotice.h"
#include "office/desk/FrmTel.h"
#include "platform/vb/DateTime.h"
#include "tests/office/desk/DeskToolsFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace forms = kv::forms;
namespace vb = kv::vb;

// The list's rows, cells joined by "|".
std::vector<std::string> Rows(forms::ListView& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.ItemCount(); ++i) {
    std::string row = list.Item(i).Text();
    for (int c = 1; c < list.ColumnCount(); ++c) row += "|" + list.Item(i).SubItem(c);
    out.push_back(row);
  }
  return out;
}

class LookupTest : public DeskToolsTest {
 protected:
  void SetUp() override {
    DeskToolsTest::SetUp();
    if (!server) return;
    ServerDeployment();
    vb::SetClockOverride(vb::DateSerial(2024, 5, 6));
  }
  void TearDown() override {
    vb::SetClockOverride(std::nullopt);
    DeskToolsTest::TearDown();
  }
  // What FrmNotice shows this time.
  std::string Notices() {
    std::string shown;
    EXPECT_EQ(RunSteps("AppTool.TodayKvCAD", {[&](forms::Form& f) {
                shown = FrmNotice::Instance().TxtNotice.Text();
                Act(f, "close");
              }}),
              0);
    return shown;
  }
  // The rows each typed text lists, searched one after the other in one dialog.
  template <class Form>
  std::vector<std::vector<std::string>> Searches(const std::string& command, Form& form, forms::TextBox& box,
                                                 const std::vector<std::string>& typed) {
    std::vector<std::vector<std::string>> out;
    EXPECT_EQ(RunSteps(command, {[&](forms::Form& f) {
                for (const auto& t : typed) {
                  box.SetText(t);
                  Act(f, "click CmdSearch");
                  out.push_back(Rows(form.LstViewResult));
                }
                Act(f, "close");
              }}),
              0);
    return out;
  }
};

TEST_P(LookupTest, TodaysNoticesAreOneBoxInTableOrder) {
  Server().Execute(R"(DELETE FROM "公告牌")");
  EXPECT_EQ(Notices(), "今日无公告！");
  Server().Execute(R"(INSERT INTO "公告牌" ("序", "日期", "公告") VALUES (1, '2024/05/06', '设计评审在三楼'),
                     (2, '2024/5/6', '一位数的月和日不算今天'), (3, '2024/05/06', '下午停电'), (4, '2024/05/07', '明天的'))");
  EXPECT_EQ(Notices(), "设计评审在三楼\r\n下午停电");
  EXPECT_TRUE(Messages().empty());
  // A database that cannot be reached: said (never the login), and the dialog still shows.
  DeskToolsKvCAD::Down = true;
  EXPECT_EQ(Notices(), "");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|无法读取公告牌：", 0), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("kvtest"), std::string::npos) << "never the login";
}

TEST_P(LookupTest, ThePhoneBookFindsTheTextAnywhereInNameOrNumber) {
  Server().Execute(R"(DELETE FROM "公司电话")");
  Server().Execute(R"(INSERT INTO "公司电话" ("序", "名称", "电话") VALUES (1, '设计一室', '8801'), (2, 'O''Brien', '8701'),
                     (3, '销售部', '7802'), (4, '100%服务', '8811'))");
  const std::vector<std::string> typed = {"", "80", "8_01", "O'B", "o'b", "设计", "100%", " 8801"};
  const auto found = Searches("AppTool.SearchTel", FrmTel::Instance(), FrmTel::Instance().TxtTel, typed);
  const std::vector<std::vector<std::string>> want = {
      {"销售部|7802", "O'Brien|8701", "设计一室|8801", "100%服务|8811"},  // an empty box lists all, by 电话
      {"销售部|7802", "设计一室|8801"},
      {"O'Brien|8701", "设计一室|8801"},  // "_" is any one character
      {"O'Brien|8701"},                   // a quote is a character like any other
      {"O'Brien|8701"},                   // letter case as the database compares (not at all)
      {"设计一室|8801"},
      {"100%服务|8811"},
      {},  // the text as typed, blank and all
  };
  EXPECT_EQ(found, want);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"搜索结果|抱歉，库中无此号码！"}));
  // The box getting the focus empties the list.
  EXPECT_EQ(RunSteps("AppTool.SearchTel", {[&](forms::Form& f) {
              Act(f, "click CmdSearch");
              EXPECT_EQ(FrmTel::Instance().LstViewResult.ItemCount(), 4);
              Act(f, "focus TxtTel");
              EXPECT_EQ(FrmTel::Instance().LstViewResult.ItemCount(), 0);
              Act(f, "close");
            }}),
            0);
}

TEST_P(LookupTest, TheVocabularyFindsGermanOnlyTermsUnderTheirEnglishOnes) {
  Server().Execute(R"(DELETE FROM "科技词汇")");
  Server().Execute(R"(INSERT INTO "科技词汇" ("序", "英文", "德文", "中文", "备注") VALUES
                     (1, 'spur gear', 'Stirnrad', '直齿轮', NULL), (2, 'hatch', NULL, '剖面线', '示例'),
                     (3, 'bearing', 'Lager', '轴承', '滚动轴承'))");
  const auto found = Searches("AppTool.SearchWord", FrmWord::Instance(), FrmWord::Instance().TxtWord,
                              {"stirn", "", "剖面", "Zahnrad"});
  const std::vector<std::vector<std::string>> want = {
      {"spur gear|Stirnrad|直齿轮|"},
      {"bearing|Lager|轴承|滚动轴承", "hatch||剖面线|示例", "spur gear|Stirnrad|直齿轮|"},  // by 英文, Null cells empty
      {"hatch||剖面线|示例"},
      {},
  };
  EXPECT_EQ(found, want);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"搜索结果|抱歉，库中无此词汇！"}));
  // The search failing: said, the dialog stays for the next try.
  DeskToolsKvCAD::Down = true;
  ClearTranscript();
  Searches("AppTool.SearchWord", FrmWord::Instance(), FrmWord::Instance().TxtWord, {"gear"});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("出错信息|查找失败：", 0), 0u) << Messages()[0];
}

KV_DESKTOOLS_BOTH_ENGINES(LookupTest);

}  // namespace
}  // namespace KvCADLib03::testing
