// The V-belt design: its rules as tables, the lookups in the seeded belt tables of both engines,
// and the wizard through both of its commands, down to the result file read back by iconv.
#include "office/desk/BeltDesign.h"
#include "office/desk/FrmPulley.h"
#include "platform/os/Gbk.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

using namespace KvCADLib03::desk;
namespace forms = kv::forms;

TEST(BeltRules, TheNearestStandardValueTakesTheUpperOneOnATie) {
  const struct {
    double below, above, target, chosen;
  } cases[] = {{180, 224, 200, 180}, {190, 210, 200, 210}, {900, 1000, 960, 1000}, {1000, 1120, 1050, 1000},
               {250, 250, 250, 250}};
  for (const auto& c : cases) EXPECT_EQ(NearestStandard(c.below, c.above, c.target), c.chosen) << c.target;
}

TEST(BeltRules, AFractionOfABeltBelowATenthIsDropped) {
  const struct {
    double zc;
    int z;
  } cases[] = {{3.05, 3}, {3.1, 4}, {3.0, 3}, {0.05, 0}, {2.85, 3}};
  for (const auto& c : cases) EXPECT_EQ(BeltCount(c.zc), c.z) << c.zc;
  EXPECT_EQ(BeltCount(1e9), std::nullopt);
}

TEST(BeltRules, TheCheckNamesSpeedWrapAngleAndBeltCount) {
  const std::string low = "带速过低，应增大小带轮直径（带速一般不得低于5m/s）\r";
  const std::string fast = "带速过高，应减小小带轮直径（普通V型带带速一般不得高于25-30m/s）\r";
  const std::string narrowFast = "带速过高，应减小小带轮直径（窄V型带带速一般不得高于35-40m/s）\r";
  const std::string wrap = "主动轮包角太小，应增大中心距或使用张紧轮（包角至少为90°，一般情况下应大于120°）\r";
  const std::string many = "V型带根数太多，应改变所选带型（V型带一般不得多于10根）\r";
  const struct {
    const char* type;
    double v, alpha;
    int z;
    std::string report;
  } cases[] = {{"SPA", 30, 150, 3, ""},          {"A", 30, 150, 3, fast},      {"SPA", 4.99, 150, 3, low},
               {"A", 4.99, 150, 3, low},         {"SPB", 35.5, 150, 3, narrowFast}, {"A", 10, 120, 3, ""},
               {"A", 10, 119.99, 3, wrap},       {"C", 10, 150, 10, ""},       {"C", 3, 100, 11, low + wrap + many}};
  for (const auto& c : cases) EXPECT_EQ(CheckReport(c.type, c.v, c.alpha, c.z), c.report) << c.type << " " << c.v;
}

TEST(BeltRules, ResultLinesPadTheirLabelsToNineteenColumns) {
  BeltDesign d;
  d.KA = 1, d.a = 519.4856, d.Pca = 4, d.alpha = 162.675, d.type = "A", d.v = 0.5, d.d1 = 100, d.i = 2.5;
  d.d2 = 250, d.z = 3, d.F0 = 150.2324, d.Ld = 1600, d.FQ = 891.112;
  const auto lines = BeltResultLines(d);
  ASSERT_EQ(lines.size(), 15u);
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string value = lines[i].substr(lines[i].find_last_of(' ') + 1);
    EXPECT_EQ(kv::os::GbkWidth(lines[i]) - kv::os::GbkWidth(value), 19u) << lines[i];
  }
  EXPECT_EQ(lines[5], "小带轮包角α为     162.68度");
  EXPECT_EQ(lines[7], "带速V为            .50m/s");
}

// ---- lookups on the seeded tables

class BeltTables : public DeskTest {
 protected:
  kv::db::Connection& cn() { return Home(); }
};

TEST_P(BeltTables, RatingsAreInterpolatedBetweenTheNeighbouringSpeeds) {
  EXPECT_EQ(RatedPower(cn(), "A", 100, 1450), 1.32) << "a tabulated speed is read as it stands";
  EXPECT_NEAR(*RatedPower(cn(), "A", 100, 1440), 1.14 + 0.18 * 240 / 250, 1e-12);
  // Past the top of the curve the neighbours, not the highest and the lowest rating.
  EXPECT_NEAR(*RatedPower(cn(), "C", 450, 1500), 16.47 + (15.57 - 16.47) * 50 / 150, 1e-12);
  EXPECT_EQ(RatedPower(cn(), "A", 100, 5000), std::nullopt);
  EXPECT_EQ(RatedPower(cn(), "A", 101, 1450), std::nullopt);
  EXPECT_EQ(PowerIncrement(cn(), "A", 2.5, 1450), 0.18);
  EXPECT_EQ(PowerIncrement(cn(), "A", 2.0, 1450), 0.18) << "a band's limit belongs to the upper band";
  EXPECT_EQ(PowerIncrement(cn(), "A", 1.99, 1450), 0.16);
  EXPECT_EQ(PowerIncrement(cn(), "A", 1.0, 1450), 0);
  EXPECT_EQ(PowerIncrement(cn(), "A", 0.9, 1450), std::nullopt);
  EXPECT_NEAR(*PowerIncrement(cn(), "A", 2.5, 1440), 0.15 + 0.03 * 240 / 250, 1e-12);
}

TEST_P(BeltTables, FactorsAndSeriesFollowTheType) {
  EXPECT_EQ(BeltServiceFactor(cn(), "H", "16", "C"), 1.8);
  EXPECT_EQ(WrapFactor(cn(), 120), 0.82);
  EXPECT_EQ(WrapFactor(cn(), 119.99), 0.80);
  EXPECT_EQ(WrapFactor(cn(), 185), 1.0);
  EXPECT_EQ(WrapFactor(cn(), 89), std::nullopt);
  EXPECT_EQ(LengthFactor(cn(), "A", 1600), 0.99);
  EXPECT_EQ(LengthFactor(cn(), "A", 1601), std::nullopt);
  EXPECT_EQ(BeltMass(cn(), "SPC"), 0.37);
  const auto around = [&](const char* type, double target, bool lengths) {
    const Around a = lengths ? DatumLengthsAround(cn(), type, target) : DatumDiametersAround(cn(), type, target);
    return std::make_pair(a.below.value_or(-1), a.above.value_or(-1));
  };
  EXPECT_EQ(around("A", 960, true), std::make_pair(900.0, 1000.0));
  EXPECT_EQ(around("A", 1050, true), std::make_pair(1000.0, 1120.0));
  EXPECT_EQ(around("A", 9000, true), std::make_pair(4000.0, -1.0)) << "numeric, not text order";
  EXPECT_EQ(around("Z", 118, false), std::make_pair(112.0, 125.0)) << "118 is an A diameter only";
  EXPECT_EQ(around("A", 2000, false), std::make_pair(800.0, -1.0));
  EXPECT_EQ(around("SPZ", 60, false), std::make_pair(-1.0, 63.0)) << "no Z diameter for SPZ";
  EXPECT_EQ(RatedDiameters(cn(), "A"), (std::vector<double>{75, 90, 100, 112, 125, 140, 160, 180}));
  EXPECT_EQ(RatedDiameters(cn(), "Z"), (std::vector<double>{50, 56, 63, 71, 80, 90}));
}

KV_DESK_BOTH_ENGINES(BeltTables);

// ---- the wizard, through both commands

class BeltWizard : public DeskTest {};

const char* const kCommands[] = {"Pulley.VPulley", "VPulley.VPulley"};

std::string Page1(const std::string& power, const std::string& speed, const std::string& ratio) {
  return "dialog FrmPulleyMain\nset TxtPower " + power + "\nset TxtSpeedD " + speed + "\nset TxtRatio " + ratio +
         "\nclick CmdDown\n";
}

TEST_P(BeltWizard, DesignsChecksAndWritesTheResultFile) {
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const auto r = Run(command, Page1("4", "1440", "2.5") +
                                    "dialog FrmPulleyImg\nchoose CboKind A\nchoose CboSmallDia 100\nset TxtZXJ 500\n"
                                    "click CmdDesign\nclick CmdDisplay\ndialog FrmPulleyDisplay\nclick CmdFX\nanswer ok\n"
                                    "click CmdFile\nfile V带.txt\nanswer ok\nclick CmdExit\n"
                                    "dialog FrmPulleyImg\nclick CmdExit\n");
    EXPECT_EQ(r.error, 0);
    const auto file = UserData() / "V带.txt";
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"[反馈信息] 设计结果符合要求",
                                                 "[输出V型带设计结果] 输出完毕！\\n输出文件为：" + file.string()}))
        << r.transcript;
    bool crlf = false;
    EXPECT_EQ(Iconv(file, &crlf),
              (std::vector<std::string>{"V型带设计结果", std::string(15, ' '), "工作情况系数Ka为   1.0",
                                        "中心距a为          519.49mm", "计算功率Pca为      4.00kw",
                                        "小带轮包角α为     162.68度", "带型号为           A",
                                        "带速V为            7.54m/s", "小带轮直径D1为     100mm",
                                        "传动比为           2.50", "大带轮直径D2为     250mm", "V型带根数为        3",
                                        "预紧力为           150.23N", "V型带基准长度为    1600mm",
                                        "轴上载荷为         891.11N"}));
    EXPECT_TRUE(crlf);
    for (const char* picture : {"FrmPulleyImg.Image1 \"普通V带选型图\"", "FrmPulleyImg.Image2 \"窄V带选型图\""})
      EXPECT_NE(r.transcript.find(std::string("picture: ") + picture), std::string::npos) << picture;
    std::filesystem::remove(file);
  }
}

TEST_P(BeltWizard, TheListsAndTheLargePulleyFollowTheTypeAndTheTypedRatio) {
  std::vector<std::string> ordinary, narrow, spb;
  std::string range, rangeAfter, rangeBack;
  bool displayBack = true;
  const auto items = [](const forms::ComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
    return out;
  };
  auto& page = FrmPulleyImg::Instance();
  const auto r = RunSteps(
      "VPulley.VPulley",
      {[](forms::Form& f) {
         for (const char* a : {"set TxtPower 1", "set TxtSpeedD 1440", "set TxtRatio 2.36", "click CmdDown"}) Act(f, a);
       },
       [&](forms::Form& f) {
         ordinary = items(page.CboSmallDia);
         range = page.TxtFW.Text();  // 50 with 2.36: 118 lies between Z's 112 and 125
         Act(f, "tab SSTab1 2");
         narrow = items(page.CboKind);
         Act(f, "choose CboKind SPB");
         spb = items(page.CboSmallDia);
         Act(f, "tab SSTab1 1");
         Act(f, "set TxtZXJ 300");
         Act(f, "click CmdDesign");  // Z 50/112: the drive's ratio is 2.24 now
         EXPECT_TRUE(page.CmdDisplay.Enabled());
         Act(f, "choose CboSmallDia 56");
         rangeAfter = page.TxtFW.Text();
         Act(f, "click CmdUp");
       },
       [](forms::Form& f) {
         Act(f, "set TxtRatio 3");
         Act(f, "click CmdDown");
       },
       [&](forms::Form& f) {
         rangeBack = page.TxtFW.Text();
         displayBack = page.CmdDisplay.Enabled();
         Act(f, "click CmdExit");
       }});
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.boxes.empty()) << r.transcript;
  EXPECT_EQ(ordinary, (std::vector<std::string>{"50", "56", "63", "71", "80", "90"}));
  EXPECT_EQ(range, "113.40-324.00") << "d2 = 112 of Z, not A's 118";
  EXPECT_EQ(narrow, (std::vector<std::string>{"SPZ", "SPA", "SPB", "SPC"}));
  EXPECT_EQ(spb, (std::vector<std::string>{"140", "160", "180", "200", "224", "250", "280", "315", "355", "400"}));
  EXPECT_EQ(rangeAfter, "131.60-376.00") << "56 x 2.36 = 132.2 takes 132, not 56 x 2.24 = 125";
  EXPECT_EQ(rangeBack, "151.20-432.00") << "56 x 3 = 168 takes 160 once the ratio changed";
  EXPECT_FALSE(displayBack) << "results of the earlier ratio";
}

TEST_P(BeltWizard, EveryLookupThatFindsNothingSaysWhich) {
  struct Case {
    const char* sql;     // prepares the tables
    std::string script;  // up to 计算 and its message
    std::vector<std::string> messages;
  };
  const std::string a100 = "dialog FrmPulleyImg\nchoose CboKind A\nchoose CboSmallDia 100\nset TxtZXJ 500\n";
  const std::string design = "click CmdDesign\nanswer ok\n";
  const std::string tooLarge = "大轮直径过大，请修正有关已知数据！", tooSmall = "大轮直径过小，请修正有关已知数据！";
  const std::vector<Case> cases = {
      // A failed large pulley says so when it is chosen, and again at 计算.
      {"", Page1("4", "1440", "10") + "dialog FrmPulleyImg\nchoose CboSmallDia 90\nanswer ok\nset TxtZXJ 500\n" + design,
       {tooLarge, tooLarge}},
      {"", Page1("4", "1440", "0.5") + "answer ok\ndialog FrmPulleyImg\nset TxtZXJ 500\n" + design, {tooSmall, tooSmall}},
      {"", Page1("4", "1440", "2.5") + "dialog FrmPulleyImg\nset TxtZXJ 0\n" + design, {"中心距输入有误，请重新输入！"}},
      {"", Page1("4", "1440", "2.5") + "dialog FrmPulleyImg\nset TxtZXJ 5000\n" + design,
       {"读取V型带基准长度时有误，请修正设计时的已知数据！"}},
      {"", Page1("4", "5000", "2.5") + a100 + design, {"读取单根V型带的额定功率时有误，请修正设计时的已知数据！"}},
      {"", Page1("4", "1440", "10") + "dialog FrmPulleyImg\nchoose CboKind A\nchoose CboSmallDia 75\nset TxtZXJ 300\n" + design,
       {"读取包角系数时有误，请修正设计时的已知数据！"}},
      {"", Page1("0.001", "1440", "2.5") + a100 + design, {"V型带根数计算为0，请修正设计时的已知数据！"}},
      // The cases that take rows away come last, each past the rows the earlier ones took.
      {R"(DELETE FROM "V型带长度系数" WHERE "型号" = 'A' AND "基准长度" = 1600)", Page1("4", "1440", "2.5") + a100 + design,
       {"读取长度系数时有误，请修正设计时的已知数据！"}},
      {R"(DELETE FROM "V型带每米重量" WHERE "型号" = 'A')",
       Page1("4", "1440", "2.5") + "dialog FrmPulleyImg\nchoose CboKind A\nchoose CboSmallDia 100\nset TxtZXJ 600\n" + design,
       {"读取V型带每米重量时有误，请修正设计时的已知数据！"}},
      {R"(DELETE FROM "V型带额定功率增量" WHERE "型号" = 'A')", Page1("4", "1440", "2.5") + a100 + design,
       {"读取单根V型带的额定功率增量时有误，请修正设计时的已知数据！"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messages.back());
    if (*c.sql) Home().Execute(c.sql);
    const auto r = Run("Pulley.VPulley", c.script + "click CmdExit\n");
    EXPECT_EQ(r.error, 0);
    std::vector<std::string> want;
    for (const auto& m : c.messages) want.push_back("[反馈信息] " + m);
    EXPECT_EQ(r.boxes, want) << r.transcript;
    EXPECT_EQ(r.transcript.find("click CmdDisplay"), std::string::npos);
  }
  Home().Execute(R"(DELETE FROM "V型带工况系数" WHERE "工作机类型" = 'H')");
  const auto r = Run("Pulley.VPulley", "dialog FrmPulleyMain\nset TxtPower x\nclick CmdDown\nanswer ok\n"
                                       "set TxtPower 4\nset TxtSpeedD 1440\nset TxtRatio 2\noption OptHeavy\n"
                                       "click CmdDown\nanswer ok\nclick CmdCancel\n");
  EXPECT_EQ(r.boxes, (std::vector<std::string>{"[反馈信息] 电机功率/输入转速/传动比的输入有误，请重新输入！",
                                               "[反馈信息] 读取V型带工况系数时有误，请修正设计时的已知数据！"}));
}

KV_DESK_BOTH_ENGINES(BeltWizard);

}  // namespace
}  // namespace KvCADLib03::testing
