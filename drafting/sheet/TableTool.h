#pragma once
// KvCADLib02.TableTool: a cell range of a workbook drawn as a table of texts, and a table of
// texts in the drawing written to a new workbook.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/CadTypes.h"
#include "platform/com/Dispatch.h"
#include "platform/xlsx/Workbook.h"

namespace KvCADLib02 {

class TableTool : public kv::com::DispatchOf<TableTool> {
 public:
  static constexpr const char* kClassName = "TableTool";
  static void DefineMembers(kv::com::ClassBuilder<TableTool>& c);

  void Xls2CAD();
  void CAD2Xls();
};

// The workbook of the import while its dialog shows: read into memory when the file box is
// left, its sheet chosen at OK, released before the point is asked and on every other end.
struct TableToolModule {
  std::optional<kv::xlsx::Workbook> XlsBook;
  std::optional<kv::xlsx::Sheet> XlsSheet;
  void Release() noexcept;
};
TableToolModule& Tables();

// The largest range the import draws.
inline constexpr int64_t kMaxImportCells = 100000;

// A count typed into a dialog: a number whose whole value (halves to even) is at least 1 and
// at most `most`; nothing otherwise.
std::optional<int32_t> CountOf(std::string_view text, int32_t most = INT32_MAX);
// A positive, finite number; nothing otherwise.
std::optional<double> PositiveOf(std::string_view text);

// The column spacings of the export: one positive number for every column, or one per column
// separated by "/"; nothing for any other text.
std::optional<std::vector<double>> ColumnSpacings(std::string_view text, int32_t columns);

// The column letters of a column number given as text, lower case: 1 "a", 26 "z", 27 "aa",
// 703 "aaa"; "" below 1. The text converts as a 16-bit whole number (VB's CInt).
std::string ColumnLetters(const std::string& number);

// The cell a text at `p` goes to on a grid whose first text stands at `origin`: columns
// `spacings` apart (within 0.0001), rows `rowSpacing` apart (rounded halves to even), blocks of
// `rowsPerBlock` rows side by side. Nothing for a text on no column, or whose cell would lie
// above the first row or beyond the sheet.
std::optional<kv::xlsx::CellRef> CellOfText(const kv::cad::Point3& p, const kv::cad::Point3& origin,
                                            const std::vector<double>& spacings, double rowSpacing,
                                            int32_t rowsPerBlock);

}  // namespace KvCADLib02
