#include <gtest/gtest.h>

#include "platform/xlsx/Detail.h"
#include "platform/xlsx/Workbook.h"
#include "tests/platform/xlsx/XlsxTestSupport.h"

using namespace kv::xlsx;
using kvtest::ErrorOf;

namespace {

// The parts of a saved workbook by name, to see which were written back as they were.
std::map<std::string, std::string> Parts(const std::filesystem::path& file) {
  const auto package = detail::Package::Read(kvtest::Slurp(file), file.string());
  std::map<std::string, std::string> parts;
  for (const auto& name : package.Names()) parts[name] = *package.Find(name);
  return parts;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(EditWorkbook, FillsATemplateByCopyingPageBlocksAndDeletingTheTemplate) {
  TempFolder dir;
  const auto templ = kvtest::Fixture(dir, "template");
  const auto original = kvtest::Openpyxl(templ);
  ASSERT_TRUE(original.loaded) << original.errors;
  auto book = Workbook::Open(templ);
  Sheet s = *book.FindSheet("报表");
  // Rows 1..3 are the page block: two pages go below it, then the template goes.
  s.CopyRows(1, 3, 4);
  s.CopyRows(1, 3, 7);
  s.SetText({6, 1}, "第 1 页");
  s.SetText({9, 1}, "第 2 页");
  s.SetNumber({5, 2}, 2.75);
  s.SetText({4, 1}, "零件明细表 Q517-20100");
  s.DeleteRows(1, 3);
  const auto out = dir / "filled.xlsx";
  book.Save(out);

  const auto v = kvtest::Openpyxl(out);
  ASSERT_TRUE(v.loaded) << v.errors;
  const struct { const char* key; const char* value; } facts[] = {
      {"value:报表!A1", "str:'零件明细表 Q517-20100'"}, {"value:报表!A2", "str:'代号'"},
      {"value:报表!B2", "float:2.75"},                   {"value:报表!A3", "str:'第 1 页'"},
      {"value:报表!A4", "str:'零件明细表'"},             {"value:报表!A5", "str:'代号'"},
      {"value:报表!B5", "float:1.5"},                    {"value:报表!A6", "str:'第 2 页'"},
      {"value:报表!A8", "str:'below'"},                  {"value:报表!A7", ""},
      {"bold:报表!A1", "1"},                             {"bold:报表!A4", "1"},
      {"format:报表!B2", "0.00"},                        {"format:报表!B5", "0.00"},
      {"fill:报表!C2", "00FFFF00"},                      {"fill:报表!C5", "00FFFF00"},
      {"height:报表!1", "20"},                           {"height:报表!3", "30"},
      {"height:报表!4", "20"},                           {"height:报表!6", "30"},
      {"hidden:报表!8", "1"},                            {"hidden:报表!5", ""},
      {"width:报表!A", "20"},
  };
  for (const auto& f : facts) EXPECT_EQ(v.Get(f.key), f.value) << f.key;
  EXPECT_EQ(Sorted(v.All("merge:报表")), (std::vector<std::string>{"A1:C1", "A4:C4", "B8:C9"}));
  EXPECT_EQ(v.All("break:报表"), (std::vector<std::string>{"3", "6", "9"}));
  EXPECT_EQ(v.Of("其他"), original.Of("其他"));
  EXPECT_EQ(v.All("name"), (std::vector<std::string>{"OtherCell"}));

  // What was not edited is written back byte for byte.
  const auto before = Parts(templ), after = Parts(out);
  for (const char* part : {"xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/workbook.xml", "docProps/app.xml"})
    EXPECT_EQ(after.at(part), before.at(part)) << part;
  EXPECT_NE(after.at("xl/worksheets/sheet1.xml"), before.at("xl/worksheets/sheet1.xml"));

  // And the layer reads its own work back the same way.
  const auto back = Workbook::Open(out);
  const Sheet r = *back.FindSheet("报表");
  EXPECT_EQ(r.RowBreaks(), (std::vector<int32_t>{3, 6, 9}));
  EXPECT_EQ(r.RowHeight(4), 20);
  EXPECT_EQ(r.RowHeight(8), 0);
  EXPECT_EQ(r.Text({6, 1}), "第 2 页");
}

TEST(EditWorkbook, RowsMoveAsTheSpreadsheetMovesThem) {
  enum Op { Copy, Delete };
  const struct {
    Op op;
    int32_t first, last, target;
    std::vector<int> rows;  // the label of each row from 1 on, 0 for an empty row
  } cases[] = {
      {Copy, 2, 3, 6, {1, 2, 3, 4, 5, 2, 3, 6, 7, 8}},
      {Copy, 2, 3, 1, {2, 3, 1, 2, 3, 4, 5, 6, 7, 8}},
      {Copy, 2, 3, 3, {1, 2, 2, 3, 3, 4, 5, 6, 7, 8}},  // inserted inside the block it copies
      {Copy, 7, 8, 12, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 7, 8}},
      {Copy, 8, 10, 2, {1, 8, 0, 0, 2, 3, 4, 5, 6, 7, 8}},  // empty rows of the block stay empty
      {Delete, 2, 3, 0, {1, 4, 5, 6, 7, 8}},
      {Delete, 8, 8, 0, {1, 2, 3, 4, 5, 6, 7}},
      {Delete, 1, 8, 0, {}},
      {Delete, 10, 12, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    auto book = Workbook::New();
    Sheet s = book.ActiveSheet();
    for (int row = 1; row <= 8; ++row) {
      s.SetText({row, 1}, "r" + std::to_string(row));
      s.SetNumber({row, 3}, row);
    }
    if (c.op == Copy) s.CopyRows(c.first, c.last, c.target);
    else s.DeleteRows(c.first, c.last);
    book.Save(dir / "moved.xlsx");
    const auto back = Workbook::Open(dir / "moved.xlsx");
    const Sheet r = back.ActiveSheet();
    const std::string what = (c.op == Copy ? "copy " : "delete ") + std::to_string(c.first) + ".." +
                             std::to_string(c.last) + (c.op == Copy ? " to " + std::to_string(c.target) : "");
    for (int32_t row = 1; row <= 20; ++row) {
      const int label = row <= static_cast<int32_t>(c.rows.size()) ? c.rows[row - 1] : 0;
      EXPECT_EQ(r.Text({row, 1}), label ? "r" + std::to_string(label) : "") << what << ", row " << row;
      EXPECT_EQ(r.Text({row, 3}), label ? std::to_string(label) : "") << what << ", row " << row;
    }
  }
}

TEST(EditWorkbook, AMergeCutByTheEditIsRefusedAndNothingChanges) {
  TempFolder dir;
  const auto templ = kvtest::Fixture(dir, "template-cross");  // merges A1:C1, D3:D4, B5:C6
  auto book = Workbook::Open(templ);
  Sheet s = *book.FindSheet("报表");
  const struct { std::function<void()> edit; const char* reason; } refused[] = {
      {[&] { s.CopyRows(1, 3, 7); }, "the merged range D3:D4 of the sheet \"报表\""},
      {[&] { s.CopyRows(1, 3, 7); }, "crosses the edge of rows 1 to 3"},
      {[&] { s.DeleteRows(1, 3); }, "crosses the edge of rows 1 to 3"},
      {[&] { s.DeleteRows(4, 4); }, "crosses the edge of rows 4 to 4"},
      {[&] { s.CopyRows(1, 2, 4); }, "D3:D4 of the sheet \"报表\" of the workbook \""},
      {[&] { s.CopyRows(1, 2, 4); }, "would be cut by rows inserted at row 4"},
      {[&] { s.CopyRows(1, 2, 6); }, "B5:C6"},
      {[&] { s.CopyRows(1, 1, kMaxRows + 1); }, "are not rows of a sheet"},
      {[&] { s.CopyRows(1, 7, kMaxRows - 2); }, "no room"},
  };
  for (const auto& r : refused) {
    const auto e = ErrorOf(r.edit);
    EXPECT_EQ(e.Number(), 5);
    EXPECT_NE(e.Description().find(r.reason), std::string::npos) << e.Description();
  }
  s.DeleteRows(5, 6);    // a merge wholly inside goes with its rows
  s.CopyRows(1, 1, 20);  // one wholly inside comes with its copy
  EXPECT_EQ(s.MergedRanges(), (std::vector<CellRange>{{{1, 1}, {1, 3}}, {{3, 4}, {4, 4}}, {{20, 1}, {20, 3}}}));

  auto untouched = Workbook::Open(templ);
  Sheet u = *untouched.FindSheet("报表");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ErrorOf([&] { u.CopyRows(1, 3, 7); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] { u.DeleteRows(2, 3); }).Number(), 5);
  untouched.Save(dir / "same.xlsx");
  EXPECT_EQ(Parts(dir / "same.xlsx"), Parts(templ));
}

TEST(EditWorkbook, WritesKeepStylesAndReplaceFormulas) {
  TempFolder dir;
  auto book = Workbook::Open(kvtest::Fixture(dir, "values"));
  Sheet s = *book.FindSheet("数据");
  s.SetNumber(ParseA1("B1"), 45000);      // keeps its date format
  s.SetText(ParseA1("D1"), "no formula");  // was =1/4
  s.SetText(ParseA1("F1"), "粗");          // an empty bold cell
  s.SetNumber(ParseA1("K40"), 1);          // beyond the used cells
  book.Save(dir / "written.xlsx");
  const auto v = kvtest::Openpyxl(dir / "written.xlsx");
  ASSERT_TRUE(v.loaded) << v.errors;
  EXPECT_EQ(v.Get("value:数据!B1"), "datetime:datetime.datetime(2023, 3, 15, 0, 0)");
  EXPECT_EQ(v.Get("format:数据!B1"), "yyyy-mm-dd h:mm:ss");
  EXPECT_EQ(v.Get("value:数据!D1"), "str:'no formula'");
  EXPECT_EQ(v.Get("bold:数据!F1"), "1");
  EXPECT_EQ(v.Get("value:数据!K40"), "int:1");
  EXPECT_EQ(v.Get("value:数据!E1"), "str:'螺栓 GB'");
  const auto back = Workbook::Open(dir / "written.xlsx");
  EXPECT_EQ(back.FindSheet("数据")->Text(ParseA1("B1")), "2023-03-15");
  EXPECT_EQ(back.FindSheet("数据")->Text(ParseA1("D2")), "ab");
}

TEST(EditWorkbook, KeepOnlySheetLeavesThatSheetAlone) {
  TempFolder dir;
  {
    auto book = Workbook::Open(kvtest::Fixture(dir, "template"));
    Sheet dropped = *book.FindSheet("其他");
    book.KeepOnlySheet("报表");
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"报表"}));
    EXPECT_EQ(ErrorOf([&] { dropped.Text({1, 1}); }).Number(), 9);
    book.Save(dir / "one.xlsx");
    const auto v = kvtest::Openpyxl(dir / "one.xlsx");
    ASSERT_TRUE(v.loaded) << v.errors;
    EXPECT_EQ(v.All("sheet"), (std::vector<std::string>{"报表"}));
    EXPECT_EQ(v.All("name"), std::vector<std::string>{});  // it named a cell of the dropped sheet
    EXPECT_EQ(v.Of("报表"), kvtest::Openpyxl(dir / "template.xlsx").Of("报表"));
    EXPECT_FALSE(Parts(dir / "one.xlsx").count("xl/worksheets/sheet2.xml"));
  }
  {
    auto book = Workbook::Open(kvtest::Fixture(dir, "values"));
    const auto e = ErrorOf([&] { book.KeepOnlySheet("Third"); });
    EXPECT_EQ(e.Number(), 9);
    EXPECT_NE(e.Description().find("there is no sheet \"Third\""), std::string::npos) << e.Description();
    EXPECT_EQ(book.SheetNames().size(), 2u);
    book.KeepOnlySheet("second");  // the chart sheet goes too, with its chart
    book.Save(dir / "second.xlsx");
    const auto parts = Parts(dir / "second.xlsx");
    for (const auto& [name, bytes] : parts) {
      EXPECT_EQ(name.find("chart"), std::string::npos) << name;
      EXPECT_EQ(name.find("drawing"), std::string::npos) << name;
    }
    const auto v = kvtest::Openpyxl(dir / "second.xlsx");
    ASSERT_TRUE(v.loaded) << v.errors;
    EXPECT_EQ(v.All("sheet"), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(v.All("chartsheet"), std::vector<std::string>{});
    EXPECT_EQ(v.Get("value:Second!A1"), "str:'second'");
  }
}
