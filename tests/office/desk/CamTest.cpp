// The cam data conversion: the formulas, a round trip of points on the axes and between them,
// and the dialog with its file boxes, blank lines, unreadable lines and the replace question.
#include <cmath>
#include <fstream>

#include "office/desk/CamData.h"
#include "office/desk/FrmCamDataConvert.h"
#include "platform/vb/Conversions.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

using namespace KvCADLib03::desk;

// Angles are degrees counter-clockwise from the positive x axis, kept from 0 up to 360, so (3,-3)
// gives 315 rather than -45. The negative zeros matter because atan2(-0.0, -0.0) is minus pi,
// while the origin must still answer 0.
TEST(CamRules, PointsOnTheAxesAndAtTheOriginConvertBothWays) {
  const struct {
    double x, y, angle, radius;
  } cases[] = {{-5, 0, 180, 5}, {3, -3, 315, std::sqrt(18.0)}, {0, 7, 90, 7}, {-0.0, -2, 270, 2},
               {0, 0, 0, 0},    {-0.0, -0.0, 0, 0},            {4, 0, 0, 4}, {-1, -1, 225, std::sqrt(2.0)}};
  for (const auto& c : cases) {
    const auto [angle, radius] = CartesianToPolar(c.x, c.y);
    // Comparing the printed forms sets the tolerance to four decimals, so a last-bit difference in
    // the square root or the angle does not fail the test.
    EXPECT_EQ(CamNumber(angle), CamNumber(c.angle)) << c.x << "," << c.y;
    EXPECT_EQ(CamNumber(radius), CamNumber(c.radius)) << c.x << "," << c.y;
  }
  const auto [x, y] = PolarToCartesian(90, 10);
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 1e-6);
  EXPECT_EQ(CamNumber(x) + "," + CamNumber(y), "0.0000,10.0000");
  EXPECT_EQ(CamNumber(-0.0), "0.0000");
  EXPECT_EQ(CamNumber(-1.23456), "-1.2346");
  // Rounding to four decimals would print 360.0000, outside the range of angles, so the text folds
  // back to zero.
  EXPECT_EQ(CamNumber(359.99999), "0.0000") << "a whole turn";
}

TEST(CamRules, EveryOutputIsAgainAValidInputToFourDecimals) {
  // The heading is replaced, spaces around the commas are accepted, the empty last line is skipped
  // and the points are renumbered from 0, so input 6 comes out as 5.
  const std::vector<std::string> polar = {"编号 极角 极径", "1, 0, 10", "2,90,10", "3 , 180 , 10", "4,270,10",
                                          "5,315,12.5", "6,37.5,0", ""};
  const auto cartesian = ConvertCamPoints(polar, CamDirection::PolarToCartesian);
  ASSERT_EQ(cartesian.badLine, 0) << cartesian.problem;
  EXPECT_EQ(cartesian.lines, (std::vector<std::string>{"编号   x坐标   y坐标", "0,10.0000,0.0000", "1,0.0000,10.0000",
                                                       "2,-10.0000,0.0000", "3,-0.0000,-10.0000",
                                                       "4,8.8388,-8.8388", "5,0.0000,0.0000"}));
  // Point 3 now reads -0.0000,-10.0000 and must still give 270. Point 4 has lost digits: 8.8388 x
  // sqrt(2) is 12.49995, just enough to print 12.5000. Point 5 cannot recover its 37.5 degrees,
  // since radius 0 holds no direction.
  const auto back = ConvertCamPoints(cartesian.lines, CamDirection::CartesianToPolar);
  ASSERT_EQ(back.badLine, 0) << back.problem;
  EXPECT_EQ(back.lines, (std::vector<std::string>{"编号   极角   极径", "0,0.0000,10.0000", "1,90.0000,10.0000",
                                                  "2,180.0000,10.0000", "3,270.0000,10.0000",
                                                  "4,315.0000,12.5000", "5,0.0000,0.0000"}));
}

TEST(CamRules, AnUnreadableLineStopsTheConversionAndSaysWhere) {
  // The bad line counts from 1 and includes the heading and blank lines, so the third case reports
  // 4 for what is its first point. 0 means success, even for an empty source.
  const struct {
    std::vector<std::string> source;
    int bad;
  } cases[] = {{{"h", "1,2,3", "2,3"}, 3},       {{"h", "1,2,x"}, 2},  {{"h", "", "  ", "1,2,3,4"}, 4},
               {{"h", "1,,3"}, 2},               {{"h"}, 0},           {{}, 0}};
  for (const auto& c : cases) {
    const auto r = ConvertCamPoints(c.source, CamDirection::CartesianToPolar);
    EXPECT_EQ(r.badLine, c.bad);
    // A failure hands back no lines, not the points read before it; a source without points still
    // yields the heading.
    if (c.bad) EXPECT_TRUE(r.lines.empty());
    else EXPECT_EQ(r.lines.size(), 1u);
  }
}

// ---- the dialog

class CamDialog : public DeskTest {};

TEST_P(CamDialog, ConvertsFilesChosenInTheDialogOrTypedByName) {
  const auto source = WriteGbk("凸轮.txt", {"编号   极角   极径", "1,90,10", "2,180,10", ""});
  // The second half reads the file the first half has just written, so their order matters.
  // Between them both boxes of a pair are filled by file dialog and by typed name.
  const auto r = Run("CamDataConvert.CamDataConvert",
                     "dialog FrmCamDataConvert\nmousedown TxtSurS2D\nfile " + source.string() +
                         "\nset TxtDesS2D 直角.txt\nclick CmdActS2D\nanswer ok\n"
                         "tab SSTab1 2\nset TxtSurD2S 直角.txt\nmousedown TxtDesD2S\nfile 极坐标.txt\n"
                         "click CmdActD2S\nanswer ok\nclick CmdExitD2S\n");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.boxes, (std::vector<std::string>(2, "[反馈信息] 数据转换完毕！"))) << r.transcript;
  bool crlf = false;
  EXPECT_EQ(Iconv(UserData() / "直角.txt", &crlf),
            (std::vector<std::string>{"编号   x坐标   y坐标", "0,0.0000,10.0000", "1,-10.0000,0.0000"}));
  EXPECT_TRUE(crlf);
  EXPECT_EQ(Iconv(UserData() / "极坐标.txt"),
            (std::vector<std::string>{"编号   极角   极径", "0,90.0000,10.0000", "1,180.0000,10.0000"}));
}

TEST_P(CamDialog, BadNamesAndUnreadableLinesWriteNothing) {
  WriteGbk("坏.txt", {"编号", "1,0,10", "2;90;10", "3,180,10"});
  const auto target = WriteGbk("旧.txt", {"旧的"});
  const auto r = Run("CamDataConvert.CamDataConvert",
                     "dialog FrmCamDataConvert\nclick CmdActS2D\nanswer ok\n"
                     "set TxtSurS2D 坏.txt\nset TxtDesS2D ../旧.txt\nclick CmdActS2D\nanswer ok\n"
                     "set TxtDesS2D 旧.txt\nclick CmdActS2D\nanswer ok\n"
                     "set TxtSurS2D 没有.txt\nclick CmdActS2D\nanswer ok\n"
                     "tab SSTab1 2\nclick CmdActD2S\nanswer ok\nclose\n");
  EXPECT_EQ(r.error, 0);
  ASSERT_EQ(r.boxes.size(), 5u) << r.transcript;
  EXPECT_EQ(r.boxes[0], "[反馈信息] 文件名有误！");
  EXPECT_EQ(r.boxes[1], "[反馈信息] “../旧.txt”不是文件名：请用文件对话框选择文件，或只输入用户数据文件夹中的文件名！");
  EXPECT_EQ(r.boxes[2], "[反馈信息] 源文件第3行无法读取（应为以逗号分隔的编号和两个数值），未写出目标文件！");
  EXPECT_EQ(r.boxes[3].rfind("[出错信息] ", 0), 0u) << r.boxes[3];
  EXPECT_NE(r.boxes[3].find("没有.txt"), std::string::npos) << r.boxes[3];
  EXPECT_EQ(r.boxes[4], "[KvCADLib03] 文件名有误！");
  EXPECT_NE(r.transcript.find("msgbox: [KvCADLib03] 文件名有误！ {ok}"), std::string::npos) << "no icon";
  EXPECT_EQ(Iconv(target), std::vector<std::string>{"旧的"});
  // A conversion that stops must not leave a temporary file beside the user's data either.
  for (const auto& e : std::filesystem::directory_iterator(UserData()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_P(CamDialog, AnExistingTargetIsReplacedOnlyAfterAQuestion) {
  WriteGbk("点.txt", {"编号", "1,3,-3"});
  const auto target = WriteGbk("极.txt", {"旧的"});
  const std::string convert = "dialog FrmCamDataConvert\ntab SSTab1 2\nset TxtSurD2S 点.txt\nset TxtDesD2S 极.txt\n";
  // Answering no leaves the dialog open, so the script still has to leave it by its exit button.
  auto r = Run("CamDataConvert.CamDataConvert", convert + "click CmdActD2S\nanswer no\nclick CmdExitD2S\n");
  EXPECT_EQ(Iconv(target), std::vector<std::string>{"旧的"});
  r = Run("CamDataConvert.CamDataConvert", convert + "click CmdActD2S\nanswer yes\nanswer ok\nclick CmdExitD2S\n");
  EXPECT_EQ(Iconv(target), (std::vector<std::string>{"编号   极角   极径", "0,315.0000,4.2426"}));
  // The replace question is a box too and comes first, hence the look at the last one.
  EXPECT_EQ(r.boxes.back(), "[反馈信息] 数据转换完毕！");
}

KV_DESK_LOCAL_ONLY(CamDialog);

}  // namespace
}  // namespace KvCADLib03::testing
