#pragma once
// The structure reports of the browser's selected node, written into a copy of the shipped
// template workbook (one sheet per kind, its template block copied once per page), saved
// into the user-data folder whole or not at all, then previewed as a PDF or printed.
#include <filesystem>
#include <string>
#include <string_view>

namespace KvCADLib03 {

class FrmView;

// Runs the report the dialog chose (the library's ReportKind, ReportWithSub, ReportOutput).
void BuildStructureReport(FrmView& view);

// The report file of a node's whole code and a kind: the code as one file-name part ("/",
// "\" and control characters become "_") and the kind, ".xlsx", in `folder`. Raises 5 when
// the name is no bare file name.
std::filesystem::path ReportFile(const std::filesystem::path& folder, std::string_view code,
                                 std::string_view kind);

// The setting that names the printer reports go to; empty or missing is the default printer.
inline constexpr const char* kReportPrinterSetting = "报表打印机";

}  // namespace KvCADLib03
