/*
 * Runs drafting commands with their modal dialogs worked from C++ and checks the outcome through
 * separate Python scripts. RunSteps queues one callback per expected dialog, creates the command
 * object by name and invokes it; StepDriver hands a shown form to the next callback. Drawings and
 * workbooks pass to Python as files in the test's temporary folder, and the script's output comes
 * back as lines for Has and Count. SetUp points the install root into that folder before a command
 * runs, and TearDown clears it.
 */
#include "tests/drafting/sheet/tables/TablesFixture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "drafting/sheet/FrmCAD2Xls.h"
#include "drafting/sheet/FrmUnitLayer.h"
#include "drafting/sheet/FrmUnitTxtStyle.h"
#include "drafting/sheet/FrmXls2CAD.h"
#include "drafting/sheet/TableTool.h"
#include "drafting/sheet/UnitDwg.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Actions.h"
#include "platform/os/Paths.h"

namespace KvCADLib02::testing {

namespace fs = std::filesystem;

void Act(kv::forms::Form& form, const std::string& line) {
  kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
}

std::vector<std::string> Rows(const kv::forms::ListBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
  return rows;
}

void StepDriver::RunModal(kv::forms::Form& form) {
  if (!Ready(form)) return;
  if (steps.empty()) {
    ADD_FAILURE() << form.Name() << " shows, and no step is left for it";
    form.UnloadAtExit();
    return;
  }
  auto step = std::move(steps.front());
  // Removed before the call, so a dialog opened from inside this step takes the following one.
  steps.pop_front();
  step(form);
  if (form.IsShowing()) {
    ADD_FAILURE() << form.Name() << " still shows after its step";
    form.UnloadAtExit();
  }
}

bool Has(const Facts& facts, const std::string& line) {
  return std::find(facts.begin(), facts.end(), line) != facts.end();
}

int Count(const Facts& facts, const std::string& prefix) {
  return static_cast<int>(std::count_if(facts.begin(), facts.end(), [&](const std::string& f) {
    // With start position 0, rfind matches at the front or not at all: "entity=model|DIMENSION"
    // counts "entity=model|DIMENSION0|Dims|HZ|Standard$0".
    return f.rfind(prefix, 0) == 0;
  }));
}

void SheetTablesTest::SetUpTestSuite() {
  ShaftTest::SetUpTestSuite();
  auto& reg = kv::com::Registry::Current();
  // UnitLayer, UnitTxtStyle and UnitDimStyle are aliases of this class but separate suites to
  // gtest, so this can run several times in one process.
  if (!reg.IsRegistered("KvCADLib02.UnitDwg")) reg.Register<UnitDwg>("KvCADLib02.UnitDwg");
  if (!reg.IsRegistered("KvCADLib02.TableTool")) reg.Register<TableTool>("KvCADLib02.TableTool");
}

void SheetTablesTest::SetUp() {
  ShaftTest::SetUp();
  kv::os::SetInstallRoot(dir.path / "root");
  userData = kv::os::UserDataFolder();
  fs::create_directories(userData);
}

void SheetTablesTest::TearDown() {
  // The dialogs are shared instances that outlive a test; one left loaded would carry its state
  // into the next.
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmUnitLayer::Instance(), &FrmUnitTxtStyle::Instance(), &FrmXls2CAD::Instance(),
           &FrmCAD2Xls::Instance()})
    if (f->IsLoaded()) f->UnloadAtExit();
  EXPECT_FALSE(Tables().XlsBook) << "the workbook was not let go";
  Tables().Release();
  kv::os::ClearInstallRoot();
  ShaftTest::TearDown();
}

void SheetTablesTest::RunSteps(const std::string& classAndMethod, std::vector<InputAnswer> answers,
                               std::vector<std::function<void(kv::forms::Form&)>> steps,
                               const std::string& script) {
  for (auto& a : answers) input->Push(std::move(a));
  // "UnitDwg.LayerUnit" splits into the class "KvCADLib02.UnitDwg" and the method "LayerUnit".
  const auto dot = classAndMethod.find('.');
  auto object = kv::com::CreateObject("KvCADLib02." + classAndMethod.substr(0, dot));
  kv::forms::Script lines(script, "test.kvs");
  StepDriver driver(lines);
  for (auto& s : steps) driver.steps.push_back(std::move(s));
  kv::forms::DriverScope scope(driver, &transcript);
  try {
    kv::com::Invoke(object, classAndMethod.substr(dot + 1));
  } catch (const kv::vb::Error& e) {
    ADD_FAILURE() << classAndMethod << " raised " << e.Number() << ": " << e.Description();
  }
  // Catches a command that asks for less than the test prepared; RunModal reports the opposite, a
  // dialog with no step.
  EXPECT_TRUE(driver.steps.empty()) << classAndMethod << " left dialog steps unused";
  EXPECT_TRUE(lines.AtEnd()) << classAndMethod << " left script lines unused after line "
                             << lines.LastLine();
  EXPECT_EQ(input->Remaining(), 0u) << classAndMethod << " left prompt answers unused";
}

Facts SheetTablesTest::Python(const std::string& script, const std::vector<std::string>& args) {
  const char* py = std::getenv("KV_PYTHON");
  std::string command = std::string(py && *py ? py : "/usr/bin/python3") + " '" KVCAD_SOURCE_DIR
                        "/tests/drafting/sheet/tables/" + script + "'";
  // The single quotes keep a path with spaces whole and stop the shell from expanding the "$4" in
  // "Standard$4".
  for (const auto& a : args) command += " '" + a + "'";
  const auto out = dir.path / "python.out";
  command += " > '" + out.string() + "'";
  // A failing script is recorded without ending the test, and whatever it printed is still read.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Facts facts;
  std::istringstream in(kvtest::ReadText(out));
  for (std::string line; std::getline(in, line);) facts.push_back(line);
  return facts;
}

void SheetTablesTest::LoadForeign(const std::string& withoutDimStyle) {
  const auto file = dir.path / "foreign.dxf";
  std::vector<std::string> args{"write", file.string()};
  if (!withoutDimStyle.empty()) args.insert(args.end(), {"--without", withoutDimStyle});
  Python("unitdwg_drawing.py", args);
  kv::dxf::ReadFile(*doc, file.string());
}

Facts SheetTablesTest::SavedFacts() {
  const auto file = dir.path / "saved.dxf";
  kv::dxf::WriteFile(*doc, file.string());
  return Python("unitdwg_drawing.py", {"read", file.string()});
}

fs::path SheetTablesTest::Book(const std::string& kind, const std::string& file) {
  const auto path = dir.path / file;
  Python("tabletool_books.py", {kind, path.string()});
  return path;
}

Facts SheetTablesTest::BookFacts(const fs::path& book) {
  return Python("tabletool_books.py", {"read", book.string()});
}

}  // namespace KvCADLib02::testing
