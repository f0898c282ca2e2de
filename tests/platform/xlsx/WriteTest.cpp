/*
 * Builds workbooks in memory, saves them and checks the files from two sides: through openpyxl,
 * run as a separate program, and through Workbook::Open. The outside reader matters because a
 * writer and a reader that share a mistake would still agree with each other. Further tests show
 * that refused edits leave no trace in the book, and that a failed save leaves the folder and the
 * files in it as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/xlsx/Workbook.h"
#include "tests/platform/xlsx/XlsxTestSupport.h"

using namespace kv::xlsx;
using kvtest::ErrorOf;

TEST(NewWorkbook, TextColumnsKeepTheirTextInOpenpyxlAndBack) {
  TempFolder dir;
  auto book = Workbook::New();
  EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Sheet1"}));
  EXPECT_TRUE(book.Path().empty());
  // The sheet works as a handle on the book: what is set through it is what book.Save writes.
  Sheet s = book.ActiveSheet();
  s.SetColumnFormat(1, 3, "@");
  s.SetText({1, 1}, "first");
  // A null third field skips the openpyxl check and leaves only the round trip. The control
  // character text needs its explicit length 7, since it starts with a NUL, and its literal is
  // split because "\x01be" would be read as one long hex escape.
  const struct { CellRef cell; std::string text; const char* openpyxl; } texts[] = {
      {{1, 1}, "001", "str:'001'"},  // replaces "first"
      {{1, 2}, "1/2", "str:'1/2'"},
      {{1, 3}, "  螺栓 GB5782 ", "str:'  螺栓 GB5782 '"},
      {{2, 3}, "a\tb\nc", "str:'a\\tb\\nc'"},
      {{2, 1}, "a\r\nb", nullptr},    // CR is escaped as the format says; openpyxl keeps escapes as text
      {{2, 2}, "_x0041_", nullptr},   // a literal escape sequence stays literal
      {{3, 1}, "", nullptr},
      {{3, 2}, std::string("\0\x01" "bell\x07", 7), nullptr},  // control characters XML cannot carry
  };
  for (const auto& t : texts) s.SetText(t.cell, t.text);
  // The sum is 0.30000000000000004, which takes 17 significant digits to write; with 15 it would
  // come back as 0.3.
  const double sum = 0.1 + 0.2;
  s.SetNumber({1, 4}, 3.5);
  s.SetNumber({2, 4}, sum);
  s.SetNumber({3, 4}, -1e-300);
  s.SetColumnWidth(5, 6, 12);
  const auto path = dir / "table.xlsx";
  book.Save(path);
  EXPECT_EQ(book.Path(), path);

  const auto view = kvtest::Openpyxl(path);
  ASSERT_TRUE(view.loaded) << view.errors;
  EXPECT_EQ(view.All("sheet"), (std::vector<std::string>{"Sheet1"}));
  for (const auto& t : texts) {
    if (!t.openpyxl) continue;
    EXPECT_EQ(view.Get("value:Sheet1!" + A1(t.cell)), t.openpyxl) << A1(t.cell);
    EXPECT_EQ(view.Get("format:Sheet1!" + A1(t.cell)), "@") << A1(t.cell);
  }
  // The loop skips B2, whose openpyxl value is null, so its format is checked here.
  EXPECT_EQ(view.Get("format:Sheet1!B2"), "@");
  EXPECT_EQ(view.Get("value:Sheet1!D1"), "float:3.5");
  EXPECT_EQ(view.Get("value:Sheet1!D2"), "float:0.30000000000000004");
  EXPECT_EQ(view.Get("format:Sheet1!D1"), "");  // column D was not formatted
  // 12 digits of 7 pixels plus 5 of padding make 89 pixels; 89/7 cut down to a whole 256th is
  // 3254/256 = 12.7109375.
  EXPECT_EQ(view.Get("width:Sheet1!E"), "12.7109");

  const auto back = Workbook::Open(path);
  const Sheet r = back.ActiveSheet();
  for (const auto& t : texts) EXPECT_EQ(r.Text(t.cell), t.text) << A1(t.cell);
  // Exact equality is meant: the number must survive the file without losing a bit.
  EXPECT_EQ(r.Value({2, 4}).AsDouble(), sum);
  EXPECT_EQ(r.Value({3, 4}).AsDouble(), -1e-300);
  EXPECT_EQ(r.ColumnWidth(5), 12);
  EXPECT_EQ(r.ColumnWidth(6), 12);
  EXPECT_EQ(r.ColumnWidth(7), 8.43);
}

TEST(NewWorkbook, BadInputChangesNothing) {
  TempFolder dir;
  Workbook::New().Save(dir / "fresh.xlsx");
  auto book = Workbook::New();
  Sheet s = book.ActiveSheet();
  // Each edit breaks a rule on its own: a position off the sheet, bytes that are not UTF-8, a text
  // one character too long, a number that is not finite, a range running backwards, an empty
  // format or a width out of range.
  const std::function<void()> refused[] = {
      [&] { s.SetText({0, 1}, "x"); },
      [&] { s.SetText({1, kMaxColumns + 1}, "x"); },
      [&] { s.SetText({1, 1}, "\xff\xfe"); },
      [&] { s.SetText({1, 1}, std::string(32768, 'x')); },
      [&] { s.SetNumber({1, 1}, std::nan("")); },
      [&] { s.SetNumber({1, 1}, HUGE_VAL); },
      [&] { s.SetColumnFormat(0, 2, "@"); },
      [&] { s.SetColumnFormat(3, 2, "@"); },
      [&] { s.SetColumnFormat(1, 2, ""); },
      [&] { s.SetColumnWidth(1, 2, 256); },
      [&] { s.SetColumnWidth(1, 2, -1); },
      [&] { s.CopyRows(2, 1, 5); },
      [&] { s.CopyRows(1, 1, 0); },
      [&] { s.DeleteRows(0, 1); },
  };
  for (const auto& f : refused) EXPECT_EQ(ErrorOf(f).Number(), 5);
  s.SetText({1, 1}, std::string(32767, 'x'));  // the most a cell holds is fine

  auto untouched = Workbook::New();
  untouched.ActiveSheet().SetText({1, 1}, "x");
  // A lone lead byte without its continuation is not UTF-8. The edit aims at the filled cell, so a
  // half-done change would replace or clear the "x".
  EXPECT_EQ(ErrorOf([&] { untouched.ActiveSheet().SetText({1, 1}, "\xc3"); }).Number(), 5);
  untouched.Save(dir / "one.xlsx");
  auto same = Workbook::New();
  same.ActiveSheet().SetText({1, 1}, "x");
  same.Save(dir / "two.xlsx");
  // The same workbook gives the same bytes, so a refused edit left no trace.
  EXPECT_EQ(kvtest::Slurp(dir / "one.xlsx"), kvtest::Slurp(dir / "two.xlsx"));
}

TEST(SaveWorkbook, ReplacesWholeOrLeavesEverythingAsItWas) {
  TempFolder dir;
  auto book = Workbook::New();
  book.ActiveSheet().SetText({1, 1}, "新");
  kvtest::Put(dir / "old.xlsx", "the old file");
  book.Save(dir / "old.xlsx");
  // The exact listing also shows that saving leaves no helper file beside the target.
  EXPECT_EQ(kvtest::Listing(dir.Path()), (std::vector<std::string>{"old.xlsx"}));
  EXPECT_EQ(Workbook::Open(dir / "old.xlsx").ActiveSheet().Text({1, 1}), "新");

  const auto before = kvtest::Slurp(dir / "old.xlsx");
  // The book now differs from the file it was saved to, so a failed save that wrote there after
  // all would change the bytes compared at the end.
  book.ActiveSheet().SetText({1, 1}, "newer");
  const auto missing = ErrorOf([&] { book.Save(dir / "no" / "such" / "x.xlsx"); });
  EXPECT_EQ(missing.Number(), 76);
  EXPECT_NE(missing.Description().find("x.xlsx"), std::string::npos) << missing.Description();
  std::filesystem::create_directory(dir / "folder");
  // A folder in the target's place gives 75, a missing parent folder 76.
  EXPECT_EQ(ErrorOf([&] { book.Save(dir / "folder"); }).Number(), 75);
  EXPECT_EQ(kvtest::Listing(dir.Path()), (std::vector<std::string>{"folder", "old.xlsx"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
  EXPECT_EQ(kvtest::Slurp(dir / "old.xlsx"), before);
}
