/*
 * Checks the reading side of the workbook layer: cell references, sheet lookup, cell texts and
 * types, row and column sizes, legacy .xls books and the refusal of damaged files. Apart from the
 * reference test, the tests have a script write fixtures into a temporary folder, open them with
 * Workbook::Open and compare the result with tables of expected values. Refusals go through
 * ErrorOf, which hands back the raised kv::vb::Error so that its number and wording can be
 * checked, and fails the test when nothing is raised.
 */
#include <gtest/gtest.h>

#include "platform/vb/DateTime.h"
#include "platform/xlsx/Workbook.h"
#include "tests/platform/xlsx/XlsxTestSupport.h"

using namespace kv::xlsx;
using kv::vb::VarType;
using kvtest::ErrorOf;

TEST(CellReference, ParsesLettersAndDigitsWithinTheSheet) {
  // Column letters count in base 26 without a zero: AA is 1*26+1 = 27, AM is 1*26+13 = 39, and XFD
  // is 24*676+6*26+4 = 16384, the last column. Lower case is accepted, but the canonical form is
  // upper case, so "b2" comes back as "B2".
  const struct { const char* text; int32_t row, column; const char* canonical; } good[] = {
      {"A1", 1, 1, "A1"},       {"b2", 2, 2, "B2"},     {"Z9", 9, 26, "Z9"},
      {"AA10", 10, 27, "AA10"}, {"AM24", 24, 39, "AM24"}, {"XFD1048576", 1048576, 16384, "XFD1048576"},
  };
  for (const auto& g : good) {
    EXPECT_EQ(ParseA1(g.text), (CellRef{g.row, g.column})) << g.text;
    EXPECT_EQ(A1({g.row, g.column}), g.canonical);
  }
  // The whole text must be one plain reference: no blanks, dollar signs, sheet names, ranges or
  // leading zeros. XFE1 is column 16385 and A1048577 is row 1048577, each one step past the
  // sheet's edge.
  for (const char* bad : {"", "A", "1", "A0", "A01", "$A$1", "Sheet1!A1", "A1:B2", " A1", "A1 ", "XFE1", "A1048577",
                          "AAAA1", "A-1", "1A", "A1.5"}) {
    const auto e = ErrorOf([&] { ParseA1(bad); });
    EXPECT_EQ(e.Number(), 5) << bad;
    EXPECT_NE(e.Description().find("is not a cell reference"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(ColumnName(1), "A");
  // 52 is 2*26, the case where a plain division leaves remainder 0: the name must end in Z with
  // one taken off the leading letter. 703 follows the 26 one-letter and 676 two-letter names, so
  // it is the first with three letters.
  EXPECT_EQ(ColumnName(52), "AZ");
  EXPECT_EQ(ColumnName(703), "AAA");
  EXPECT_EQ(ErrorOf([] { ColumnName(0); }).Number(), 5);
  EXPECT_EQ(ErrorOf([] { ColumnName(16385); }).Number(), 5);
}

TEST(ReadWorkbook, SheetsInOrderFoundIgnoringCaseWithoutChartSheets) {
  TempFolder dir;
  const auto book = Workbook::Open(kvtest::Fixture(dir, "values"));
  EXPECT_FALSE(book.IsLegacy());
  EXPECT_TRUE(book.HasSizes());
  EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"数据", "Second"}));
  // An ASSERT, because the lines below dereference what FindSheet returns.
  ASSERT_TRUE(book.FindSheet("second"));
  // The lookup ignores case, but the sheet keeps the name as it is stored, not as it was asked
  // for.
  EXPECT_EQ(book.FindSheet("SECOND")->Name(), "Second");
  EXPECT_EQ(book.FindSheet("SECOND")->Text({1, 1}), "second");
  EXPECT_FALSE(book.FindSheet("Chart"));  // a chart sheet holds no cells
  EXPECT_FALSE(book.FindSheet("Third"));
  EXPECT_EQ(book.ActiveSheet().Name(), "数据");
}

TEST(ReadWorkbook, CellTextsAndValuesInBothDateSystems) {
  TempFolder dir;
  // Text and type are checked apart, since the text alone cannot tell a date from a string that
  // looks like one, or an empty cell from an empty string. B6 and B7 hold 45356, the serial number
  // of 2024-03-05 in the 1900 system, so a format wrongly taken for a date would show at once.
  const struct { const char* cell; const char* text; VarType type; } cases[] = {
      {"A1", "42", VarType::Double},
      {"A2", "3.25", VarType::Double},
      {"A3", "-0.5", VarType::Double},
      {"A4", "12345678901234", VarType::Double},
      {"A5", "0.3", VarType::Double},  // 0.1 + 0.2 as CStr writes it
      {"A6", "1E+20", VarType::Double},
      {"B1", "2024-03-05", VarType::Date},
      {"B2", "2024-03-05 13:45:30", VarType::Date},
      {"B3", "06:30:00", VarType::Date},
      {"B4", "2024-03-05", VarType::Date},   // a built-in date format
      {"B5", "2008-08-08", VarType::Date},   // a custom one with quoted characters
      {"B6", "45356", VarType::Double},      // the "m" of a quoted unit makes no date
      {"B7", "45356", VarType::Double},      // nor the "d" of a colour
      {"C1", "TRUE", VarType::Boolean},
      {"C2", "FALSE", VarType::Boolean},
      {"C3", "#DIV/0!", VarType::String},
      {"C4", "#N/A", VarType::String},
      {"D1", "0.25", VarType::Double},       // a formula by its cached value
      {"D2", "ab", VarType::String},
      {"D3", "", VarType::Empty},            // a formula without one
      {"E1", "螺栓 GB", VarType::String},    // rich text, without its phonetic run
      {"E2", "line1\r\nline2 _x0041_", VarType::String},
      {"E3", "inline", VarType::String},
      {"E4", "  螺栓 GB5782  ", VarType::String},
      {"E5", "a\nb", VarType::String},
      {"F1", "", VarType::Empty},            // styled, but empty
      {"G1", "merged", VarType::String},
      {"H2", "", VarType::Empty},
      {"Z99", "", VarType::Empty},
  };
  // In the 1904 system the serial number of a day is 1462 lower than in the 1900 system. One table
  // serving both fixtures therefore holds only if the reader heeds the workbook's own date system.
  for (const char* fixture : {"values", "values1904"}) {
    const auto book = Workbook::Open(kvtest::Fixture(dir, fixture));
    const Sheet sheet = *book.FindSheet("数据");
    for (const auto& c : cases) {
      EXPECT_EQ(sheet.Text(ParseA1(c.cell)), c.text) << fixture << " " << c.cell;
      EXPECT_EQ(sheet.Value(ParseA1(c.cell)).Type(), c.type) << fixture << " " << c.cell;
    }
    EXPECT_EQ(sheet.Value(ParseA1("B2")).AsDate(), kv::vb::MakeDate({2024, 3, 5, 13, 45, 30})) << fixture;
    EXPECT_EQ(sheet.Value(ParseA1("A2")).AsDouble(), 3.25);
    // Rows 1 to 2 and columns 7 to 8 are G1:H2. The text belongs to the top left cell, which is
    // why H2 is expected to be empty above.
    EXPECT_EQ(sheet.MergedRanges(), (std::vector<CellRange>{{{1, 7}, {2, 8}}}));
    // Rows and columns count from 1. A position off the sheet is an error, unlike an unused cell
    // such as Z99, which just reads as empty.
    EXPECT_EQ(ErrorOf([&] { sheet.Text({0, 1}); }).Number(), 5);
    EXPECT_EQ(ErrorOf([&] { sheet.Text({1, kMaxColumns + 1}); }).Number(), 5);
  }
}

TEST(ReadWorkbook, SizesFromTheSheetAndItsDefaults) {
  TempFolder dir;
  const auto book = Workbook::Open(kvtest::Fixture(dir, "sizes"));
  const Sheet s = *book.FindSheet("Sizes");
  // A height of 0 is an answer in its own right: row 3 must not fall back to the 15 that is
  // expected of the sheet's last row.
  const struct { int32_t row; double height; } rows[] = {{1, 15}, {2, 20}, {3, 0}, {4, 7.5}, {kMaxRows, 15}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(s.RowHeight(r.row), r.height) << r.row;
  // Stored with padding: 10.7109375 is shown as 10 in Calibri 11, whose digits are 7 pixels.
  const struct { int32_t column; double width; } cols[] = {{1, 10}, {2, 1}, {3, 10}, {4, 0}, {5, 8.43}, {6, 0.25}};
  // The padding is 5 pixels, so a column 64 pixels wide shows (64-5)/7 = 8.43 characters.
  for (const auto& c : cols) EXPECT_DOUBLE_EQ(s.ColumnWidth(c.column), c.width) << c.column;
  EXPECT_EQ(ErrorOf([&] { s.RowHeight(0); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] { s.ColumnWidth(kMaxColumns + 1); }).Number(), 5);
}

TEST(ReadWorkbook, LegacyWorkbookReadButNeverWritten) {
  TempFolder dir;
  // The third argument names the file; without it Fixture would call it legacy.xlsx.
  const auto path = kvtest::Fixture(dir, "legacy", "legacy.xls");
  auto book = Workbook::Open(path);
  EXPECT_TRUE(book.IsLegacy());
  EXPECT_FALSE(book.HasSizes());
  EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"数据", "Second"}));
  Sheet s = *book.FindSheet("数据");
  const struct { const char* cell; const char* text; VarType type; } cases[] = {
      {"A1", "42", VarType::Double},           {"A2", "3.25", VarType::Double},
      {"A3", "-0.5", VarType::Double},         {"A4", "螺栓 GB5782", VarType::String},
      {"A5", "2024-03-05", VarType::Date},     {"A6", "2024-03-05 13:45:30", VarType::Date},
      {"C1", "C1", VarType::String},           {"B1", "", VarType::Empty},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.Text(ParseA1(c.cell)), c.text) << c.cell;
    EXPECT_EQ(s.Value(ParseA1(c.cell)).Type(), c.type) << c.cell;
  }
  EXPECT_EQ(book.FindSheet("second")->Text({1, 1}), "second");
  // The kind comes from the content, never from the name.
  std::filesystem::copy_file(path, dir / "legacy named.xlsx");
  EXPECT_TRUE(Workbook::Open(dir / "legacy named.xlsx").IsLegacy());
  EXPECT_FALSE(Workbook::Open(kvtest::Fixture(dir, "sizes", "sizes.xls")).IsLegacy());
  // FreeXL reads no sizes: the legacy defaults, and the flag says so.
  EXPECT_EQ(s.RowHeight(2), kLegacyRowHeight);
  EXPECT_EQ(s.ColumnWidth(2), kLegacyColumnWidth);

  // Taken before the edits, to prove afterwards that they did not reach the file.
  const std::string before = kvtest::Slurp(path);
  // The arguments are ordinary ones, with rows and columns from 1 and a sheet that exists, so the
  // refusal has to come from the kind of workbook.
  const std::function<void()> edits[] = {
      [&] { s.SetText({1, 1}, "x"); },       [&] { s.SetNumber({1, 1}, 1); },
      [&] { s.CopyRows(1, 2, 3); },          [&] { s.DeleteRows(1, 1); },
      [&] { s.SetColumnFormat(1, 1, "@"); }, [&] { s.SetColumnWidth(1, 1, 5); },
      [&] { book.KeepOnlySheet("数据"); },   [&] { book.Save(dir / "out.xlsx"); },
  };
  for (const auto& edit : edits) {
    const auto e = ErrorOf(edit);
    EXPECT_EQ(e.Number(), 5);
    // A bad argument also gives number 5, so only the wording shows that the edit was refused for
    // the legacy format.
    EXPECT_NE(e.Description().find("legacy .xls workbook"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(s.Text({1, 1}), "42");
  EXPECT_EQ(kvtest::Slurp(path), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.xlsx"));
}

TEST(ReadWorkbook, DamagedAndHostileFilesAreRefusedCleanly) {
  TempFolder dir;
  // The reason is a fragment of the expected message. As the cases share one number, it is what
  // ties each fixture to the check meant to stop it, rather than to some other refusal on the way.
  const struct { const char* fixture; int number; const char* reason; } cases[] = {
      {"text", 321, "is not a workbook"},
      {"truncated", 321, "is damaged: its zip container cannot be read"},
      {"bomb", 321, "is over a reading limit: the entry \"xl/worksheets/sheet1.xml\" expands more than"},
      {"lying", 321, "is damaged: the entry \"xl/worksheets/sheet1.xml\""},
      {"entries", 321, "is over a reading limit: more than 10000 entries"},
      {"entities", 321, "xl/workbook.xml declares a document type (DOCTYPE)"},
      {"escape", 321, "points outside the package (\"../../../../etc/passwd\")"},
      {"beyond", 321, "row \"1048577\" is beyond the sheet's 1048576 rows"},
      {"shared-index", 321, "cell A1 refers to shared string \"5\", but there are 0"},
      {"style-index", 321, "cell A1 refers to style \"99\""},
      {"document", 321, "is not a workbook: its main document is a \"document\""},
      {"compound", 321, "cannot be read as a legacy .xls workbook"},
  };
  for (const auto& c : cases) {
    const auto path = kvtest::Fixture(dir, c.fixture);
    // The fixtures gather in one folder, so the listing is taken anew for each case, after its
    // fixture is written and before the file is opened.
    const auto listing = kvtest::Listing(dir.Path());
    const auto e = ErrorOf([&] { Workbook::Open(path); });
    EXPECT_EQ(e.Number(), c.number) << c.fixture;
    EXPECT_NE(e.Description().find("the workbook \"" + path.string() + "\""), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(c.reason), std::string::npos) << c.fixture << ": " << e.Description();
    EXPECT_EQ(kvtest::Listing(dir.Path()), listing) << c.fixture;  // nothing written
  }
  // A missing file and a folder have numbers of their own, 53 and 75, so a caller can tell them
  // from a file that is there but cannot be read as a workbook.
  const auto missing = ErrorOf([&] { Workbook::Open(dir / "missing.xlsx"); });
  EXPECT_EQ(missing.Number(), 53);
  EXPECT_NE(missing.Description().find("missing.xlsx\" does not exist"), std::string::npos) << missing.Description();
  EXPECT_EQ(ErrorOf([&] { Workbook::Open(dir.Path()); }).Number(), 75);
}
