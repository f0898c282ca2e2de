/*
 * Runs LibreOffice once per job to turn a workbook into a PDF or to print it. Both entry points
 * create a JobFolder, let Stage check the program and copy the workbook into it, and pass the
 * arguments to Run, which turns a failed start, a timeout or a nonzero exit status into an
 * OfficeError. ConvertToPdf then moves the PDF's bytes to the caller's folder before the JobFolder
 * leaves scope and deletes everything. Stage has to come before Run, whose arguments name the
 * staged copy.
 */
#include "platform/xlsx/Office.h"

#include <stdlib.h>

#include <cctype>
#include <cstdio>

#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/Replace.h"

namespace kv::xlsx {
namespace {

// A job's own folder, removed with everything in it.
class JobFolder {
 public:
  JobFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvcad-office-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in the string itself, so path_ is taken
    // from pattern only afterwards. If this raises, the destructor does not run and there is no
    // folder to remove.
    if (!::mkdtemp(pattern.data())) vb::Raise(75, "cannot make a temporary folder for LibreOffice");
    path_ = pattern;
  }
  ~JobFolder() {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal; an exception leaving this
    // destructor while an OfficeError unwinds would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  // JobFolder is handed on by reference: a copy's destructor would delete the folder while the job
  // still works in it.
  std::filesystem::path path_;
};

std::string FileUrl(const std::filesystem::path& path) {
  std::string url = "file://";
  for (unsigned char c : path.string()) {
    // Works byte by byte and keeps '/' as the separator; a space in a path becomes %20.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating null.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    }
  }
  return url;
}

// The line that says what went wrong: LibreOffice warns about Java on every run.
std::string ErrorLineOf(const os::RunResult& r) {
  // A line starting with "Error" wins at once. Failing that, the first line that is neither blank
  // nor a warning is used, and failing that r.FirstErrorLine().
  std::string first;
  size_t start = 0;
  const std::string& out = r.errorOutput;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    start = end + 1;
    if (line.empty()) continue;
    if (line.rfind("Error", 0) == 0) return line;
    if (first.empty() && line.rfind("Warning", 0) != 0) first = line;
  }
  return first.empty() ? r.FirstErrorLine() : first;
}

// Checks the program and the workbook, and copies the workbook into the job's folder.
std::filesystem::path Stage(const Office& office, const std::filesystem::path& workbook, const JobFolder& job) {
  if (const std::string why = os::ProgramProblem(office.program); !why.empty())
    throw OfficeError(OfficeError::Kind::NotInstalled, "LibreOffice is not installed: " + why);
  if (!os::FileExists(workbook)) vb::Raise(vb::kErrFileNotFound, "the workbook \"" + workbook.string() + "\" does not exist");
  std::string ext = workbook.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "PLAN.XLS" is staged as book.xls and "plan.tmp" as book.xlsx. The fixed stem is why
  // ConvertToPdf can look for book.pdf whatever the workbook is called.
  if (ext != ".xls" && ext != ".xlsx") ext = ".xlsx";
  const std::filesystem::path staged = job.Path() / ("book" + ext);
  std::error_code ec;
  if (!std::filesystem::copy_file(workbook, staged, ec))
    vb::Raise(75, "cannot copy the workbook \"" + workbook.string() + "\" for LibreOffice: " + ec.message());
  return staged;
}

os::RunResult Run(const Office& office, std::vector<std::string> args, const JobFolder& job, const std::string& what) {
  std::vector<std::string> argv = {office.program.string(), "-env:UserInstallation=" + FileUrl(job.Path() / "profile"),
                                   "--headless", "--norestore"};
  argv.insert(argv.end(), args.begin(), args.end());
  os::RunOptions o;
  o.workdir = job.Path();
  o.timeLimit = office.timeLimit;
  o.captureErrors = true;
  o.quiet = true;
  const os::RunResult r = os::RunProgram(argv, o);
  // Tested in this order because the exit status tells something only about a process that started
  // and ended by itself.
  if (!r.started) throw OfficeError(OfficeError::Kind::NotInstalled, "LibreOffice cannot be started: " + r.reason);
  if (r.timedOut)
    throw OfficeError(OfficeError::Kind::TimedOut, "LibreOffice did not finish " + what + " within " +
                                                       std::to_string(office.timeLimit.count()) + " s and was stopped");
  if (r.exitCode != 0) {
    const std::string line = ErrorLineOf(r);
    throw OfficeError(OfficeError::Kind::Failed,
                      "LibreOffice failed " + what + " (exit status " + std::to_string(r.exitCode) + ")" +
                          (line.empty() ? "" : ": " + line),
                      r.exitCode, line);
  }
  return r;
}

}  // namespace

// The exit status stays at its default of -1 for NotInstalled and TimedOut, which Run throws
// without one.
OfficeError::OfficeError(Kind kind, std::string description, int exitStatus, std::string errorLine)
    : vb::Error(kind == Kind::NotInstalled ? vb::kErrCantCreateObject : vb::kErrAutomation, std::move(description)),
      kind_(kind), exitStatus_(exitStatus), errorLine_(std::move(errorLine)) {}

std::filesystem::path ConvertToPdf(const Office& office, const std::filesystem::path& workbook,
                                   const std::filesystem::path& folder) {
  JobFolder job;
  const std::filesystem::path staged = Stage(office, workbook, job);
  // Checked before the run, so a wrong folder fails without waiting for a conversion.
  if (!os::FolderExists(folder)) vb::Raise(vb::kErrPathNotFound, "the folder \"" + folder.string() + "\" does not exist");
  const os::RunResult r = Run(office, {"--convert-to", "pdf", "--outdir", (job.Path() / "out").string(), staged.string()},
                              job, "converting \"" + workbook.string() + "\" to PDF");
  if (!os::FileExists(job.Path() / "out" / "book.pdf")) {
    // It reports a document it cannot load on its error output and still ends with status 0.
    const std::string line = ErrorLineOf(r);
    throw OfficeError(OfficeError::Kind::Failed,
                      "LibreOffice made no PDF of \"" + workbook.string() + "\"" + (line.empty() ? "" : ": " + line), 0, line);
  }
  // Only the last extension is replaced: "plan.v2.xlsx" gives "plan.v2.pdf".
  const std::filesystem::path target = folder / (workbook.stem().string() + ".pdf");
  os::ReplacementFile out(target);
  out.Write(os::ReadFile(job.Path() / "out" / "book.pdf"));
  out.Commit();
  return target;
}

void Print(const Office& office, const std::filesystem::path& workbook, std::string_view printer) {
  // The cast matters: where char is signed, the bytes of a non-ASCII UTF-8 name are negative and
  // would count as control characters.
  for (char c : printer)
    if (static_cast<unsigned char>(c) < 0x20) vb::Raise(vb::kErrInvalidCall, "a printer name holds no control characters");
  // The name becomes an argument of its own, where a leading '-' could be read as an option.
  if (!printer.empty() && printer.front() == '-')
    vb::Raise(vb::kErrInvalidCall, "\"" + std::string(printer) + "\" is not a printer name");
  JobFolder job;
  const std::filesystem::path staged = Stage(office, workbook, job);
  std::vector<std::string> args;
  if (printer.empty()) args = {"-p", staged.string()};
  else args = {"--pt", std::string(printer), staged.string()};
  Run(office, args, job, "printing \"" + workbook.string() + "\"");
}

}  // namespace kv::xlsx
