#include <gtest/gtest.h>

#include <fstream>

#include "platform/xlsx/Office.h"
#include "platform/xlsx/Workbook.h"
#include "tests/platform/xlsx/XlsxTestSupport.h"

using namespace kv::xlsx;
using Kind = OfficeError::Kind;

namespace {

// A stand-in for soffice that records its arguments and does what the file "mode" beside it says.
std::filesystem::path FakeOffice(const TempFolder& dir) {
  const auto program = dir / "soffice";
  std::ofstream(program) << R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args"
out=
while [ $# -gt 1 ]; do
  [ "$1" = --outdir ] && out=$2
  shift
done
case $(cat "$here/mode") in
  pdf) [ -z "$out" ] || { mkdir -p "$out" && printf '%%PDF-fake' > "$out/book.pdf"; } ;;
  nopdf) echo 'Warning: failed to launch javaldx - java may not function correctly' >&2
         echo 'Error: source file could not be loaded' >&2 ;;
  fail) echo 'Warning: failed to launch javaldx - java may not function correctly' >&2
        echo 'the printer went away' >&2; exit 3 ;;
  hang) sleep 60 ;;
esac
)";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

OfficeError OfficeErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const OfficeError& e) {
    return e;
  }
  ADD_FAILURE() << "no OfficeError was raised";
  return OfficeError(Kind::Failed, "");
}

std::string Output(const std::vector<std::string>& argv) {
  TempFolder dir;
  std::vector<std::string> args = {"/bin/sh", "-c", "\"$@\" > out 2>&1", "sh"};
  args.insert(args.end(), argv.begin(), argv.end());
  kv::os::RunProgram(args, dir.Path());
  return kvtest::Slurp(dir / "out");
}

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = Output({"/usr/bin/pdfinfo", pdf.string()});
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

}  // namespace

TEST(Office, NotInstalledIsToldAsSuch) {
  TempFolder dir;
  const auto book = dir / "a.xlsx";
  Workbook::New().Save(book);
  kvtest::Put(dir / "plain", "not a program");
  for (const std::string& program : std::vector<std::string>{"", "soffice", "/no/such/soffice", (dir / "plain").string()}) {
    const Office office{program};
    for (const auto& job : std::vector<std::function<void()>>{[&] { ConvertToPdf(office, book, dir.Path()); },
                                                              [&] { Print(office, book, ""); }}) {
      const OfficeError e = OfficeErrorOf(job);
      EXPECT_EQ(e.GetKind(), Kind::NotInstalled) << program;
      EXPECT_EQ(e.Number(), 429);
      EXPECT_NE(e.Description().find("LibreOffice is not installed"), std::string::npos) << e.Description();
    }
  }
  EXPECT_EQ(kvtest::Listing(dir.Path()), (std::vector<std::string>{"a.xlsx", "plain"}));
}

TEST(Office, JobsRunInTheirOwnFolderAndFailuresAreToldApart) {
  TempFolder dir;
  const auto program = FakeOffice(dir);
  std::filesystem::create_directory(dir / "user");
  const auto book = dir / "user" / "报表 1.xlsx";
  Workbook::New().Save(book);
  const std::string bytes = kvtest::Slurp(book);
  const Office office{program};

  kvtest::Put(dir / "mode", "pdf");
  const auto pdf = ConvertToPdf(office, book, dir / "user");
  EXPECT_EQ(pdf, dir / "user" / "报表 1.pdf");
  EXPECT_EQ(kvtest::Slurp(pdf), "%PDF-fake");
  const auto args = Lines(dir / "args");
  ASSERT_EQ(args.size(), 8u);
  const std::filesystem::path job = std::filesystem::path(args[7]).parent_path();
  EXPECT_EQ(args[0], "-env:UserInstallation=file://" + (job / "profile").string());
  EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 7),
            (std::vector<std::string>{"--headless", "--norestore", "--convert-to", "pdf", "--outdir", (job / "out").string()}));
  EXPECT_EQ(args[7], (job / "book.xlsx").string());  // a copy: the caller's file is only read
  EXPECT_FALSE(std::filesystem::exists(job));

  Print(office, book, "Printer 1");
  const auto printed = Lines(dir / "args");
  ASSERT_EQ(printed.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.end() - 1),
            (std::vector<std::string>{"--headless", "--norestore", "--pt", "Printer 1"}));
  Print(office, book, "");
  EXPECT_EQ(Lines(dir / "args").at(3), "-p");
  EXPECT_EQ(kvtest::ErrorOf([&] { Print(office, book, "-x"); }).Number(), 5);

  const struct { const char* mode; Kind kind; int exitStatus; const char* line; const char* words; } failures[] = {
      {"nopdf", Kind::Failed, 0, "Error: source file could not be loaded", "made no PDF"},
      {"fail", Kind::Failed, 3, "the printer went away", "(exit status 3): the printer went away"},
      {"hang", Kind::TimedOut, -1, "", "did not finish converting"},
  };
  const Office impatient{program, std::chrono::seconds(1)};
  for (const auto& f : failures) {
    kvtest::Put(dir / "mode", f.mode);
    const OfficeError e = OfficeErrorOf([&] { ConvertToPdf(f.kind == Kind::TimedOut ? impatient : office, book, dir / "user"); });
    EXPECT_EQ(e.GetKind(), f.kind) << f.mode;
    EXPECT_EQ(e.Number(), 440);
    EXPECT_EQ(e.ExitStatus(), f.exitStatus) << f.mode;
    EXPECT_EQ(e.ErrorLine(), f.line) << f.mode;
    EXPECT_NE(e.Description().find(f.words), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(book.string()), std::string::npos) << e.Description();
  }
  EXPECT_EQ(kvtest::Slurp(pdf), "%PDF-fake");  // a failed job replaced nothing
  EXPECT_EQ(kvtest::Slurp(book), bytes);
  EXPECT_EQ(kvtest::Listing(dir / "user"), (std::vector<std::string>{"报表 1.pdf", "报表 1.xlsx"}));
  EXPECT_EQ(kvtest::ErrorOf([&] { ConvertToPdf(office, dir / "none.xlsx", dir.Path()); }).Number(), 53);
}

TEST(Office, FilledTemplateMakesOnePagePerBlock) {
  const std::filesystem::path soffice = "/usr/bin/soffice";
  if (!kv::os::ProgramProblem(soffice).empty() || !kv::os::ProgramProblem("/usr/bin/pdfinfo").empty())
    GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) and pdfinfo (poppler-utils) are not installed";
  TempFolder dir;
  auto book = Workbook::Open(kvtest::Fixture(dir, "template"));
  Sheet s = *book.FindSheet("报表");
  s.DeleteRows(4, 6);  // only the page block stays
  for (int page = 1; page <= 3; ++page) {
    s.CopyRows(1, 3, 3 * page + 1);
    s.SetText({3 * page + 2, 1}, "螺栓 GB5782 M12×60");
    s.SetText({3 * page + 3, 1}, "第 " + std::to_string(page) + " 页");
  }
  s.DeleteRows(1, 3);
  const auto saved = dir / "零件明细.xlsx";
  book.Save(saved);
  const Office office{soffice};
  EXPECT_EQ(PdfPages(ConvertToPdf(office, saved, dir.Path())), 4);  // and one of the other sheet

  book.KeepOnlySheet("报表");
  const auto one = dir / "one.xlsx";
  book.Save(one);
  const auto pdf = ConvertToPdf(office, one, dir.Path());
  EXPECT_EQ(PdfPages(pdf), 3);
  // The Chinese cells are drawn with a CJK font, not as boxes.
  EXPECT_NE(Output({"/usr/bin/pdffonts", pdf.string()}).find("CJK"), std::string::npos);
}
