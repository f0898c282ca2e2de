// The inking-rate solver: reading the equation file, the echo, Gauss–Jordan with its row swap,
// and the dialog, which writes the result whole or not at all.
#include "office/desk/FrmInk.h"
#include "office/desk/InkSystem.h"
#include "tests/office/desk/DeskFixture.h"

namespace KvCADLib03::testing {
namespace {

using namespace KvCADLib03::desk;

// Checks a linear-equation reader, its echo and its solver by direct calls, then the dialog that
// joins them. File() puts a title, the count and a heading before the equations, and Read() turns
// those lines into a LinearSystem. Where a test checks both outputs, it takes EchoLines before
// Solve and SolutionLines after Solve has returned 0. A nonzero return is the column at which
// elimination stopped. The dialog tests play a script through Run and compare the message boxes
// and the target file.
std::vector<std::string> File(const std::string& n, const std::vector<std::string>& equations) {
  std::vector<std::string> lines{"着墨率模型", n, "方程"};
  lines.insert(lines.end(), equations.begin(), equations.end());
  return lines;
}

// A read failure is recorded without ending the test, and an empty system is returned, so the
// caller's later checks still run and std::get is reached only when the variant holds a system.
LinearSystem Read(const std::vector<std::string>& lines) {
  auto r = ReadLinearSystem(lines);
  if (auto* f = std::get_if<InkReadFailure>(&r)) ADD_FAILURE() << f->equation << "/" << f->column << " " << f->description;
  return std::holds_alternative<LinearSystem>(r) ? std::get<LinearSystem>(r) : LinearSystem();
}

TEST(InkRules, TheShortFormKeepsFiveDecimalsAndABlankForTheSign) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{2.5, " 2.5"}, {3, " 3"}, {-1.25, "-1.25"}, {0.5, " 0.5"}, {-0.5, "-0.5"},
               {1.234567, " 1.23457"}, {0, " 0"}, {12, " 12"}, {-3.5, "-3.5"}};
  for (const auto& c : cases) EXPECT_EQ(ShortForm(c.v), c.text) << c.v;
}

TEST(InkRules, TheTwoByTwoSystemEchoesAsWrittenAndSolves) {
  auto s = Read(File(" 2 ", {"2x1\t+x2\t=5", "x1\t-x2\t=1"}));
  // A coefficient of 1 is left out together with its sign blank, so the second line starts with
  // "x(1)" while the first starts with " 2x(1)". The right-hand side is "=" followed by the short
  // form, whose blank gives "= 5".
  EXPECT_EQ(EchoLines(s), (std::vector<std::string>{" 2x(1)\t+x(2)\t= 5", "x(1)\t-x(2)\t= 1"}));
  ASSERT_EQ(Solve(s), 0);
  EXPECT_EQ(SolutionLines(s), (std::vector<std::string>{"x(1)=2.0", "x(2)=1.0"}));
}

TEST(InkRules, TermsTakeTheirCoefficientsAsTheFileWritesThem) {
  // 2.5x1 - 0.75x3 + 4x2 = 12, a repeated variable replaced, indices 0 and n + 1 ignored, a
  // piece without x ignored.
  auto s = Read(File("3", {"2.5x1\t-0.75x3\t+4x2\tnote\tx0\tx4\t=12", "- 2 x1\t+x2\t7x2\t=-3.5", "x3\t=  0.5"}));
  EXPECT_EQ(s.At(1, 1), 2.5);
  EXPECT_EQ(s.At(1, 2), 4);
  EXPECT_EQ(s.At(1, 3), -0.75);
  // Column n + 1 = 4 holds the right-hand side. The piece x4 names that same index, and the value
  // must still be the 12 after the equals sign.
  EXPECT_EQ(s.At(1, 4), 12);
  EXPECT_EQ(s.At(2, 1), -2);
  // The later 7x2 replaces the 1 from +x2; adding them would give 8.
  EXPECT_EQ(s.At(2, 2), 7);
  EXPECT_EQ(s.At(3, 3), 1);
  // Terms are echoed by variable index, not in file order: 4x2 is written after -0.75x3 but comes
  // out before it. Zero coefficients are dropped, and a minus sign takes the place of the blank in
  // "=-3.5".
  EXPECT_EQ(EchoLines(s), (std::vector<std::string>{" 2.5x(1)\t+4x(2)\t-0.75x(3)\t= 12", "-2x(1)\t+7x(2)\t=-3.5",
                                                    "x(3)\t= 0.5"}));
}

TEST(InkRules, AZeroPivotSwapsRowsAndAColumnOfZerosStops) {
  auto swapped = Read(File("2", {"3x2\t=6", "2x1\t+x2\t=8"}));
  // Row 1 has 0 for x1, so the rows must change places first. Then 3x2 = 6 gives x2 = 2, and 2x1 +
  // 2 = 8 gives x1 = 3.
  ASSERT_EQ(Solve(swapped), 0);
  EXPECT_EQ(SolutionLines(swapped), (std::vector<std::string>{"x(1)=3.0", "x(2)=2.0"}));
  auto singular = Read(File("2", {"x1\t+x2\t=1", "2x1\t+2x2\t=2"}));
  // Row 2 is twice row 1, so clearing column 1 leaves it all zeros, and Solve returns 2, the
  // column without a pivot.
  EXPECT_EQ(Solve(singular), 2);
  auto noTabs = Read(File("2", {"x1 +x2 =1", "x1\t-x2\t=0"}));
  EXPECT_EQ(noTabs.At(1, 3), 1) << "the whole line is the right-hand side after its =";
  EXPECT_EQ(Solve(noTabs), 2) << "after the swap, the second row has nothing left";
  auto empty = Read(File("0", {}));
  // With no equations there is no column to stop at, so an empty system counts as solved.
  EXPECT_EQ(Solve(empty), 0);
  EXPECT_TRUE(SolutionLines(empty).empty());
  auto huge = Read(File("1", {"1e-300x1\t=1e300"}));
  // 1e300 divided by 1e-300 would be 1e600, beyond the range of a double (about 1.8e308), and this
  // must throw rather than yield an infinite result.
  EXPECT_THROW(Solve(huge), kv::vb::Error);
}

TEST(InkRules, AReadFailureSaysWhichEquationAndColumn) {
  const struct {
    std::vector<std::string> lines;
    int equation, column;
  } cases[] = {
      {{"t", "2"}, 0, 0},
      {File("x", {}), 0, 0},
      {File("-1", {}), 0, 0},
      {File("1001", {}), 0, 0},
      {File("2", {"x1\t=1"}), 2, 0},
      {File("2", {"x1\t=1", "x1\tax2\t=2"}), 2, 2},
      {File("2", {"x1\t2x4\t=1"}), 1, 4},
      {File("2", {"x1\t2xa\t=1"}), 1, 1},
      {File("2", {"x1\tx2\t=b"}), 1, 2},
      {File("2", {"x1\tx2\t"}), 1, 2},
  };
  // Failures before any equation report 0 and 0. Within an equation the column follows the last
  // variable index that could be read: 2x4 gives 4, 2xa leaves the 1 from x1, and =b leaves the 2
  // from x2.
  for (const auto& c : cases) {
    const auto r = ReadLinearSystem(c.lines);
    ASSERT_TRUE(std::holds_alternative<InkReadFailure>(r)) << c.lines[1];
    const auto& f = std::get<InkReadFailure>(r);
    EXPECT_EQ(f.equation, c.equation) << c.lines.back();
    EXPECT_EQ(f.column, c.column) << c.lines.back();
    EXPECT_FALSE(f.description.empty());
  }
  // The limit of 1000 is itself allowed, and "=0" without any variable is a readable equation;
  // whether the system can be solved is not the reader's concern.
  EXPECT_TRUE(std::holds_alternative<LinearSystem>(ReadLinearSystem(File("1000", std::vector<std::string>(1000, "=0")))));
}

// ---- the dialog

class InkDialog : public DeskTest {};

TEST_P(InkDialog, SolvesAFileAndWritesTheEchoAndTheResults) {
  const auto source = WriteGbk("方程.txt", File("2", {"2x1\t+x2\t=5", "x1\t-x2\t=1"}));
  // The source is an absolute path, accepted because it comes through the file dialog; the same
  // kind of path typed into the box is refused in the next test.
  const auto r = Run("Ink.Ink", "dialog FrmInk\nmousedown TxtSur\nfile " + source.string() +
                                    "\nmousedown TxtDes\nfile 结果.txt\nclick CmdAct\nanswer ok\nclick CmdExit\n");
  EXPECT_EQ(r.boxes, std::vector<std::string>{"[反馈信息] 求解完毕"}) << r.transcript;
  EXPECT_NE(r.transcript.find("Text (*.txt)|*.txt|Dat (*.dat)|*.dat"), std::string::npos);
  bool crlf = false;
  EXPECT_EQ(Iconv(UserData() / "结果.txt", &crlf),
            (std::vector<std::string>{"最初系数矩阵如下：", " 2x(1)\t+x(2)\t= 5", "x(1)\t-x(2)\t= 1", "",
                                      "最终结果矩阵如下：", "x(1)=2.0", "x(2)=1.0"}));
  EXPECT_TRUE(crlf);
  WriteGbk("零.txt", File("0", {}));
  const auto zero = Run("Ink.Ink", "dialog FrmInk\nset TxtSur 零.txt\nset TxtDes 零结果.txt\nclick CmdAct\nanswer ok\nclose\n");
  EXPECT_EQ(zero.boxes, std::vector<std::string>{"[反馈信息] 求解完毕"});
  // The headings and the blank line between them are written even when there are no equations to
  // list.
  EXPECT_EQ(Iconv(UserData() / "零结果.txt"), (std::vector<std::string>{"最初系数矩阵如下：", "", "最终结果矩阵如下："}));
}

TEST_P(InkDialog, ReadFailuresSingularSystemsAndBadNamesWriteNothing) {
  WriteGbk("大.txt", File("1001", {}));
  WriteGbk("奇异.txt", File("2", {"x1\t+x2\t=1", "2x1\t+2x2\t=2"}));
  WriteGbk("缺.txt", File("3", {"x1\t=1"}));
  // The target exists beforehand, so a run that emptied or replaced it would show in the final
  // comparison, not only one that created it.
  const auto target = WriteGbk("结果.txt", {"旧的结果"});
  const auto run = [&](const std::string& source) {
    return Run("Ink.Ink", "dialog FrmInk\nset TxtSur " + source + "\nset TxtDes 结果.txt\nclick CmdAct\nanswer ok\nclick CmdExit\n");
  };
  const struct {
    const char* source;
    const char* box;
  } cases[] = {
      {"大.txt", "[出错信息] 读取输入数据文件时，程序运行出错\\n错误为：第0行第0列方程个数1001超过上限1000"},
      {"缺.txt", "[出错信息] 读取输入数据文件时，程序运行出错\\n错误为：第2行第0列文件中缺少第2个方程"},
      {"奇异.txt", "[反馈信息] 方程组无唯一解：消元到第2列时，该列本行及以下各行的系数均为0，未写出目标文件！"},
      {"/tmp/方程.txt", "[反馈信息] “/tmp/方程.txt”不是文件名：请用文件对话框选择文件，或只输入用户数据文件夹中的文件名！"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.source);
    // The expected texts hold a backslash and an n where the message breaks its line, because that
    // is how the box appears in the transcript.
    EXPECT_EQ(r.boxes, std::vector<std::string>{c.box}) << r.transcript;
  }
  const auto missing = run("没有.txt");
  ASSERT_EQ(missing.boxes.size(), 1u);
  EXPECT_EQ(missing.boxes[0].rfind("[出错信息] 读取输入数据文件时，程序运行出错\\n错误为：第0行第0列", 0), 0u);
  EXPECT_EQ(Iconv(target), std::vector<std::string>{"旧的结果"});
  // The singular source would bring its own message if it were solved; the single box shows that
  // the empty target name is caught first.
  const auto empty = Run("Ink.Ink", "dialog FrmInk\nset TxtSur 奇异.txt\nclick CmdAct\nanswer ok\nclick CmdExit\n");
  EXPECT_EQ(empty.boxes, std::vector<std::string>{"[反馈信息] 输入/输出文件名不可为空！"});
}

KV_DESK_LOCAL_ONLY(InkDialog);

}  // namespace
}  // namespace KvCADLib03::testing
