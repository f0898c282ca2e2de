// The roller-chain design: the rules of each page as tables, then the wizard as a person works
// it on the seeded tables of both engines, down to the result file read back by iconv.
#include <cmath>
#include <fstream>

#include "office/Lib03.h"
#include "office/desk/ChainDesign.h"
#include "office/desk/FrmChain.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Gbk.h"
#include "platform/vb/Conversions.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

using namespace KvCADLib03::desk;
namespace forms = kv::forms;
namespace vb = kv::vb;

TEST(ChainRules, LinkCountDropsOnlyAFractionOfAHundredthAndStaysOdd) {
  const struct {
    double X;
    int Lp;
  } cases[] = {{120.005, 120}, {120.02, 121}, {119.0, 119}, {0.5, 1}};
  for (const auto& c : cases) EXPECT_EQ(LinkCount(c.X), c.Lp) << c.X;
  // The limit is 32767; a larger count comes back empty, so callers must test the result before
  // using it.
  EXPECT_EQ(LinkCount(40000), std::nullopt) << "no 16-bit link count";
  // With 40 pitches and 21 and 52.5 teeth the sum is 80 + 36.75 + (31.5 / 2 pi) squared / 40 =
  // 117.378. The large wheel enters unrounded, and LinkCount then makes 118 of it.
  EXPECT_NEAR(LinkCountX(40, 2.5, 21), 117.37835, 1e-5);
}

// 19 teeth and 100 links are the reference point where both factors are 1 on either side, which
// leaves the row factor alone to divide the power. The result is rounded to two decimals.
TEST(ChainRules, NineteenTeethAndAHundredLinksNeedThePowerOverTheRowFactor) {
  for (bool right : {false, true}) {
    const auto f = Factors(19, 100, right);
    EXPECT_EQ(f.Kz, 1);
    EXPECT_EQ(f.KL, 1);
    for (int m = 1; m <= 6; ++m) EXPECT_EQ(RequiredPower(17, f, *RowFactor(m)), std::round(17 / *RowFactor(m) * 100) / 100);
  }
  // Row factors exist for 1 to 6 rows; outside that the result is empty, so dereferencing it
  // unchecked is valid just inside the loop above.
  EXPECT_EQ(RowFactor(0), std::nullopt);
  EXPECT_EQ(RowFactor(7), std::nullopt);
  // The two sides: the tooth factor of the plate limit or of the roller limit.
  EXPECT_NEAR(Factors(21, 118, false).Kz, 1.114148, 1e-6);
  // On the right side the tooth factor is the ratio to 19 raised to 1.5, about 1.162, against
  // 1.114 on the left for the same 21 teeth.
  EXPECT_NEAR(Factors(21, 118, true).Kz, std::pow(21 / 19.0, 1.5), 1e-12);
  EXPECT_NEAR(Factors(21, 118, true).KL, std::sqrt(1.18), 1e-12);
}

TEST(ChainRules, CentreDistanceShortenedThenRaisedToTheNextMillimetre) {
  EXPECT_EQ(CentreDistance(100, 1, 19, 12.7), 513);  // 0.997 x 162 x 12.7/4 = 512.8
  // 118 links less the mean of 21 and 52.5 teeth leave 81.25, and the root is 80.003. Their sum
  // times 19.05/4 times 0.997 is 765.66, raised to 766. Using 53 teeth for the large wheel would
  // give 764.
  EXPECT_EQ(CentreDistance(118, 2.5, 21, 19.05), 766);
  // The 75-tooth wheel leaves 10 under the square, so the root would be of 100 - 506.6: the chain
  // is too short for these wheels and there is no distance to return.
  EXPECT_EQ(CentreDistance(60, 3, 25, 12.7), std::nullopt) << "negative root";
  EXPECT_EQ(ChainLength(118, 19.05), 2.25);
  // Length, speed and load are rounded to two decimals: 960 x 19.05 x 21 / 60000 is 6.4008 and
  // becomes 6.4. A very slow shaft can therefore come out at exactly 0, as on the next line, which
  // callers must catch before dividing by the speed.
  EXPECT_EQ(ChainSpeed(960, 19.05, 21), 6.4);
  EXPECT_EQ(ChainSpeed(0.1, 12.7, 17), 0);
  EXPECT_EQ(ShaftLoad(1.15, 10, 2), 5750);
  EXPECT_EQ(ShaftLoad(1.05, 7.5, 6.4), 1230.47);
}

// A limit belongs to the range above it, so 3 m/s already asks for 21 teeth and 8 m/s for 25.
// Below 0.6 m/s the answer is 0.
TEST(ChainRules, AdvisableTeethByChainSpeedTakeTheStricterAtTheLimits) {
  const struct {
    double v;
    int teeth;
  } cases[] = {{0.59, 0}, {0.6, 17}, {0.61, 17}, {2.99, 17}, {3, 21}, {3.5, 21},
               {7.99, 21}, {8, 25}, {24.99, 25}, {25, 35}, {30, 35}};
  for (const auto& c : cases) EXPECT_EQ(AdvisableTeeth(c.v), c.teeth) << c.v;
}

TEST(ChainRules, StaticCheckHoldsAtASafetyFactorOfExactlyFour) {
  // These inputs keep the forces exact in binary, so the sum is exactly 3500 and the factor can be
  // compared with 4 without a tolerance.
  ChainDesign d;
  d.P0 = 3;
  d.v = 2;
  d.a = 800;
  d.m = 1;
  d.KA = 1;
  // Fe 1500, Fc 0.5 x 4 = 2, Ff 499.5 x 0.5 x 800/100 = 1998: S = 14000/3500.
  const double S = SafetyFactor(d, 14000, 0.5, 499.5, 0);
  EXPECT_EQ(S, 4);
  EXPECT_EQ(StaticCheckVerdict(S).text, "安全系数为: 4，强度足够！");
  EXPECT_TRUE(StaticCheckVerdict(S).sufficient);
  EXPECT_FALSE(StaticCheckVerdict(3.999).sufficient);
  EXPECT_EQ(StaticCheckVerdict(3.5).text, "安全系数为: 3.5，强度不够，请修正设计时的已知数据！");
  // The inclination adds its sine to Kf.
  EXPECT_NEAR(SafetyFactor(d, 14000, 0.5, 499.5, 30), 14000 / (3500 + 0.5 * 0.5 * 800 / 100), 1e-6);
  // The sag is given as a percentage of the centre distance with three decimals: 20 of 800 is 2.5
  // percent.
  EXPECT_EQ(SagRatio(20, 800), "2.500");
}

TEST(ChainRules, ResultLinesPadTheirLabelsToNineteenColumnsAndFollowTheirPictures) {
  ChainDesign d;
  d.KA = 1.3, d.a = 766, d.P0 = 4.93, d.Lp = 118, d.chain = "12A", d.v = 0.59, d.z1 = 21, d.i = 2.5, d.m = 2;
  d.p = 19.05, d.L = 2.25, d.FQ = 1230.47;
  const auto lines = ChainResultLines(d);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "滚子链设计结果");
  EXPECT_EQ(lines[1], std::string(15, ' '));
  // The first two lines are the title and a blank line and carry no value. Width is counted in GBK
  // columns, two for a Chinese character: 中心距a为 takes 9, so 10 spaces follow it.
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string value = lines[i].substr(lines[i].find_last_of(' ') + 1);
    EXPECT_EQ(kv::os::GbkWidth(lines[i]) - kv::os::GbkWidth(value), 19u) << lines[i];
  }
  EXPECT_EQ(lines[2], "工作情况系数Ka为   1.3");
  EXPECT_EQ(lines[3], "中心距a为          766.00mm");
  // A speed below 1 prints without its leading zero, unlike the 1.3 above, which is not padded to
  // two decimals.
  EXPECT_EQ(lines[7], "链速V为            .59m/s");
  EXPECT_EQ(lines[8], "小链径齿数为       21");
  // 21 x 2.5 is 52.5 teeth, shown as 53, although the distance is calculated from 52.5.
  EXPECT_EQ(lines[10], "大链轮齿数为       53");
  EXPECT_EQ(lines[11], "链排数为           2");
}

// ---- the wizard

class ChainWizard : public DeskTest {};

const std::string kPage1 =
    "dialog FrmChainInit\noption OptDDQL\noption OptZ\nset TxtPower 7.5\nset TxtRatio 2.5\n"
    "choose CboFS 垂直\nclick CmdDown\n";
// 40 is the first guess of the centre distance in pitches; with page 1's ratio of 2.5 and 21 teeth
// it leads to the 118 links expected in the result file.
const std::string kPage2 = "dialog FrmChainCond\nchoose CboSmallNum 21\nchoose CboN 2\nset TxtN 40\nclick CmdDown\n";

TEST_P(ChainWizard, DesignsChecksAndWritesTheResultFile) {
  // At 960 r/min a 12A chain runs at 6.40 m/s, where 21 teeth are advisable, so the check reports
  // that the design meets the requirements. The load of 1230.47 N is ShaftLoad(1.05, 7.5, 6.4).
  const auto r = Run("Chain.Chain", kPage1 + kPage2 +
                                        "dialog FrmChainImg\nset TxtSpeed 960\nchoose CboKind 12A\nclick CmdDown\n"
                                        "click CmdDisplay\ndialog FrmChainDisplay\nclick CmdFX\nanswer ok\n"
                                        "click CmdFile\nfile 链传动.txt\nanswer ok\nclick CmdExit\n"
                                        "dialog FrmChainImg\nclick CmdCancel\n");
  EXPECT_EQ(r.error, 0);
  const auto file = UserData() / "链传动.txt";
  // The transcript keeps a box on one line, so its line break appears as a backslash and an n.
  EXPECT_EQ(r.boxes, (std::vector<std::string>{"[反馈信息] 设计结果符合要求",
                                               "[输出滚子链设计结果] 输出完毕！\\n输出文件为：" + file.string()}))
      << r.transcript;
  bool crlf = false;
  const auto lines = Iconv(file, &crlf);
  EXPECT_TRUE(crlf);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "滚子链设计结果", std::string(15, ' '), "工作情况系数Ka为   1.3",
                       "中心距a为          766.00mm", "传递功率P0为       4.93kw", "链节数Lp为         118",
                       "链号为             12A", "链速V为            6.40m/s", "小链径齿数为       21",
                       "传动比为           2.50", "大链轮齿数为       53", "链排数为           2",
                       "链条节距p为        19.05mm", "链长为             2.25m", "轴上载荷为         1230.47N"}));
  EXPECT_NE(r.transcript.find("picture: FrmChainImg.Image1 \"滚子链额定功率曲线\""), std::string::npos);
}

TEST_P(ChainWizard, PagesBackAndForthKeepWhatWasTypedAndHideOutOfDateResults) {
  // Starting from true means the later check can pass only if the step really read a disabled
  // button.
  bool displayAfterBack = true;
  std::string shownPower, keptPower, kept;
  // The steps are consumed in the order in which pages appear, so going back to page 2 needs a
  // further step for it and another for page 3.
  const auto page3 = [&](forms::Form& f) {
    Act(f, "set TxtSpeed 960");
    Act(f, "choose CboKind 12A");
    Act(f, "click CmdDown");
    EXPECT_TRUE(FrmChainImg::Instance().CmdDisplay.Enabled());
    Act(f, "click CmdUp");
  };
  const auto r = RunSteps(
      "Chain.Chain",
      {[](forms::Form& f) {
         for (const char* a : {"set TxtPower 7.5", "set TxtRatio 2.5", "click CmdDown"}) Act(f, a);
       },
       [](forms::Form& f) {
         for (const char* a : {"choose CboSmallNum 21", "set TxtN 40", "click CmdDown"}) Act(f, a);
       },
       page3,
       [&](forms::Form& f) {  // page 2 again, with what was typed
         kept = FrmChainCond::Instance().TxtN.Text();
         Act(f, "choose CboSmallNum 25");
         Act(f, "click CmdDown");
       },
       [&](forms::Form& f) {
         displayAfterBack = FrmChainImg::Instance().CmdDisplay.Enabled();
         // Read before the recalculation below: the required power already follows the 25 teeth on
         // entering the page, while the display button stays disabled until the design is
         // calculated again.
         shownPower = FrmChainImg::Instance().TxtPca.Text();
         keptPower = FrmChainImg::Instance().TxtSpeed.Text();
         Act(f, "click CmdDown");
         Act(f, "click CmdDisplay");
       },
       [](forms::Form& f) {
         EXPECT_EQ(FrmChainDisplay::Instance().TxtSNum.Text(), "25");
         // The expected distance is worked out from the shared record's link count, which by now
         // belongs to the 25-tooth design.
         EXPECT_EQ(FrmChainDisplay::Instance().TxtZXJ.Text(), vb::CStr(*CentreDistance(ChainRecord().Lp, 2.5, 25, 19.05)));
         Act(f, "click CmdExit");
       }});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(kept, "40");
  EXPECT_FALSE(displayAfterBack) << "results of 21 teeth beside 25";
  EXPECT_EQ(keptPower, "960");
  EXPECT_EQ(shownPower, vb::CStr(ChainRecord().P0));
  EXPECT_NE(shownPower, "4.93");
  EXPECT_TRUE(r.boxes.empty()) << r.transcript;
}

TEST_P(ChainWizard, EveryStepThatCannotGoOnSaysWhyAndStays) {
  // Removing the rows makes two lookups fail on otherwise valid input: the working factor for one
  // drive type and the data of chain 40A.
  Home().Execute(R"(DELETE FROM "滚子链工况系数" WHERE "动力类型" = 'LRJX')");
  Home().Execute(R"(DELETE FROM "滚子链规格" WHERE "链号" = '40A')");
  // A refused step leaves its page open, so the script corrects one box and clicks again. Speed 0
  // is refused as input, while 0.1 is accepted but gives a chain speed that rounds to 0.00. Chain
  // 08A is found, but has no bore for 38 teeth.
  const auto r = Run("Chain.Chain",
                     "dialog FrmChainInit\nset TxtPower abc\nset TxtRatio 2\nclick CmdDown\nanswer ok\n"
                     "set TxtPower 0\nclick CmdDown\nanswer ok\n"
                     "set TxtPower 5\noption OptLRJX\nclick CmdDown\nanswer ok\n"
                     "option OptLRYD\nclick CmdDown\n"
                     "dialog FrmChainCond\nset TxtN x\nclick CmdDown\nanswer ok\n"
                     "set TxtN 40\nchoose CboSmallNum 38\nclick CmdDown\n"
                     "dialog FrmChainImg\nset TxtSpeed 0\nclick CmdDown\nanswer ok\n"
                     "set TxtSpeed 0.1\nclick CmdDown\nanswer ok\n"
                     "set TxtSpeed 700\nchoose CboKind 40A\nclick CmdDown\nanswer ok\n"
                     "choose CboKind 08A\nclick CmdDown\nanswer ok\n"
                     "click CmdCancel\n");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{
                         "[反馈信息] 电机功率/传动比输入有误，请重新输入！",
                         "[反馈信息] 电机功率/传动比输入有误，请重新输入！",
                         "[反馈信息] 读取滚子链工况系数时有误，请修正设计时的已知数据！",
                         "[反馈信息] 初定中心距有误！",
                         "[反馈信息] 小轮转速输入有误，请重新输入！",
                         "[反馈信息] 链速计算为0.00m/s，请修正小轮转速！",
                         "[反馈信息] 读取滚子链规格时有误，请修正设计时的已知数据！",
                         "[反馈信息] 读取滚子链轮毂孔最大许用直径时有误，请修正设计时的已知数据！"}))
      << r.transcript;
  EXPECT_NE(r.transcript.find("action: FrmChainImg: click CmdCancel"), std::string::npos)
      << "显示结果 stayed disabled, the page open";
}

TEST_P(ChainWizard, SlowChainsOfferTheStaticCheck) {
  // 08A, 17 teeth at 139 r/min: 0.50 m/s.
  const auto r = Run("Chain.Chain",
                     "dialog FrmChainInit\nset TxtPower 0.5\nset TxtRatio 2\nclick CmdDown\n"
                     "dialog FrmChainCond\nset TxtN 40\nclick CmdDown\n"
                     "dialog FrmChainImg\nset TxtSpeed 139\nclick CmdDown\nclick CmdDisplay\n"
                     "dialog FrmChainDisplay\nclick CmdFX\nanswer cancel\nclick CmdFX\nanswer ok\n"
                     "dialog FrmChainLowSpeed\nclick CmdFX\nanswer ok\n"
                     "set TxtF 20\nset TxtAlfa 30\nset TxtKf 6\nclick CmdFX\nanswer ok\nclick CmdExit\n"
                     "dialog FrmChainDisplay\nclick CmdExit\ndialog FrmChainImg\nclick CmdCancel\n");
  EXPECT_EQ(r.error, 0);
  const auto& d = ChainRecord();
  // The run must stop here if the speed differs, since the factor below is calculated from this
  // record.
  ASSERT_EQ(d.v, 0.5);
  const double S = SafetyFactor(d, 13900, 0.6, 6, 30);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{"[信息反馈] 链速较低，是否进行静力强度校核？",
                                               "[信息反馈] 链速较低，是否进行静力强度校核？",
                                               "[反馈信息] 下垂度F/水平倾斜角/系数Kf都不能为孔！",
                                               "[反馈信息] " + StaticCheckVerdict(S).text}))
      << r.transcript;
  EXPECT_GT(S, 4);
}

TEST_P(ChainWizard, AResultFileIsReplacedOnlyAfterAQuestion) {
  const auto file = WriteGbk("链.txt", {"旧的结果"});
  const std::string run = kPage1 + kPage2 +
                          "dialog FrmChainImg\nset TxtSpeed 960\nchoose CboKind 12A\nclick CmdDown\n"
                          "click CmdDisplay\ndialog FrmChainDisplay\n";
  // Cancelling the file dialog returns to the results without a message, so the button can be
  // clicked again; only then does the existing file raise the question.
  auto r = Run("Chain.Chain", run + "click CmdFile\ncancel\nclick CmdFile\nfile " + file.string() +
                                  "\nanswer no\nclick CmdExit\ndialog FrmChainImg\nclick CmdCancel\n");
  EXPECT_EQ(Iconv(file), std::vector<std::string>{"旧的结果"});
  r = Run("Chain.Chain", run + "click CmdFile\nfile " + file.string() +
                             "\nanswer yes\nanswer ok\nclick CmdExit\ndialog FrmChainImg\nclick CmdCancel\n");
  EXPECT_EQ(Iconv(file).size(), 15u) << r.transcript;
}

TEST_P(ChainWizard, AServerThatCannotBeReachedIsSaidAndNothingShows) {
  DeskKvCAD::Down = true;
  // The one answer is for the error box. The search for "dialog:" then shows that no page was
  // opened before the connection was tried.
  const auto r = Run("Chain.Chain", "answer ok\n");
  EXPECT_EQ(r.boxes, std::vector<std::string>{"[出错信息] 无法连接数据库服务器 127.0.0.1:1（连接被拒绝）"});
  EXPECT_EQ(r.transcript.find("dialog:"), std::string::npos);
}

TEST_P(ChainWizard, TheCloseBoxEndsTheRun) {
  const auto r = Run("Chain.Chain", "dialog FrmChainInit\nset TxtPower 5\nset TxtRatio 2\nclick CmdDown\n"
                                    "dialog FrmChainCond\nclose\n");
  EXPECT_EQ(r.error, 0);
  // Page 1 is no longer in front when page 2 is closed, yet it must be unloaded too, or its state
  // would carry into the next run.
  for (forms::Form* f : {static_cast<forms::Form*>(&FrmChainInit::Instance()),
                         static_cast<forms::Form*>(&FrmChainCond::Instance())})
    EXPECT_FALSE(f->IsLoaded()) << f->Name();
}

KV_DESK_BOTH_ENGINES(ChainWizard);

}  // namespace
}  // namespace KvCADLib03::testing
