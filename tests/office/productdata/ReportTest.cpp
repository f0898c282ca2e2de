// The structure reports end to end on both homes, read back by openpyxl: every kind of the
// sample product, page blocks with their captions, merges, heights and breaks, a summary
// entry across a page, the check-in password, the file's name and its replacement, failures
// that leave no workbook, and the preview and print through LibreOffice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "office/productdata/FrmView.h"
#include "platform/os/Files.h"
#include "platform/os/Replace.h"
#include "tests/office/productdata/ProductFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Fixture for the report tests. A test checks in a product, opens the browser with Browse, plays a
// dialog script through Windows, and then reads the workbook from the user-data folder. Values
// come back as strings such as "A3=200", cell first, so expectations can name the exact cell.
class ReportTest : public ProductTest {
 protected:
  // Opens the browser on the product's assembly.
  void Browse(const std::string& product, const std::string& assembly) {
    // The script must end with code 0 and leave the browser showing. An ASSERT in a void helper
    // returns only from the helper, so the test that called Browse still runs on after a failure
    // here.
    ASSERT_EQ(Run("Product.ProductView", "dialog FrmProduct\nchoose CboProductCode " + product +
                                             "\nchoose CboAsmCode " + assembly + "\nclick CmdOK\n"),
              0);
    ASSERT_TRUE(FrmView::Instance().IsShowing()) << Shown();
  }
  // The report dialog's lines for a node: its kind, sub-structures, password and button.
  static std::string Ask(const std::string& node, const std::string& kind, const std::string& password,
                         bool withSub = false, const std::string& button = "CmdPreView") {
    // An empty node leaves the tree's current selection alone. No answers are included: a caller
    // that expects a message box appends "answer ok", "answer yes" or "answer no" after these
    // lines, in the order the boxes appear.
    return "dialog FrmView\n" + (node.empty() ? "" : "node TView " + node + "\n") + "click CmdRptNode\nchoose CboKind " + kind + "\n" +
           (withSub ? "check ChkSub 1\n" : "") + "set TxtPwd " + password + "\nclick " + button + "\n";
  }
  // Filters cell strings by row, both bounds included, and keeps their order. For "AN5=x" the
  // letters end at index 2, the text up to the first '=' is "5", and so the row is 5. Later '='
  // signs in the value do no harm, but an entry without a row number makes std::stoi throw.
  static std::vector<std::string> Only(const std::vector<std::string>& values, int firstRow, int lastRow) {
    std::vector<std::string> out;
    for (const auto& v : values) {
      size_t i = 0;
      while (i < v.size() && v[i] >= 'A' && v[i] <= 'Z') ++i;
      const int row = std::stoi(v.substr(i, v.find('=') - i));
      if (row >= firstRow && row <= lastRow) out.push_back(v);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  // No file of the user-data folder but those named (and no temporary one).
  static Lines UserFiles() {
    Lines out;
    for (const auto& e : fs::directory_iterator(UserData())) out.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before tests compare
    // them with a fixed list. The folder is not filtered, so a leftover temporary file shows up as
    // an extra name and fails the comparison.
    std::sort(out.begin(), out.end());
    return out;
  }
  // An assembly of `count` own parts with part records, as product N_9.
  void ManyParts(const std::string& assembly, int count) {
    std::vector<NodeRow> rows;
    for (int i = 1; i <= count; ++i) {
      // The last two characters of the assembly code give way to a two-digit number: "N_9-2200"
      // with i = 7 yields "N_9-2207". Counts must stay below 100 to keep that width. Each row also
      // gets a part record through Part, because own parts without one produce no report lines.
      const std::string code = assembly.substr(0, assembly.size() - 2) + (i < 10 ? "0" : "") + std::to_string(i);
      rows.emplace_back(code, "零件", "0", "1");
      Part(code, "件" + std::to_string(i));
    }
    CheckIn(assembly, "pw", rows);
  }
};

// One report kind with the tree node it is asked for, the expected file and sheet, and the rows
// that hold data on the first page. The data list must match those rows exactly and in order,
// while the headers are only looked up one by one.
struct KindCase {
  const char* kind;
  const char* node;
  const char* file;
  const char* sheet;
  // Both rows are inclusive and go straight to Only; the range covers the whole data area of the
  // page, so an unexpected extra row is caught too.
  int firstData, lastData;
  Lines data;     // every value of the data rows
  Lines headers;  // values of the footer
};

TEST_P(ReportTest, EveryKindOfTheSampleProduct) {
  SampleProduct();
  // These two updates supply the rows of the painted-parts case at the end of the table. Part 201
  // gets marks in columns L and N and its remark in O; part 301 gets only the mark in M.
  Exec(R"(UPDATE "零件属性" SET "涂漆件" = 1, "底漆" = 1, "涂漆" = 1, "涂漆备注" = '涂黑' WHERE "代号" = 'N_7-201')");
  Exec(R"(UPDATE "零件属性" SET "涂漆件" = 1, "打腻子" = 1 WHERE "代号" = 'N_7-301')");
  Browse("N_7", "100");
  // Totals can be checked by hand. In the part list, 200 is used 2 times in 100 and 3 times in
  // 300, so K3 is 5. In the purchased summary 2 + 15 + 5 gives O3=22, and in the standard summary
  // 4 + 3 + 30 gives Q3=37. The purchased summary is asked for at Key0005 and named after N_7-300,
  // yet it lists uses in 100, 300 and 200, and its footer says N_7-100.
  const KindCase cases[] = {
      {"零件明细", "Key0000", "N_7-100零件明细.xlsx", "零件明细表", 3, 23,
       {"A3=200", "D3=齿轮组", "I3=2", "K3=5", "L3=-", "AN3=100:2件300:3件",
        "A4=300", "D4=箱体组", "I4=3", "K4=3", "L4=-",
        "A5=101", "D5=垫片", "I5=0.5", "K5=0.5", "L5=Q235-A", "AN5=见图:2件/N说明",
        "A6=1/500", "D6=附件包", "I6=1", "K6=1", "L6=-",
        "A7=501", "D7=销", "I7=2", "K7=2", "L7=35",
        "A8=2/500", "D8=小附件包", "I8=3", "K8=3", "L8=-",
        "A9=502", "D9=垫圈", "I9=4", "K9=4", "L9=65Mn",
        "A10=Q738-102", "D10=借用轴", "I10=1", "K10=1", "L10=40Cr"},
       {"AM24=N_7-100", "AM26=N_7-100", "U28=第 1 页", "AA28=共 1 页", "AM28=N_7", "AG30=某某机械有限公司"}},
      {"外购件汇总", "Key0005", "N_7-300外购件汇总.xlsx", "外购件汇总表", 3, 41,
       {"A3=6205 Φ25×52", "G3=深沟球轴承", "M3=100", "N3=2", "O3=22", "P3=进口", "M4=300", "N4=15", "M5=200", "N5=5"},
       {"M42=某某机械有限公司", "H46=第 1 页", "K46=共 1 页", "M46=N_7-100"}},
      {"标准件汇总", "Key0000", "N_7-100标准件汇总.xlsx", "标准件汇总表", 3, 41,
       {"A3=GB5782-86", "E3=M10×40", "J3=六角头螺栓", "N3=100", "O3=1", "P3=4", "Q3=37", "R3=镀锌",
        "N4=300", "O4=3", "P4=3", "N5=200", "O5=2", "P5=30"},
       {"M42=某某机械有限公司", "H46=第 1 页", "K46=共 1 页", "M46=N_7-100"}},
      {"标准件明细", "Key0000", "N_7-100标准件明细.xlsx", "标准件明细表", 3, 38,
       {"A3=1", "B3=GB5782-86", "H3=M10×40", "M3=六角头螺栓", "P3=4", "S3=镀锌",
        "B4=6205", "H4=Φ25×52", "M4=深沟球轴承", "P4=2", "S4=外购件 进口"},
       {"O39=某某机械有限公司", "N42=共 1 页", "R42=N_7-100", "R43=N_7-100", "N44=第 1 页", "R44=N_7"}},
      {"涂漆件明细", "Key0000", "N_7-100涂漆件明细.xlsx", "涂漆件明细表", 3, 38,
       {"A3=201", "F3=齿轮", "K3=10", "L3=√", "N3=√", "O3=涂黑", "A4=301", "F4=箱盖", "K4=3", "M4=√"},
       {"M39=某某机械有限公司", "K42=共 1 页", "M43=N_7", "K44=第 1 页"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each assembly has its own check-in password, and Key0005 is N_7-300, so that case needs
    // pw-300. Wrapping one side in std::string makes this a comparison of text and not of
    // pointers.
    Windows(Ask(c.node, c.kind, c.node == std::string("Key0005") ? "pw-300" : "pw-100"));
    const fs::path file = UserData() / c.file;
    ASSERT_TRUE(fs::exists(file)) << Shown();
    const auto values = Values(ReadBack(file), c.sheet);
    EXPECT_EQ(Only(values, c.firstData, c.lastData), c.data);
    for (const auto& h : c.headers) EXPECT_TRUE(Has(values, h)) << h;
    // The preview: the report's sheet alone converted, the PDF handed to the viewer.
    ASSERT_TRUE(AppearsSoon(Root() / "viewer.args"));
    // In a folder of the temporary files that only this user may enter.
    const fs::path previews = Root() / "tmp" / ("kvcad-preview-" + std::to_string(::getuid()));
    EXPECT_EQ(kv::os::ReadFile(Root() / "viewer.args"),
              (previews / (fs::path(c.file).stem().string() + ".pdf")).string() + "\n");
    // Masking with perms::all drops the type and special bits, leaving exactly owner read, write
    // and enter, with nothing for group or others.
    EXPECT_EQ(fs::status(previews).permissions() & fs::perms::all, fs::perms::owner_all);
    // The file is removed so that AppearsSoon in the next round waits for a new viewer call and
    // does not find the one from this round.
    fs::remove(Root() / "viewer.args");
    const auto staged = ReadBack(Root() / "office-last.xlsx");
    EXPECT_TRUE(Has(staged, std::string("sheet=") + c.sheet));
    // Exactly one sheet entry may be left in the workbook handed over for conversion; with more,
    // the template's other sheets would become pages of the preview as well.
    EXPECT_EQ(std::count_if(staged.begin(), staged.end(), [](const std::string& f) { return f.rfind("sheet=", 0) == 0; }), 1);
  }
  // The transcript is not cleared between the cases, so this covers all five reports at once.
  EXPECT_TRUE(Messages().empty()) << Shown();
  EXPECT_FALSE(FrmView::Instance().StatusBar1.Visible()) << "the status bar goes when the report is done";
}

TEST_P(ReportTest, WithSubStructuresEachSubAssemblyGetsASectionWhereverItIsUsed) {
  SampleProduct();
  Browse("N_7", "100");
  // The extra argument ticks ChkSub. The list then has one page per section, each 31 rows below
  // the one before: the footer cell AM24 reappears as AM55, AM86 and AM117, and the first data row
  // 3 as 34, 65 and 96. Every section counts its own pages, so the fourth still says page 1 of 1.
  Windows(Ask("Key0000", "零件明细", "pw-100", true));
  const auto values = Values(ReadBack(UserData() / "N_7-100零件明细.xlsx"), "零件明细表");
  // The root, 200 under it, 300 under it, and 200 again under 300; 1/500 passes its parts on.
  for (const char* v : {"AM24=N_7-100", "AM26=N_7-100", "A34=201", "I34=2", "K34=10", "AM55=N_7-200", "AM57=N_7-100",
                        "A65=200", "A66=301", "I65=1", "AM86=N_7-300", "A96=201", "AM117=N_7-200", "AM119=N_7-300",
                        "U121=第 1 页", "AA121=共 1 页"})
    EXPECT_TRUE(Has(values, v)) << v;
  // Four pages of 31 rows end at row 124, so anything from row 125 on would be a fifth section.
  EXPECT_TRUE(Only(values, 125, 200).empty()) << "four sections, four pages";
}

TEST_P(ReportTest, APassThroughAssemblysListIsNamedSafelyAndCountsItsOwnRows) {
  SampleProduct();
  Browse("N_7", "100");
  Windows(Ask("Key0017", "零件明细", "pw-500"));
  // The assembly's code is 1/500. The slash would split the path into a folder and a file, so the
  // name carries an underscore in its place.
  const fs::path file = UserData() / "N_7-1_500零件明细.xlsx";
  ASSERT_TRUE(fs::exists(file)) << Shown();
  EXPECT_EQ(Only(Values(ReadBack(file), "零件明细表"), 3, 23),
            (Lines{"A3=501", "D3=销", "I3=2", "K3=2", "L3=35", "A4=2/500", "D4=小附件包", "I4=3", "K4=3", "L4=-",
                   "A5=502", "D5=垫圈", "I5=12", "K5=4", "L5=65Mn"}));
}

TEST_P(ReportTest, PagesCarryTheirCaptionsMergesHeightsAndBreaks) {
  // A page of the part list holds 21 data rows, 3 to 23. So 21 parts fill one page exactly and 22
  // push a single part onto a second page; the pair pins both sides of the limit.
  for (const int count : {21, 22}) {
    SCOPED_TRACE(count);
    const std::string assembly = count == 21 ? "N_9-2100" : "N_9-2200";
    ManyParts(assembly, count);
    Browse("N_9", assembly.substr(4));
    Windows(Ask("Key0000", "零件明细", "pw"));
    const auto facts = ReadBack(UserData() / (assembly + "零件明细.xlsx"));
    const auto values = Values(facts, "零件明细表");
    const int pages = count == 21 ? 1 : 2;
    // Five cells are filled for each part, in columns A, D, I, K and L, so a full page gives 105
    // values.
    EXPECT_EQ(Only(values, 3, 23).size(), 21u * 5);
    // Characters 4 and 5 of the assembly code start the part numbers, so the last row of the first
    // page reads 2121 for N_9-2100 and 2221 for N_9-2200.
    EXPECT_TRUE(Has(values, "A23=" + assembly.substr(4, 2) + "21"));
    EXPECT_TRUE(Has(values, "AA28=共 " + std::to_string(pages) + " 页"));
    // The footer holds the template's labels and the headers, nothing of the data.
    EXPECT_EQ(Only(values, 24, 31),
              (Lines{"A24=编制", "I24=日期", "U24=零件明细表", "AG24=部件代号", "AM24=" + assembly, "A26=校对", "I26=日期",
                     "AG26=上级部件", "AM26=" + assembly, "A28=审核", "I28=日期", "U28=第 1 页", "AA28=共 " + std::to_string(pages) + " 页",
                     "AG28=产品代号", "AM28=N_9", "A30=批准", "I30=日期", "AG30=某某机械有限公司"}));
    for (const char* f : {"merge:零件明细表=A1:AN1", "merge:零件明细表=A3:C3", "merge:零件明细表=AM24:AN25",
                          "height:零件明细表!1=24", "height:零件明细表!3=15", "height:零件明细表!24=18", "break:零件明细表=31"})
      EXPECT_TRUE(Has(facts, f)) << f;
    if (count == 22) {
      // Page two starts 31 rows lower, which moves the data area from 3-23 to 34-54. Only the 22nd
      // part may be there.
      EXPECT_EQ(Only(values, 34, 54), (Lines{"A34=2222", "D34=件22", "I34=1", "K34=1", "L34=45"}));
      for (const char* f : {"merge:零件明细表=A32:AN32", "merge:零件明细表=A34:C34", "merge:零件明细表=AM55:AN56",
                            "height:零件明细表!32=24", "height:零件明细表!34=15", "height:零件明细表!55=18",
                            "break:零件明细表=62"})
        EXPECT_TRUE(Has(facts, f)) << f;
      for (const char* v : {"U59=第 2 页", "AA59=共 2 页", "AM55=N_9-2200"}) EXPECT_TRUE(Has(values, v)) << v;
    }
    // Each page ends with a break, at row 31 and, with two pages, at row 62. The next one, at 62
    // or 93, must be absent, or an empty page would follow the last one.
    EXPECT_FALSE(Has(facts, "break:零件明细表=" + std::to_string(31 * pages + 31)));
    // The browser is closed so that the next round can open it on the other assembly.
    Windows("dialog FrmView\nclick CmdExit\n");
  }
}

TEST_P(ReportTest, AStandardPartListOf37RowsTakesTwoPages) {
  std::vector<NodeRow> rows;
  // One code string holds three fields separated by '#': "GB37#M37#件" comes back as B47=GB37,
  // H47=M37 and M47=件. The third argument numbers the rows and the fourth is the quantity, seen in
  // column P.
  for (int i = 1; i <= 37; ++i) rows.emplace_back("GB" + std::to_string(i) + "#M" + std::to_string(i) + "#件", "标准件", std::to_string(i), "2");
  CheckIn("N_9-300", "pw", rows);
  Browse("N_9", "300");
  Windows(Ask("Key0000", "标准件明细", "pw"));
  const auto values = Values(ReadBack(UserData() / "N_9-300标准件明细.xlsx"), "标准件明细表");
  // This list has 36 data rows on a page, 3 to 38, and its page is 44 rows high. Row 37 of the
  // list therefore lands in row 47, and the page labels of N42 and N44 repeat in N86 and N88.
  EXPECT_EQ(Only(values, 3, 38).size(), 36u * 5);
  EXPECT_TRUE(Has(values, "A38=36"));
  EXPECT_EQ(Only(values, 47, 82), (Lines{"A47=37", "B47=GB37", "H47=M37", "M47=件", "P47=2"}));
  for (const char* v : {"N42=共 2 页", "N44=第 1 页", "N86=共 2 页", "N88=第 2 页"}) EXPECT_TRUE(Has(values, v)) << v;
}

TEST_P(ReportTest, ASummaryEntryStartingOnTheLastRowOfAPageGoesOnOverTheFooter) {
  std::vector<NodeRow> rows;
  // Thirty-eight entries with one use each fill rows 3 to 40, which leaves only row 41 for the
  // next. The numbers are padded with a zero so that text order and number order agree and B39
  // stays last.
  for (int i = 1; i <= 38; ++i) rows.emplace_back("B" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "#S#X", "外购件");
  rows.emplace_back("N_8-200");
  rows.emplace_back("B39#S#X", "外购件", "0", "1", "根");
  CheckIn("N_8-100", "pw", rows);
  // The second use of B39, in the sub-assembly, has quantity 2 and a different remark. It adds a
  // second line to the entry, and that line no longer fits on the first page.
  CheckIn("N_8-200", "pw", {{"B39#S#X", "外购件", "0", "2", "子"}});
  Browse("N_8", "100");
  Windows(Ask("Key0000", "外购件汇总", "pw"));
  const auto values = Values(ReadBack(UserData() / "N_8-100外购件汇总.xlsx"), "外购件汇总表");
  // The entry's first line carries the total 1 + 2 = 3 in O41, although the second use is only
  // listed on the next page. The remark shown is that of the first use.
  EXPECT_EQ(Only(values, 41, 41), (Lines{"A41=B39 S", "G41=X", "M41=100", "N41=1", "O41=3", "P41=根"}));
  EXPECT_EQ(Only(values, 42, 47), (Lines{"A42=外购件汇总表", "M42=某某机械有限公司", "M44=部件代号", "A46=编制", "H46=第 1 页",
                                         "K46=共 2 页", "M46=N_8-100"}));
  // The page is 47 rows high, so its second data area begins at row 50. The continued line holds
  // just the assembly and its quantity; the code and name are not repeated.
  EXPECT_EQ(Only(values, 50, 88), (Lines{"M50=200", "N50=2"}));
  for (const char* v : {"H93=第 2 页", "K93=共 2 页"}) EXPECT_TRUE(Has(values, v)) << v;
}

TEST_P(ReportTest, TheCheckInPasswordOpensTheReportOfItsOwnAssemblyOnly) {
  SampleProduct();
  // The stored value is replaced by a known mixed-case text. The cases then show that "clear-1" is
  // refused where "Clear-1" opens the report, and the end of the test checks that the stored text
  // is unchanged.
  Exec(R"(UPDATE "产品结构入库人员信息表" SET "入库密码" = 'Clear-1' WHERE "结合部代号" = 'N_7-300')");
  Browse("N_7", "100");
  const struct {
    const char* node;
    const char* password;
    const char* button;
    const char* message;  // nullptr: the report is made
  } cases[] = {
      {"Key0000", "", "CmdPreView", "[反馈信息] 入库密码输入有误，请重新输入"},
      {"Key0000", "pw-200", "CmdPreView", "[反馈信息] 您权限不够，无法预览该结合部结构"},
      {"Key0000", "wrong", "CmdPrint", "[反馈信息] 您权限不够，无法输出该结合部结构"},
      {"Key0013", "pw-100", "CmdPreView", "[反馈信息] 您权限不够，无法预览该结合部结构"},
      {"Key0005", "clear-1", "CmdPrint", "[反馈信息] 您权限不够，无法输出该结合部结构"},
      {"Key0005", "Clear-1", "CmdPrint", nullptr},
      {"Key0001", "pw-200", "CmdPrint", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.password);
    // Clearing the transcript ties the messages, and the search for the password, to the current
    // case alone.
    transcript.Clear();
    // Without a password no set line is sent at all, so the first case tests the field as the
    // dialog opens it.
    const std::string set = *c.password ? std::string("set TxtPwd ") + c.password + "\n" : "";
    // No kind is chosen here, so the dialog's own default applies; the file names at the end show
    // it to be 零件明细. After a refusal the report dialog has to be cancelled before the next case
    // can open it again, while a finished report needs no such click.
    const std::string script = "dialog FrmView\nnode TView " + std::string(c.node) + "\nclick CmdRptNode\n" + set +
                               "click " + c.button + "\n" + (c.message ? "answer ok\nclick CmdCancel\n" : "");
    Windows(script);
    if (c.message) {
      EXPECT_EQ(Messages(), (Lines{std::string(c.message) + " {[critical] ok} -> ok"}));
    } else {
      EXPECT_TRUE(Messages().empty()) << Shown();
    }
    // An empty password would be found in any text, so a control character is searched for in its
    // place and the check still holds for that case.
    EXPECT_EQ(Shown().find(c.password[0] ? c.password : "\x01"), std::string::npos) << "the password is never shown";
  }
  EXPECT_EQ(UserFiles(), (Lines{"N_7-200零件明细.xlsx", "N_7-300零件明细.xlsx"}));
  EXPECT_EQ(Rows(R"(SELECT "入库密码" FROM "产品结构入库人员信息表" WHERE "结合部代号" = 'N_7-300')"), (Lines{"Clear-1"}))
      << "the reports never write the check-in table";
  // The print went to the default printer with the sheet alone.
  EXPECT_NE(kv::os::ReadFile(Root() / "office.log").find(" -p "), std::string::npos);
}

TEST_P(ReportTest, AnExistingReportIsReplacedOnlyAfterYes) {
  SampleProduct();
  Setting("报表打印机", "办公室 打印机");
  const fs::path file = UserData() / "N_7-100标准件明细.xlsx";
  // The old content is plain text, not a workbook, so any write to the file would show at once
  // after the answer "no".
  kv::os::WriteFileAtomic(file, "old");
  Browse("N_7", "100");
  Windows(Ask("Key0000", "标准件明细", "pw-100", false, "CmdPrint") + "answer no\n");
  EXPECT_EQ(kv::os::ReadFile(file), "old");
  EXPECT_FALSE(fs::exists(Root() / "office.log")) << "nothing was printed";
  Windows(Ask("Key0000", "标准件明细", "pw-100", false, "CmdPrint") + "answer yes\n");
  EXPECT_TRUE(Has(Values(ReadBack(file), "标准件明细表"), "B3=GB5782-86"));
  EXPECT_NE(kv::os::ReadFile(Root() / "office.log").find("--pt 办公室 打印机 "), std::string::npos)
      << "the printer the setting names";
  // The question comes once in each run and names the full path, hence the count of 2.
  EXPECT_EQ(Count("msgbox", "[反馈信息] 文件“" + file.string() + "”已存在，是否替换？ {[question] yes/no}"), 2);
}

TEST_P(ReportTest, NothingToReportWritesNothing) {
  CheckIn("N_9-400", "pw", {{"N_9-401"}, {"N_9-402"}});  // own parts without part records
  Browse("N_9", "400");
  // The third request types a kind that is not in the list, using set where the others use choose.
  // It keeps the node selected before. All three end in the same message.
  Windows(Ask("Key0000", "零件明细", "pw") + "answer ok\n" + Ask("Key0000", "涂漆件明细", "pw") + "answer ok\n" +
          "click CmdRptNode\nset CboKind 其他报表\nset TxtPwd pw\nclick CmdPreView\nanswer ok\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 没有符合条件的报表可生产，请检查输入是否正确！"), 3) << Shown();
  EXPECT_TRUE(UserFiles().empty());
}

TEST_P(ReportTest, AFailureInAReportLeavesNoWorkbook) {
  SampleProduct();
  Browse("N_7", "100");
  Exec(R"(DROP TABLE "零件属性")");
  // The root stays selected: a click would list its children and say that fails.
  Windows(Ask("", "零件明细", "pw-100") + "answer ok\n");
  const fs::path shipped = Root() / "KvCAD" / "DB" / "设计报表.xlsx";
  // The shipped template is kept in memory and put back before the first ASSERT, so a failing
  // check cannot leave the folder without it.
  const std::string bytes = kv::os::ReadFile(shipped);
  fs::remove(shipped);
  Windows(Ask("", "外购件汇总", "pw-100") + "answer ok\n");
  kv::os::WriteFileAtomic(shipped, bytes);
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 2u) << Shown();
  // rfind with position 0 succeeds only when the text begins with the prefix, so each message may
  // go on with its own error text. The first comes from the dropped table, the second from the
  // absent template.
  for (const auto& m : shown) EXPECT_EQ(m.rfind("[出错信息] 程序运行出错！错误为：", 0), 0u) << m;
  EXPECT_NE(shown[1].find("设计报表"), std::string::npos) << "the missing template is named";
  EXPECT_TRUE(UserFiles().empty()) << "no workbook, no temporary file";
  EXPECT_FALSE(FrmView::Instance().StatusBar1.Visible());
}

TEST_P(ReportTest, WithoutLibreOfficeTheWorkbookIsKeptAndTheMessageSaysWhere) {
  SampleProduct();
  Setting("LibreOffice程序", "");
  Browse("N_7", "100");
  Windows(Ask("Key0000", "标准件汇总", "pw-100") + "answer ok\n" +
          Ask("Key0000", "标准件汇总", "pw-100", false, "CmdPrint") + "answer yes\nanswer ok\n");
  const fs::path file = UserData() / "N_7-100标准件汇总.xlsx";
  EXPECT_TRUE(fs::exists(file));
  // The three messages are the failed preview, the question whether to replace the workbook the
  // preview had left, and the failed print. That is why the checks below look at 0 and 2.
  ASSERT_EQ(Messages().size(), 3u) << Shown();
  EXPECT_EQ(Messages()[0].rfind("[出错信息] 报表已保存为 " + file.string() + "，但没有预览：", 0), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[2].rfind("[出错信息] 报表已保存为 " + file.string() + "，但没有打印：", 0), 0u) << Messages()[2];
  EXPECT_NE(Messages()[0].find("LibreOffice程序"), std::string::npos) << "the setting to fill is named";
}

TEST_P(ReportTest, APreviewFolderOthersMayEnterIsNotUsed) {
  SampleProduct();
  const fs::path previews = Root() / "tmp" / ("kvcad-preview-" + std::to_string(::getuid()));
  fs::create_directories(previews);
  // Permissions are set in a separate step because the umask may take bits away when a folder is
  // created. They are narrowed again before the first ASSERT.
  fs::permissions(previews, fs::perms::all);
  Browse("N_7", "100");
  Windows(Ask("Key0000", "标准件汇总", "pw-100") + "answer ok\n");
  fs::permissions(previews, fs::perms::owner_all);
  ASSERT_EQ(Messages().size(), 1u) << Shown();
  EXPECT_NE(Messages()[0].find("但没有预览：预览文件夹 " + previews.string() + " 不是本用户独有的文件夹"), std::string::npos)
      << Messages()[0];
  EXPECT_FALSE(fs::exists(Root() / "viewer.args"));
  EXPECT_TRUE(fs::exists(UserData() / "N_7-100标准件汇总.xlsx"));
}

// The real LibreOffice, where it is installed: one PDF page per page block. The conversion
// does not depend on the database, so the local home serves.
class PreviewTest : public ReportTest {};

TEST_P(PreviewTest, ThePreviewHasOnePagePerPageBlock) {
  // Both programs are needed, one to convert and one to count pages; on a machine without them the
  // test is skipped and not failed.
  if (!kv::os::FileExists("/usr/bin/soffice") || !kv::os::FileExists("/usr/bin/pdfinfo"))
    GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
  Setting("LibreOffice程序", "/usr/bin/soffice");
  ManyParts("N_9-2200", 22);
  Browse("N_9", "2200");
  Windows(Ask("Key0000", "零件明细", "pw"));
  ASSERT_TRUE(AppearsSoon(Root() / "viewer.args")) << Shown();
  // The viewer's argument is stored with a newline at its end, which has to go before the text can
  // serve as a path.
  std::string pdf = kv::os::ReadFile(Root() / "viewer.args");
  while (!pdf.empty() && (pdf.back() == '\n' || pdf.back() == ' ')) pdf.pop_back();
  ASSERT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_EQ(fs::path(pdf).filename(), "N_9-2200零件明细.pdf");
  const auto info = kvtest::OutputLines("/usr/bin/pdfinfo '" + pdf + "'");
  const auto pages = std::find_if(info.begin(), info.end(), [](const std::string& l) { return l.rfind("Pages:", 0) == 0; });
  ASSERT_NE(pages, info.end());
  // The number follows the six characters of "Pages:", and std::stoi skips the blanks between.
  // Twenty-two parts need two page blocks, so two PDF pages.
  EXPECT_EQ(std::stoi(pages->substr(6)), 2);
  EXPECT_TRUE(std::any_of(info.begin(), info.end(), [](const std::string& l) {
    return l.rfind("Page size:", 0) == 0 && l.find("841.89 x 595.") != std::string::npos;
  })) << "A4 across";
  EXPECT_TRUE(Messages().empty()) << Shown();
}

KV_PRODUCT_ENGINES(ReportTest);
// The suite has its own name so that it can run on SQLite alone. Although it derives from
// ReportTest, a TEST_P belongs to the suite it is written for, so the tests above are not repeated
// here.
INSTANTIATE_TEST_SUITE_P(Local, PreviewTest, ::testing::Values("SQLite"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace KvCADLib03::testing
