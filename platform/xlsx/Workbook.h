#pragma once
// Workbooks without a spreadsheet program: an Office Open XML workbook (.xlsx) is read and edited
// in place, so every part of a template that is not changed (styles, fonts, widths, page set-up,
// headers and footers, other sheets, pictures) is written back as it was; a legacy BIFF workbook
// (.xls) is read through FreeXL and never written. The kind is told by the file's content, never
// by its name.
//
//   auto book = kv::xlsx::Workbook::Open(path);        // everything is read now; no file stays open
//   if (auto sheet = book.FindSheet("零件明细表")) {     // ignoring case; none when it is not there
//     std::string t = sheet->Text(kv::xlsx::ParseA1("B2"));
//     double h = sheet->RowHeight(2), w = sheet->ColumnWidth(2);
//     sheet->CopyRows(1, 31, 32);                      // a page block inserted below the template
//     sheet->SetText({33, 1}, "Q517-101");             // keeps the cell's style
//     sheet->DeleteRows(1, 31);
//   }
//   book.KeepOnlySheet("零件明细表");                   // for a PDF of that sheet alone
//   book.Save(out);                                    // always .xlsx, atomically
//
//   auto table = kv::xlsx::Workbook::New();            // one sheet, "Sheet1"
//   table.ActiveSheet().SetColumnFormat(1, 4, "@");    // text, so "001" stays "001"
//
// Errors are kv::vb::Error, each naming the file and the reason in plain words: 53 the file does
// not exist, 70 it may not be read, 75 it cannot be read; 321 it is not a workbook, is damaged or
// is over one of the reading limits (entries, sizes, compression ratio of the zip; a DOCTYPE in
// any XML part; a relationship leaving the package; a reference, shared-string index or style
// index a sheet cannot hold). A failed Open gives no workbook; a refused edit changes nothing.
// Arguments the caller gets wrong raise 5 (a bad cell reference, row or column, an edit that
// would cut a merged range, text that is no UTF-8 or is too long, an edit of a legacy workbook);
// 9 an unknown sheet for KeepOnlySheet, or a Sheet whose sheet KeepOnlySheet dropped.
//
// Not adjusted when rows are copied, inserted or deleted (the templates hold none of them):
// formulas, defined names and print areas, conditional formats, data validations, hyperlinks and
// drawings. A calculation chain is dropped from an edited workbook (the program rebuilds it).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace kv::xlsx {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;

// Sizes a legacy workbook gives (its rows and columns keep no sizes that FreeXL reads): the
// legacy program's defaults, 12.75 points and 8.43 characters.
inline constexpr double kLegacyRowHeight = 12.75;
inline constexpr double kLegacyColumnWidth = 8.43;

// A cell by row and column, both counted from 1.
struct CellRef {
  int32_t row = 1;
  int32_t column = 1;
  bool operator==(const CellRef&) const = default;
};

// "B2" is {2, 2}: column letters in either case, then the row number; nothing else (no "$", no
// sheet name, no blanks, no leading zero). Malformed or beyond kMaxRows x kMaxColumns raises 5.
CellRef ParseA1(std::string_view reference);
std::string A1(CellRef cell);             // {2, 2} is "B2"; raises 5 beyond the limits
std::string ColumnName(int32_t column);   // 1 is "A", 16384 is "XFD"; raises 5 outside them

// A rectangle of cells, such as a merged range.
struct CellRange {
  CellRef first, last;
  bool operator==(const CellRange&) const = default;
};

namespace detail {
struct Book;
struct SheetData;
}  // namespace detail

// One worksheet of a workbook. A handle: copies refer to the same sheet, and it keeps its
// workbook's contents alive.
class Sheet {
 public:
  const std::string& Name() const;

  // --- reading ---
  // The cell as text, "" for a missing or empty cell: numbers as kv::vb::CStr writes them;
  // a number whose format is a date format as yyyy-mm-dd, with " hh:mm:ss" unless the time is
  // midnight, in the workbook's date system (a time below one day alone as hh:mm:ss); booleans
  // "TRUE" / "FALSE"; error values as shown ("#DIV/0!"); a formula by its cached value (none
  // gives ""); strings exactly, the runs of rich text joined. In a merged range the value stands
  // in its top-left cell.
  std::string Text(CellRef cell) const;
  // The value itself: Empty, Double, String, Boolean, or Date for a number in a date format;
  // an error value is its text.
  vb::Variant Value(CellRef cell) const;
  // Points, from the sheet's default when the row sets none; a hidden row is 0.
  double RowHeight(int32_t row) const;
  // Characters as the spreadsheet shows the width (the stored width less its padding, through
  // the default font's widest digit), from the sheet's default when the column sets none; a
  // hidden column is 0.
  double ColumnWidth(int32_t column) const;
  std::vector<CellRange> MergedRanges() const;  // in the order the sheet holds them
  std::vector<int32_t> RowBreaks() const;       // rows that a manual page break follows, ascending

  // --- editing (.xlsx only) ---
  // Writes text (a shared string) or a number into the cell, keeping its style; a new cell takes
  // its row's style, else its column's. Replaces a formula that was there.
  void SetText(CellRef cell, std::string_view text);
  void SetNumber(CellRef cell, double value);
  // Columns first..last get the number format ("@" text, "0.00", "yyyy-mm-dd", ...), their
  // existing cells with them.
  void SetColumnFormat(int32_t first, int32_t last, std::string_view numberFormat);
  // Columns first..last get the width in characters (0 to 255), as ColumnWidth reads it.
  void SetColumnWidth(int32_t first, int32_t last, double characters);
  // Inserts a copy of rows first..last so that it starts at row `target`; the rows from `target`
  // on move down by the block's height. The copy carries values, styles, row heights, hidden
  // rows, the merged ranges wholly inside the block and the manual page breaks after its rows
  // (a break after the last row comes with it); merges and breaks below `target` move down. A
  // merged range (or shared formula range) crossing an edge of the block, or cut by the insertion
  // at `target`, raises 5 and nothing changes.
  void CopyRows(int32_t first, int32_t last, int32_t target);
  // Deletes rows first..last; the rows below move up with their values, styles, heights, merges
  // and breaks. Merges and breaks inside the rows go with them; a merge crossing an edge raises 5.
  void DeleteRows(int32_t first, int32_t last);

 private:
  friend class Workbook;
  Sheet(std::shared_ptr<detail::Book> book, std::shared_ptr<detail::SheetData> sheet);
  detail::SheetData& Data() const;  // raises 9 once the sheet was dropped
  detail::SheetData& Editable() const;
  std::shared_ptr<detail::Book> book_;
  std::shared_ptr<detail::SheetData> sheet_;
};

class Workbook {
 public:
  // Reads the whole workbook into memory: .xlsx or .xls by content.
  static Workbook Open(const std::filesystem::path& path);
  // A new workbook with one empty sheet, "Sheet1".
  static Workbook New();

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  // The file it was opened from or last saved to; empty for a new workbook not yet saved.
  const std::filesystem::path& Path() const;
  // A legacy .xls workbook: read only, and without sizes (HasSizes is false, and RowHeight and
  // ColumnWidth give kLegacyRowHeight and kLegacyColumnWidth).
  bool IsLegacy() const;
  bool HasSizes() const;

  // Worksheet names in workbook order; chart sheets hold no cells and are not listed.
  std::vector<std::string> SheetNames() const;
  // The worksheet of that name, compared ignoring the case of ASCII letters as the spreadsheet
  // does; none when there is no such worksheet.
  std::optional<Sheet> FindSheet(std::string_view name) const;
  // The sheet the workbook opens on (the first worksheet when that is not a worksheet).
  Sheet ActiveSheet() const;

  // Drops every other sheet (chart sheets too) with what only they used, so the workbook holds
  // that sheet alone with its styles, widths, page set-up, merges, heights and breaks. Raises 9
  // for an unknown name, 5 for a legacy workbook.
  void KeepOnlySheet(std::string_view name);

  // Writes the workbook as .xlsx through a temporary file beside `path`, renamed over it when
  // complete: a failed save leaves an existing file as it was and no temporary behind. Raises
  // 5 for a legacy workbook; the file errors of kv::os::ReplacementFile otherwise.
  void Save(const std::filesystem::path& path);

 private:
  explicit Workbook(std::shared_ptr<detail::Book> book);
  std::shared_ptr<detail::Book> book_;
};

}  // namespace kv::xlsx
