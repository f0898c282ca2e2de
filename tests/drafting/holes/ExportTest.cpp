// The hole-list and coordinate files, read back as GBK bytes and compared line by line, and
// the typed file name, the overwrite question and failures that leave no file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "tests/drafting/holes/HoleFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The count must not be negative, because the cast would turn it into a huge length and the string
// constructor would throw.
std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

class ExportTest : public HoleTest {
 protected:
  // Sorting is needed because a directory iterator gives no fixed order. Nothing is filtered, so a
  // leftover temporary file would show up in the comparisons.
  Strings Files() const {
    Strings names;
    for (const auto& f : fs::directory_iterator(UserData())) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A jig drawing with its table, zero point (10, 20).
  void JigWithTable() {
    // Measured from the zero point, this centre lies at 22.5 - 10 = 12.5 and 20.25 - 20 = .25, the
    // values expected in the files below.
    AddGYMarks({AddCircle(22.5, 20.25, 5)});
    Run("HoleGY.WriteHoleBom", "point 10,20\npoint 300,300\npoint 300,200\n");
  }
};

TEST_F(ExportTest, TheHoleListPadsByGbkBytes) {
  // The larger number is added first, so the expected order of 3 before 12 shows sorting by value;
  // as text, 12 would come first.
  AddDesignMarks("12", "1", {AddCircle(0, 0, 5)}, "Q738-102", "销轴");
  AddDesignMarks("3", "2", {AddCircle(20, 0, 5)}, "GB97", "垫圈");
  AddDesignMarks("3", "1.5", {AddCircle(40, 0, 5)});
  Run("HoleDesign.EditHole", "pick " + Ref(*Refs("ZnHole")[0]) +
                                 "\ndialog FrmAddHoleDesign\nset TxtMemo 配作\nclick CmdMore\n");
  const auto out = Run("HoleDesign.WriteHoleTxt", "string 孔表\nanswer ok\n");
  const std::string path = (UserData() / "孔表.txt").string();
  // The doubled backslash expects a backslash and an n in the logged message, not a real line
  // break.
  EXPECT_EQ(Boxes(out), Strings{"[输出孔信息到外部文本文件] 输出完毕！\\n输出文件为：" + path});
  // A Chinese character counts as two bytes. Number and code are filled up to 7 and 16 bytes, and
  // the remark stands right-aligned in 15: 配作 takes 4 bytes after 11 blanks, a blank remark 1
  // after 14.
  EXPECT_EQ(GbkLines("孔表.txt"),
            (Strings{"孔号    装配件代号            装配件名称            数量             备注",
                     // two marks of 3: one line, quantities summed as decimals
                     "3      GB97            垫圈                          3.5 " + Sp(14) + " ",
                     "12     Q738-102        销轴                          1   " + Sp(11) + "配作"}));
  // GBK bytes and CR LF line ends.
  const std::string bytes = Bytes("孔表.txt");
  EXPECT_EQ(bytes.substr(0, 4), "\xBF\xD7\xBA\xC5");  // 孔号
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\xC5\xE4\xD7\xF7\r\n");  // 配作
}

TEST_F(ExportTest, TheCoordinateFilePadsByCharacters) {
  const std::pair<double, double> centres[] = {{1234.5, 0.25}, {-12, 3}};
  AddDesignMarks("2", "", {AddCircle(centres[1].first, centres[1].second, 5)});
  AddDesignMarks("1", "", {AddCircle(centres[0].first, centres[0].second, 5)});
  AddDesignMarks("2", "", {AddCircle(50, 60, 3.25)});
  Run("HoleDesign.WriteHoleXY", "string xy\nanswer ok\n");
  // Number and X are filled up to 15 characters, Y is not filled, and the diameter stands
  // right-aligned in 15, so 6.50 follows 11 blanks and 10.00 follows 10. Marks with equal numbers
  // keep their drawing order, and values below one lose the leading zero.
  EXPECT_EQ(GbkLines("xy.txt"), (Strings{"孔号          X坐标            Y坐标            直径",
                                         "1" + Sp(14) + "1234.500" + Sp(7) + ".250" + Sp(10) + "10.00",
                                         "2" + Sp(14) + "-12.000" + Sp(8) + "3.000" + Sp(10) + "10.00",
                                         "2" + Sp(14) + "50.000" + Sp(9) + "60.000" + Sp(11) + "6.50"}));
}

TEST_F(ExportTest, TheJigCoordinateLine) {
  // Serial 3, hole number A1, 12.5 right of and 0.25 above the zero point, %%C10H7, J17.
  AddGYMarks({AddCircle(0, 0, 5), AddCircle(5, 5, 5)});
  AddGYMarks({AddCircle(22.5, 20.25, 5)}, "", "J17");
  Run("HoleGY.WriteHoleBom", "point 10,20\npoint 300,300\npoint 300,200\n");
  Run("HoleGY.EditHole", "pick " + Ref(*Refs("ZnHole")[2]) + "\ndialog FrmAddHoleGY\nset TxtHoleNo A1\nclick CmdMore\n");
  // A lower-case code stays as typed, and an empty remark is one blank after 15.
  Run("HoleGY.EditHole", "pick " + Ref(*Refs("ZnHole")[0]) + "\ndialog FrmAddHoleGY\nset TxtDia %%c8\nset TxtSort  \nclick CmdMore\n");
  const auto out = Run("HoleGY.WriteHoleXY", "string jig\nanswer ok\n");
  EXPECT_EQ(Boxes(out).back(), "[输出标注孔坐标信息] 输出完毕！\\n输出文件为：" + (UserData() / "jig.txt").string());
  const Strings lines = GbkLines("jig.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "序号        孔号          X坐标            Y坐标            直径及公差          钻套规格");
  // The centre at 0,0 lies left of and below the zero point, which gives -10 and -20.
  EXPECT_EQ(lines[1], "1" + Sp(14) + " " + Sp(14) + "-10.000" + Sp(8) + "-20.000" + Sp(11) + "%%c8" + Sp(15) + " ");
  // The sign φ, which replaces the upper-case code, counts as one character: φ10H7 is 5 long and
  // follows 10 blanks.
  EXPECT_EQ(lines[3], "3" + Sp(14) + "A1" + Sp(13) + "12.500" + Sp(9) + ".250" + Sp(10) + "φ10H7" + Sp(12) + "J17");
}

TEST_F(ExportTest, AProcessDrawingHeadsItsRemarks) {
  AddGYMarks({AddCircle(10, 20, 5)}, "", "倒角", "P");
  Run("HoleGY.WriteHoleBom", "point 0,0\npoint 300,300\npoint 300,200\n");
  Run("HoleGY.WriteHoleXY", "string p\nanswer ok\n");
  // With the zero point at 0,0 the coordinates equal the centre. The last heading names remarks
  // instead of bushes, and 倒角 counts as two characters after 13 blanks, unlike in the byte-counted
  // hole list.
  EXPECT_EQ(GbkLines("p.txt"), (Strings{"序号        孔号          X坐标            Y坐标            直径及公差          备注",
                                        "1" + Sp(14) + " " + Sp(14) + "10.000" + Sp(9) + "20.000" + Sp(10) + "φ10H7" +
                                            Sp(13) + "倒角"}));
}

TEST_F(ExportTest, EveryCircleSortedByDiameter) {
  JigWithTable();
  // These circles carry no marks; the command lists them as well, relative to the table's zero
  // point.
  AddCircle(30, 40, 4);
  AddCircle(-90, 20, 2.5);
  AddCircle(10, 20, 4);
  ms().AddArc({0, 0, 0}, 1, 0, 1);  // arcs are not listed
  Run("HoleGY.WriteAllHoleXY", "string all\nanswer ok\n");
  // Diameters are compared as numbers, since as text 10.00 would come before 5.00. The two circles
  // of 8.00 stay in drawing order. X with its letter fills 11 characters, and the bracketed
  // diameter is right-aligned in 9.
  EXPECT_EQ(GbkLines("all.txt"), (Strings{"X坐标     Y坐标     直径", "X-100.000" + Sp(2) + "Y.000" + Sp(3) + "(5.00)",
                                          "X20.000" + Sp(4) + "Y20.000" + Sp(3) + "(8.00)",
                                          "X.000" + Sp(6) + "Y.000" + Sp(3) + "(8.00)",
                                          "X12.500" + Sp(4) + "Y.250" + Sp(2) + "(10.00)"}));
}

TEST_F(ExportTest, OverlongFieldsAreWrittenUnpadded) {
  // The code has 18 bytes for a column of 16, so the name follows it without a gap and nothing is
  // cut off.
  AddDesignMarks("1", "1", {AddCircle(0, 0, 5)}, "Q738-1020304050607", "一个名称很长很长的装配件零件名称");
  Run("HoleDesign.WriteHoleTxt", "string long\nanswer ok\n");
  EXPECT_EQ(GbkLines("long.txt")[1],
            "1      Q738-1020304050607一个名称很长很长的装配件零件名称1   " + Sp(14) + " ");
  JigWithTable();
  Run("HoleGY.EditHole", "pick " + Ref(*Refs("ZnHole").back()) +
                             "\ndialog FrmAddHoleGY\nset TxtHoleNo ABCDEFGHIJKLMNOPQ\nset TxtSort J17,%%c10-钻套很长很长的规格\nclick CmdMore\n");
  Run("HoleGY.WriteHoleXY", "string gylong\nanswer ok\n");
  // The hole number has 17 characters for a column of 15, and the long bush text likewise follows
  // the diameter directly.
  EXPECT_EQ(GbkLines("gylong.txt")[1], "1" + Sp(14) + "ABCDEFGHIJKLMNOPQ" + "12.500" + Sp(9) + ".250" + Sp(10) +
                                           "φ10H7" + "J17,%%c10-钻套很长很长的规格");
}

TEST_F(ExportTest, OnlyABareFileNameIsWritten) {
  AddDesignMarks("1", "1", {AddCircle(0, 0, 5)});
  // A plain enter stands for the empty name. The others try a parent folder, a subfolder, a
  // leading dot and a backslash.
  for (const char* typed : {"string ../escape", "string a/b", "string .hidden", "enter", "string a\\b"}) {
    SCOPED_TRACE(typed);
    const auto out = Run("HoleDesign.WriteHoleTxt", std::string(typed) + "\nanswer ok\n");
    EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 输出文件名有误！只能是一个文件名：不能为空，不能以“.”开头，不能含有“/”、“\\”或控制字符。"});
    EXPECT_EQ(Files(), Strings{});
  }
  // The folder listing cannot see a file written one level up, so that place is looked at
  // separately.
  EXPECT_FALSE(fs::exists(UserData().parent_path() / "escape.txt"));
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyOnYes) {
  AddDesignMarks("1", "1", {AddCircle(0, 0, 5)});
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the command looks for it.
  std::ofstream(UserData() / "old.txt") << "keep me";
  const std::string question = "[反馈信息] 文件“" + (UserData() / "old.txt").string() + "”已存在，是否覆盖？";
  auto out = Run("HoleDesign.WriteHoleXY", "string old\nanswer no\n");
  EXPECT_EQ(Boxes(out), Strings{question});
  EXPECT_EQ(Bytes("old.txt"), "keep me");
  out = Run("HoleDesign.WriteHoleXY", "string old\nanswer yes\nanswer ok\n");
  EXPECT_EQ(Boxes(out).front(), question);
  // The header and the line of the single mark have replaced the old content.
  EXPECT_EQ(GbkLines("old.txt").size(), 2u);
}

TEST_F(ExportTest, AFailedWriteLeavesNoFile) {
  // A character GBK cannot hold: nothing is written, the reason is said.
  AddDesignMarks("1", "1", {AddCircle(0, 0, 5)}, "A", "名称😀");
  auto out = Run("HoleDesign.WriteHoleTxt", "string bad\nanswer ok\n");
  ASSERT_EQ(Boxes(out).size(), 1u);
  // Searching backwards from position 0 tests for a prefix; the reason after the colon is left
  // open.
  EXPECT_EQ(Boxes(out)[0].rfind("[出错信息] 无法输出文件“" + (UserData() / "bad.txt").string() + "”：", 0), 0u)
      << Boxes(out)[0];
  EXPECT_EQ(Files(), Strings{});
  // A folder that may not be written: no file, no temporary left.
  if (::geteuid() != 0) {
    fs::permissions(UserData(), fs::perms::owner_read | fs::perms::owner_exec);
    out = Run("HoleDesign.WriteHoleXY", "string ro\nanswer ok\n");
    // The rights are restored before any check, so that the folder can be used again by the steps
    // below.
    fs::permissions(UserData(), fs::perms::owner_all);
    EXPECT_EQ(Boxes(out).size(), 1u);
    EXPECT_EQ(Files(), Strings{});
  }
  // The folder missing altogether.
  fs::rename(UserData(), UserData().string() + ".away");
  out = Run("HoleDesign.WriteHoleXY", "string gone\nanswer ok\n");
  // The folder is moved back at once because the file listing below has to open it.
  fs::rename(UserData().string() + ".away", UserData());
  ASSERT_EQ(Boxes(out).size(), 1u);
  EXPECT_EQ(Boxes(out)[0].rfind("[出错信息] 无法输出文件", 0), 0u) << Boxes(out)[0];
  EXPECT_EQ(Files(), Strings{});
}

TEST_F(ExportTest, CoordinatesNeedTheTable) {
  AddGYMarks({AddCircle(0, 0, 5)});
  for (const char* command : {"HoleGY.WriteHoleXY", "HoleGY.WriteAllHoleXY"}) {
    SCOPED_TRACE(command);
    // The table stores the zero point the coordinates are measured from. Without it the command
    // stops before asking for a file name, as the empty prompt list shows.
    const auto out = Run(command, "answer ok\n");
    EXPECT_EQ(Boxes(out), Strings{"[反馈信息] 请在输出坐标之前先在图中<生成标注孔号信息>列表"});
    EXPECT_EQ(Prompts(out), Strings{});
    EXPECT_EQ(Files(), Strings{});
  }
}

TEST_F(ExportTest, AnEmptyDrawingGivesTheHeaderOnly) {
  // With no marks the command still writes a file, and it asks for no drawing code: the script
  // starts with the file name.
  Run("HoleDesign.WriteHoleTxt", "string empty\nanswer ok\n");
  EXPECT_EQ(GbkLines("empty.txt"), Strings{"孔号    装配件代号            装配件名称            数量             备注"});
  // Marks of the other family are not design holes.
  AddGYMarks({AddCircle(0, 0, 5)});
  Run("HoleDesign.WriteHoleXY", "string xy\nanswer ok\n");
  EXPECT_EQ(GbkLines("xy.txt").size(), 1u);
}

}  // namespace
}  // namespace KvCADLib02::testing
