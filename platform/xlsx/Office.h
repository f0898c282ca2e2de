#pragma once
// PDF and printing of workbooks through LibreOffice, started headless by the absolute path that
// a setting names (kv::registry::ConfiguredProgram(kv::registry::kLibreOfficeProgram)), never
// found through PATH. Each job runs in a temporary folder of its own with a LibreOffice profile
// of its own, so a LibreOffice the user has open does not take the job; the workbook is copied
// there first, so the caller's files are only read, whatever happens. A time limit ends a job
// that hangs, with every process it started.
//
//   kv::xlsx::Office office{program};
//   auto pdf = kv::xlsx::ConvertToPdf(office, saved, kv::os::UserDataFolder());
//   kv::os::StartProgram({viewer.string(), pdf.string()});   // the preview
//   kv::xlsx::Print(office, saved, "");                       // the default printer
//
// For one sheet alone, open the saved workbook, KeepOnlySheet, save it to a temporary file and
// convert that.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/vb/Error.h"

namespace kv::xlsx {

struct Office {
  std::filesystem::path program;  // soffice, by its absolute path
  std::chrono::seconds timeLimit{120};
};

// How a job failed, so the caller can word it. Numbers: 429 NotInstalled (as when the
// spreadsheet program could not be created), 440 Failed and TimedOut.
class OfficeError : public vb::Error {
 public:
  enum class Kind {
    NotInstalled,  // no program given, or no executable file at its path
    Failed,        // LibreOffice ended with an error, or made no PDF
    TimedOut,      // stopped at the time limit
  };
  OfficeError(Kind kind, std::string description, int exitStatus = -1, std::string errorLine = {});
  Kind GetKind() const { return kind_; }
  int ExitStatus() const { return exitStatus_; }                 // Failed: LibreOffice's exit status
  const std::string& ErrorLine() const { return errorLine_; }    // Failed: its first error line

 private:
  Kind kind_;
  int exitStatus_;
  std::string errorLine_;
};

// Converts the workbook to "<folder>/<its name>.pdf" (replacing a file of that name whole) and
// returns that path. Raises OfficeError, or 53 when the workbook does not exist and the errors
// of kv::os::ReplacementFile for the PDF.
std::filesystem::path ConvertToPdf(const Office& office, const std::filesystem::path& workbook,
                                   const std::filesystem::path& folder);

// Prints the workbook on the named printer, or the default one when `printer` is empty.
// LibreOffice says nothing of a printer it cannot reach: success means the job was handed on.
void Print(const Office& office, const std::filesystem::path& workbook, std::string_view printer);

}  // namespace kv::xlsx
