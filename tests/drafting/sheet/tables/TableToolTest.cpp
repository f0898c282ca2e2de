// Tables between workbooks and the drawing: the import of ranges of workbooks written by
// openpyxl and xlwt, the export read back by openpyxl, and the rules both dialogs check.
#include <gtest/gtest.h>

#include <filesystem>

#include "drafting/sheet/FrmCAD2Xls.h"
#include "drafting/sheet/TableTool.h"
#include "platform/vb/Error.h"
#include "tests/drafting/sheet/tables/TablesFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;
using kv::xlsx::CellRef;

// There is no digit zero, so each place runs from 1 to 26: 52 is 1*26 + 26, az, and 703 is 1*676 +
// 1*26 + 1, aaa. 16384 is 24*676 + 6*26 + 4, xfd. Numbers below one give no letters, while a text
// that is no number throws.
TEST(ColumnLetters, BijectiveBaseTwentySix) {
  const struct {
    const char* n;
    const char* letters;
  } cases[] = {{"1", "a"},   {"26", "z"},  {"27", "aa"},  {"52", "az"}, {"53", "ba"},
               {"702", "zz"}, {"703", "aaa"}, {"16384", "xfd"}, {"0", ""}, {"-3", ""}, {"2.5", "b"}};
  for (const auto& c : cases) EXPECT_EQ(ColumnLetters(c.n), c.letters) << c.n;
  EXPECT_THROW(ColumnLetters("x"), kv::vb::Error);
}

// A single value is repeated for every column; otherwise the number of parts must equal the number
// of columns. Blanks around a part are ignored, but an empty, zero, negative or non-numeric part
// refuses the whole text.
TEST(ColumnSpacings, OneForAllOrOnePerColumn) {
  using V = std::vector<double>;
  const struct {
    const char* text;
    int columns;
    std::optional<V> want;
  } cases[] = {
      {"20", 4, V{20, 20, 20, 20}},
      {"10/20/30", 3, V{10, 20, 30}},
      {" 12.5 / 30 ", 2, V{12.5, 30}},
      {"10/20/30", 4, std::nullopt},
      {"10//20", 2, std::nullopt},  // counted as one separator once, it passed and saved nothing
      {"10/20/", 3, std::nullopt},
      {"/10/20", 3, std::nullopt},
      {"10/x/30", 3, std::nullopt},
      {"10/0/30", 3, std::nullopt},
      {"-20", 1, std::nullopt},
      {"", 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnSpacings(c.text, c.columns), c.want) << c.text << " " << c.columns;
}

// Rounding comes before the lower limit: 0.5 rounds to 0 and is refused, while 1.5 and 2.5 both
// give 2. The whole text must be a number, so 5x fails, and 1e300 fails because it does not fit an
// int32_t.
TEST(DialogNumbers, CountsRoundHalvesToEvenAndMustReachOne) {
  const struct {
    const char* text;
    std::optional<int32_t> want;
  } cases[] = {{"5", 5},  {"2.5", 2},     {"3.5", 4},           {"1.5", 2},      {"0.5", std::nullopt},
               {"0", std::nullopt}, {"-2", std::nullopt}, {"1e3", 1000}, {"abc", std::nullopt},
               {"", std::nullopt},  {"5x", std::nullopt}, {"1e300", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(CountOf(c.text), c.want) << c.text;
  // PositiveOf keeps the fraction that CountOf rounds away. 1e999 is beyond the range of a double
  // and counts as no number.
  EXPECT_EQ(PositiveOf("2.5"), 2.5);
  for (const char* bad : {"0", "-1", "x", "", "1e999"}) EXPECT_EQ(PositiveOf(bad), std::nullopt) << bad;
}

// Whole blocks are taken off the x offset first, the rest must meet a column start at 0, 12 or 42,
// and each block adds five rows. For 242,180 the offset 142 is two blocks and 42, so column 3; y
// is one row down, so the row is 2*5 + 1 + 1 = 12.
TEST(CellOfText, ColumnsWithinATenThousandthRowsRoundedBlocksUnwrapped) {
  const cad::Point3 origin{100, 200, 0};
  const std::vector<double> spacings{12, 30, 8};  // one block is 50 wide
  const struct {
    double x, y;
    std::optional<CellRef> want;
  } cases[] = {
      {100, 200, CellRef{1, 1}},
      {112.00005, 200, CellRef{1, 2}},
      {112.001, 200, std::nullopt},  // off every column
      {142, 191, CellRef{1, 3}},     // less than half a row below
      {100, 190, CellRef{1, 1}},     // half a row: halves to even
      {100, 170, CellRef{3, 1}},     // one and a half: to two
      {100, 189, CellRef{2, 1}},
      {100, 120, CellRef{5, 1}},
      {150, 200, CellRef{6, 1}},  // the second block continues below the first
      {149.99995, 200, CellRef{6, 1}},  // a rounding error left of its block
      {99.99995, 200, CellRef{1, 1}},
      {242, 180, CellRef{12, 3}},
      {100, 215, std::nullopt},  // above the first row
      {50, 200, std::nullopt},   // a block left of the picked point
  };
  for (const auto& c : cases)
    EXPECT_EQ(CellOfText({c.x, c.y, 0}, origin, spacings, 20, 5), c.want) << c.x << "," << c.y;
}

// The box text counts as a path only while it equals the chosen one; otherwise it must be a bare
// file name. A missing extension or .xls in either case becomes .xlsx, and another extension such
// as .v2 is kept.
TEST(ExportTarget, ChosenPathsAsChosenTypedNamesInUserData) {
  const fs::path ud = "/root/KvCAD/用户数据";
  const struct {
    const char* text;
    const char* chosen;
    const char* want;
  } cases[] = {{"明细", "", "/root/KvCAD/用户数据/明细.xlsx"},
               {"明细.xls", "", "/root/KvCAD/用户数据/明细.xlsx"},
               {"明细.XLS", "", "/root/KvCAD/用户数据/明细.xlsx"},
               {"明细.xlsx", "", "/root/KvCAD/用户数据/明细.xlsx"},
               {"明细.v2", "", "/root/KvCAD/用户数据/明细.v2"},
               {"/tmp/a/表.xls", "/tmp/a/表.xls", "/tmp/a/表.xlsx"},
               {"/tmp/a/表", "/tmp/a/表", "/tmp/a/表.xlsx"}};
  for (const auto& c : cases) EXPECT_EQ(FrmCAD2Xls::TargetFile(c.text, c.chosen, ud), fs::path(c.want)) << c.text;
  // A path typed into the box, or one changed after it was chosen, is no bare file name.
  for (const char* bad : {"/tmp/a/表.xlsx", "../表", "a/b", ".hidden", ""})
    EXPECT_THROW(FrmCAD2Xls::TargetFile(bad, "/tmp/a/表.xls", ud), kv::vb::Error) << bad;
}

using Xls2CAD = SheetTablesTest;

// The dialog lines that pick the workbook and the range.
std::string ImportScript(const fs::path& book, const std::string& sheet, const std::string& start,
                         const std::string& end, const std::string& rows, const std::string& height) {
  // The workbook is picked before CboTable gets the focus, and the focus comes before a sheet is
  // set. An empty sheet name leaves the dialog's own choice. The script ends with the click on
  // CmdOK, so callers append the answers to any message box that follows.
  return "dialog FrmXls2CAD\nmousedown TxtFileName\nfile " + book.string() +
         "\nfocus CboTable\n" + (sheet.empty() ? "" : "set CboTable " + sheet + "\n") +
         "set TxtStart " + start + "\nset TxtEnd " + end + "\nset TxtRowCount " + rows +
         "\nset TxtHeight " + height + "\nclick CmdOK\n";
}

// The imported texts share CHN and the last two values, so the tests vary only place, height and
// content.
Shape T(double x, double y, double h, std::string text) {
  return {"text", "CHN", {x, y, h, 0, 0.7}, std::move(text)};
}

TEST_F(Xls2CAD, TwelveRowsInBlocksOfFiveWithFrameAndGrid) {
  const auto book = Book("parts", "parts.xlsx");
  // A scale of 2 doubles the text height, 3.5 to 7, but not the column widths or row heights, so
  // the test tells scaled sizes from unscaled ones.
  doc->SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  Run("TableTool.Xls2CAD", {Pt(100, 200)}, ImportScript(book, "", "a1", "c12", "5", "3.5"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Prompts(), std::vector<std::string>{"请输入表格左上角："});
  // Columns 12, 30 and 8 characters wide, rows 20 points: blocks 50 apart, texts 7 high.
  const char* third[] = {"3.25", "2024-03-05", "2024-03-05 13:45:30", "TRUE", "FALSE", "#DIV/0!",
                         "", "001", "1/2", "12345678901234", "-0.5", "两行\n文字"};
  std::vector<Shape> want;
  // i / 5 is the block and i % 5 the row within it: i = 11 stands at x = 100 + 2*50 = 200 and y =
  // 200 - 1*20 = 180. The second and third columns start 12 and 42 to the right.
  for (int i = 0; i < 12; ++i) {
    const double x = 100 + (i / 5) * 50, y = 200 - (i % 5) * 20;
    want.push_back(T(x, y, 7, std::to_string(i + 1)));
    want.push_back(T(x + 12, y, 7, "零件" + std::to_string(i + 1)));
    want.push_back(T(x + 42, y, 7, third[i]));
  }
  // The frame's top stands with the unscaled height: 200 + 3.5 + (20 - 3.5) / 2.
  const double Y1 = 211.75, Y2 = 111.75;
  // The frame starts 2 left of the texts and spans three blocks, 98 + 3*50 = 248. Its height is
  // five rows of 20, although the last block holds only two.
  for (const auto& l : {L(98, Y1, 248, Y1, "OBJ"), L(98, Y2, 248, Y2, "OBJ"), L(98, Y1, 98, Y2, "OBJ"),
                        L(248, Y1, 248, Y2, "OBJ")})
    want.push_back(l);
  // Column lines lie at 12, 42 and 50 from the left edge of each block. The last one, at 248, is
  // left out because the frame already draws it.
  for (double x : {110, 140, 148, 160, 190, 198, 210, 240}) want.push_back(L(x, Y1, x, Y2, "OTH"));
  for (double y : {131.75, 151.75, 171.75, 191.75}) want.push_back(L(98, y, 248, y, "OTH"));
  EXPECT_TRUE(SameShapes(want, Drawn()));
  // The cast gives null for the lines, which pass; only texts have a style to check.
  for (const auto& e : Model()) {
    const auto t = std::dynamic_pointer_cast<cad::Text>(e);
    EXPECT_TRUE(!t || t->StyleName() == "Standard");
  }
  EXPECT_GE(doc->ZoomCount(), 1);
}

// Three rows with ten allowed make one block of three rows, so the frame is 3*15 = 45 high and not
// ten rows. Its top is 2.5 + (15 - 2.5) / 2 = 8.75 and its right edge -2 + 21 = 19. The column 1
// wide is narrower than the margin of 2, yet its lines at 8 and 9 must both appear.
TEST_F(Xls2CAD, ANarrowColumnKeepsEveryGridLine) {
  const auto book = Book("parts", "parts.xlsx");
  Run("TableTool.Xls2CAD", {Pt(0, 0)}, ImportScript(book, "窄列", "A1", "C3", "10", "2.5"));
  // 10, 1 and 10 characters: both inner lines, two row lines, the right edge is the frame's.
  std::vector<Shape> lines;
  for (const auto& s : Drawn())
    if (s.kind == "line") lines.push_back(s);
  EXPECT_TRUE(SameShapes({L(-2, 8.75, 19, 8.75, "OBJ"), L(-2, -36.25, 19, -36.25, "OBJ"),
                          L(-2, 8.75, -2, -36.25, "OBJ"), L(19, 8.75, 19, -36.25, "OBJ"),
                          L(8, 8.75, 8, -36.25, "OTH"), L(9, 8.75, 9, -36.25, "OTH"),
                          L(-2, -21.25, 19, -21.25, "OTH"), L(-2, -6.25, 19, -6.25, "OTH")},
                         lines));
}

// With one row and one column there are no inner lines, only the frame. Its top is 5 + (40 - 5) /
// 2 = 22.5, its bottom 40 lower at -17.5, and its right edge -2 + 30 = 28.
TEST_F(Xls2CAD, ASingleCellIsOneTextInItsFrame) {
  const auto book = Book("parts", "parts.xlsx");
  Run("TableTool.Xls2CAD", {Pt(0, 0)}, ImportScript(book, "明细", "B2", "B2", "5", "5"));
  // Row 2 is 40 points high, column B 30 characters wide.
  EXPECT_TRUE(SameShapes({T(0, 0, 5, "零件2"), L(-2, 22.5, 28, 22.5, "OBJ"), L(-2, -17.5, 28, -17.5, "OBJ"),
                          L(-2, 22.5, -2, -17.5, "OBJ"), L(28, 22.5, 28, -17.5, "OBJ")},
                         Drawn()));
}

TEST_F(Xls2CAD, ALegacyWorkbookTakesTheDefaultSizesAndSaysSo) {
  const auto book = Book("legacy", "old.xls");
  Run("TableTool.Xls2CAD", {Pt(0, 0)}, ImportScript(book, "", "A1", "B3", "10", "2.5"));
  EXPECT_TRUE(Messages().empty());
  // The notice is expected as a prompt and not as a message box, so the script needs no answer for
  // it.
  EXPECT_EQ(input->prompts,
            std::vector<std::string>{"\r\n旧格式工作簿(.xls)不带行高和列宽，按默认行高12.75、列宽8.43绘制。"});
  std::vector<Shape> texts;
  for (const auto& s : Drawn())
    if (s.kind == "text") texts.push_back(s);
  // The default sizes show in the positions: the second column starts at 8.43 and the third row at
  // -2 * 12.75 = -25.5.
  EXPECT_TRUE(SameShapes({T(0, 0, 2.5, "42"), T(8.43, 0, 2.5, "螺栓"), T(0, -12.75, 2.5, "2.5"),
                          T(8.43, -12.75, 2.5, "1"), T(0, -25.5, 2.5, "2024-03-05"),
                          T(8.43, -25.5, 2.5, "垫圈")},
                         texts));
}

// No case gets an answer for the point prompt, so each refusal must come before it. Scripts that
// end in cancel expect the dialog to stay open after the message; those for a bad range end with
// the answer alone. J10001 makes 10 * 10001 = 100,010 cells, just over the limit.
TEST_F(Xls2CAD, RefusalsLeaveTheDrawingAsItWas) {
  const auto parts = Book("parts", "parts.xlsx");
  const auto damaged = Book("damaged", "damaged.xlsx");
  kvtest::WriteText(dir.path / "notes.txt", "x");
  const std::string missing = (dir.path / "missing.xlsx").string();
  const std::string pick = "dialog FrmXls2CAD\nmousedown TxtFileName\nfile ";
  const std::string cancel = "click CmdCancel\n";
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> messages;
  } cases[] = {
      {"no such file", pick + missing + "\nfocus CboTable\nanswer ok\n" + cancel,
       {"[反馈信息] 文件：" + missing + "不存在，请重新选择！"}},
      {"not a workbook's name", pick + (dir.path / "notes.txt").string() + "\nfocus CboTable\nanswer ok\n" + cancel,
       {"[反馈信息] 该文件不是Excel文件，请重新选择！"}},
      {"empty range", pick + parts.string() + "\nfocus CboTable\nclick CmdOK\nanswer ok\n" + cancel,
       {"[反馈信息] Excel源文件/表名/导入区域都不可为空！"}},
      {"empty rows", pick + parts.string() + "\nset TxtStart A1\nset TxtEnd C3\nclick CmdOK\nanswer ok\n" + cancel,
       {"[反馈信息] 单列行数/字高都不可为空！"}},
      {"no rows per block", ImportScript(parts, "", "A1", "C3", "0.4", "3.5") + "answer ok\n" + cancel,
       {"[反馈信息] 单列行数应为不小于1的整数！"}},
      {"rows no number", ImportScript(parts, "", "A1", "C3", "五", "3.5") + "answer ok\n" + cancel,
       {"[反馈信息] 单列行数应为不小于1的整数！"}},
      {"no height", ImportScript(parts, "", "A1", "C3", "5", "0") + "answer ok\n" + cancel,
       {"[反馈信息] 字高应为正数！"}},
      {"a chart sheet", ImportScript(parts, "图表", "A1", "C3", "5", "3.5") + "answer ok\n" + cancel,
       {"[反馈信息] 工作表：图表不存在，请重新选择！"}},
      {"no cell reference", ImportScript(parts, "", "A0", "C3", "5", "3.5") + "answer ok\n",
       {"[反馈信息] Excel文件的导入区域输入有误！"}},
      {"end before start", ImportScript(parts, "", "C1", "A3", "5", "3.5") + "answer ok\n",
       {"[反馈信息] Excel文件的导入区域输入有误！"}},
      {"the whole sheet", ImportScript(parts, "", "A1", "XFD1048576", "5", "3.5") + "answer ok\n",
       {"[反馈信息] Excel文件的导入区域输入有误！"}},
      {"over 100,000 cells", ImportScript(parts, "", "A1", "J10001", "5", "3.5") + "answer ok\n",
       {"[反馈信息] Excel文件的导入区域输入有误！"}},
      {"cancelled", pick + parts.string() + "\nfocus CboTable\n" + cancel, {}},
  };
  // The cases share one drawing, so the transcript is cleared for each, while a shape drawn by one
  // case would also fail all later ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transcript.Clear();
    Run("TableTool.Xls2CAD", {}, c.script);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(Model().Count(), 0);
  }
}

TEST_F(Xls2CAD, ADamagedWorkbookIsSaidAndTheBoxEmptied) {
  const auto damaged = Book("damaged", "damaged.xlsx");
  Run("TableTool.Xls2CAD", {},
      "dialog FrmXls2CAD\nmousedown TxtFileName\nfile " + damaged.string() +
          "\nfocus CboTable\nanswer ok\nclick CmdOK\nanswer ok\nclick CmdCancel\n");
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  // Only the prefix and the file's path are checked, as the rest of the text describes the error
  // itself. rfind from position 0 tests that the message starts with the prefix.
  EXPECT_EQ(messages[0].rfind("[出错信息] ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(damaged.string()), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "[反馈信息] Excel源文件/表名/导入区域都不可为空！");
}

// J10000 is exactly 100,000 cells, the largest range accepted. The script answers no message box,
// so the range has to pass and the command has to reach the point prompt, where Esc ends it.
TEST_F(Xls2CAD, EscAtThePointDrawsNothingAndTheLargestRangeIsRead) {
  const auto book = Book("parts", "parts.xlsx");
  Run("TableTool.Xls2CAD", {Esc()}, ImportScript(book, "", "A1", "J10000", "5", "3.5"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Model().Count(), 0);
}

using CAD2Xls = SheetTablesTest;

// chosen picks the file through the file dialog and otherwise the name is typed. The difference
// matters because a full path is accepted only when it was picked.
std::string ExportScript(const std::string& file, bool chosen, const std::string& rows,
                         const std::string& cols, const std::string& rowSpa, const std::string& colSpa) {
  return std::string("dialog FrmCAD2Xls\n") +
         (chosen ? "mousedown TxtFileName\nfile " + file + "\n" : "set TxtFileName " + file + "\n") +
         "set TxtRowCount " + rows + "\nset TxtColCount " + cols + "\nset TxtRowSpa " + rowSpa +
         "\nset TxtColSpa " + colSpa + "\nclick CmdOK\n";
}

// The export is given the corner and spacings that the import drew with, so each text must return
// to the cell it came from, the second and third blocks as rows 6 to 12.
TEST_F(CAD2Xls, AnImportedTableComesBackAsTextColumns) {
  const auto book = Book("parts", "parts.xlsx");
  Run("TableTool.Xls2CAD", {Pt(100, 200)}, ImportScript(book, "", "A1", "C12", "5", "3.5"));
  // Beside the table: a text above its first row, one off its columns, a multi-line text.
  Model().AddText("表头", {100, 230, 0}, 3.5);
  // 0.001 beyond the second column is more than the tolerance of a ten-thousandth, so this text
  // belongs to no cell.
  Model().AddText("偏移", {112.001, 200, 0}, 3.5);
  // It stands exactly on the first cell, so only its type can keep it out of the workbook.
  Model().AddMText({100, 200, 0}, 20, "多行");
  // The export must cope with a selection set of its own name already there, and must leave none
  // behind.
  doc->SelectionSets().Add("CAD2Xls");  // left by an earlier run
  const fs::path out = dir.path / "明细表.xls";
  transcript.Clear();
  Run("TableTool.CAD2Xls", {InputAnswer::OfWindow({0, 0, 0}, {400, 300, 0}, false), Pt(100, 200)},
      ExportScript(out.string(), true, "5", "3", "20", "12/30/8") + "answer ok\n");
  const fs::path written = dir.path / "明细表.xlsx";
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 选中文本已导出到文件：" + written.string() + "！"});
  // The first prompt is the import's, as clearing the transcript does not empty this list. The
  // export asks for the selection first and the corner after it.
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"请输入表格左上角：", "选择对象:", "请选中左上角文本的插入点："}));
  EXPECT_FALSE(doc->SelectionSets().Find("CAD2Xls"));
  EXPECT_FALSE(fs::exists(out));

  const auto facts = BookFacts(written);
  // The count shows two things: the three extra texts are left out, and the blank text of C7 still
  // becomes a cell.
  EXPECT_EQ(Count(facts, "cell="), 36);
  for (int r = 1; r <= 12; ++r) {
    EXPECT_TRUE(Has(facts, "cell=Sheet1!A" + std::to_string(r) + "|" + std::to_string(r) + "|@")) << r;
    EXPECT_TRUE(Has(facts, "cell=Sheet1!B" + std::to_string(r) + "|零件" + std::to_string(r) + "|@")) << r;
  }
  for (const char* f : {"cell=Sheet1!C1|3.25|@", "cell=Sheet1!C2|2024-03-05|@", "cell=Sheet1!C8|001|@",
                        "cell=Sheet1!C9|1/2|@", "cell=Sheet1!C12|两行\\n文字|@", "columns=Sheet1!1-3|@"})
    EXPECT_TRUE(Has(facts, f)) << f;
}

// No selection or point is supplied, so these checks must all be made while the dialog is open.
// After each refusal it stays open, which is why every script closes it with cancel.
TEST_F(CAD2Xls, TheDialogRefusesWhatCannotBeExported) {
  const struct {
    const char* name;
    std::string script;
    std::string message;
  } cases[] = {
      {"no file", "dialog FrmCAD2Xls\nset TxtRowCount 5\nclick CmdOK\n", "Excel目标文件不可为空！"},
      {"no grid", "dialog FrmCAD2Xls\nset TxtFileName t\nset TxtRowCount 5\nclick CmdOK\n",
       "行数/列数/行距及列距都不可为空！"},
      {"rows below one", ExportScript("t", false, "0.4", "3", "20", "10"), "行数和列数应为不小于1的整数！"},
      {"columns no number", ExportScript("t", false, "5", "x", "20", "10"), "行数和列数应为不小于1的整数！"},
      {"more columns than a sheet", ExportScript("t", false, "5", "20000", "20", "10"), "列数不能超过16384！"},
      {"row spacing", ExportScript("t", false, "5", "3", "-2", "10"), "行距应为正数！"},
      {"doubled separator", ExportScript("t", false, "5", "2", "20", "10//20"), "列距输入有误！"},
      {"trailing separator", ExportScript("t", false, "5", "3", "20", "10/20/"), "列距输入有误！"},
      {"too few spacings", ExportScript("t", false, "5", "4", "20", "10/20/30"), "列距输入有误！"},
      {"a spacing no number", ExportScript("t", false, "5", "3", "20", "10/x/30"), "列距输入有误！"},
      {"a typed path", ExportScript("../t", false, "5", "3", "20", "10"),
       "文件名：../t有误。请只输入文件名（保存到用户数据文件夹），或点击文件框选择保存位置！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transcript.Clear();
    Run("TableTool.CAD2Xls", {}, c.script + "answer ok\nclick CmdCancel\n");
    EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] " + c.message});
  }
  // Checked once after the loop, this covers all the cases: none may leave a file, not even an
  // empty one.
  EXPECT_TRUE(fs::is_empty(userData));
}

TEST_F(CAD2Xls, ATypedNameGoesToUserDataAndAnExistingFileIsReplacedOnlyWhenAsked) {
  const fs::path file = userData / "表格.xlsx";
  kvtest::WriteText(file, "old");
  const std::string question = "[反馈信息] 文件：" + file.string() + "已存在，是否替换？";
  // Answering no returns to the dialog with its fields kept, so the second click needs no new
  // input and asks again. The question comes before the selection, which Enter ends with nothing
  // chosen; the last answer closes the message about the finished export.
  Run("TableTool.CAD2Xls", {InputAnswer::Ending(cad::InputEnd::Enter), Pt(0, 0)},
      ExportScript("表格", false, "5", "2", "10", "20") + "answer no\nclick CmdOK\nanswer yes\nanswer ok\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{question, question,
                                                  "[反馈信息] 选中文本已导出到文件：" + file.string() + "！"}));
  // An empty selection still gives a workbook, with the text format of its columns.
  const auto facts = BookFacts(file);
  EXPECT_TRUE(Has(facts, "sheet=Sheet1"));
  EXPECT_EQ(Count(facts, "cell="), 0);
  EXPECT_TRUE(Has(facts, "columns=Sheet1!1-2|@"));
}

// The first message is the replace question, answered yes, and the second the error. Agreeing to
// the replacement must not cost the old content when the save then fails.
TEST_F(CAD2Xls, AFailedSaveIsSaidAndLeavesTheOldFile) {
  Model().AddText("1", {0, 0, 0}, 3.5);
  const fs::path file = dir.path / "只读.xlsx";
  kvtest::WriteText(file, "old");
  // Only the file is made read-only, not its directory, so a temporary file could still be created
  // beside it. The loop at the end checks that none with .tmp- in its name remains.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Run("TableTool.CAD2Xls", {InputAnswer::OfWindow({-10, -10, 0}, {10, 10, 0}, false), Pt(0, 0)},
      ExportScript(file.string(), true, "5", "1", "10", "20") + "answer yes\nanswer ok\n");
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].rfind("[出错信息] ", 0), 0u) << messages[1];
  EXPECT_NE(messages[1].find(file.string()), std::string::npos) << messages[1];
  EXPECT_EQ(kvtest::ReadText(file), "old");
  // The selection set has to go on the failing path too, not just after a good save.
  EXPECT_FALSE(doc->SelectionSets().Find("CAD2Xls"));
  for (const auto& e : fs::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// The selection is already made when Esc comes, so its set exists and must still be removed. With
// no file of that name there is no replace question, and a cancelled command shows no message.
TEST_F(CAD2Xls, EscAtThePointSavesNothing) {
  Model().AddText("1", {0, 0, 0}, 3.5);
  Run("TableTool.CAD2Xls", {InputAnswer::OfWindow({-10, -10, 0}, {10, 10, 0}, false), Esc()},
      ExportScript("表格", false, "5", "1", "10", "20"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fs::is_empty(userData));
  EXPECT_FALSE(doc->SelectionSets().Find("CAD2Xls"));
}

}  // namespace
}  // namespace KvCADLib02::testing
