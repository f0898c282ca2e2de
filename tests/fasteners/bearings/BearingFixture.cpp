/*
 * Gives each bearing test its own drawing, input queue and database copy, and reads back what a
 * command left behind. The suite seeds one pristine database; SetUp copies it to dbFile, so a test
 * may spoil its rows freely. Run then plays a dialog script and insertion points against a
 * command, and the query methods take their results from doc and transcript. TearDown undoes what
 * lives longer than a test: loaded forms, the module's connection and the registered application.
 */
#include "tests/fasteners/bearings/BearingFixture.h"

#include <cstdlib>

#include "data/setup/DbSetup.h"
#include "fasteners/bearings/FrmBearSeries.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "tests/tools/PartCommands.h"
#include "tests/tools/PartDatabase.h"
#include "tests/tools/Process.h"

namespace kv::testing {

std::filesystem::path BearingTest::Root() {
  static const ProcessRoot root("kv_bearings");
  return root.dir;
}

void BearingTest::SetUpTestSuite() {
  const auto pristine = Root() / "pristine.db";
  // Seeding is skipped once the file exists, so tests must change only dbFile; an edit to the
  // pristine copy would reach every later test.
  if (!std::filesystem::exists(pristine))
    kv::dbsetup::CreateLocalDatabase(pristine, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  // The real shared services, as the host loads them; loading twice registers nothing again.
  kv::com::Registry::Current().LoadLibrary(KV_KVDLL_PATH);
  kv::dxf::Install();
}

void BearingTest::SetUp() {
  auto& reg = kv::com::Registry::Current();
  // The registry outlives a single test while SetUp runs before each one, hence the check.
  if (!reg.IsRegistered("KvCADLib04.Bearing")) reg.Register<KvCADLib04::Bearing>("KvCADLib04.Bearing");

  // A personal installation below Root(): its settings, no credentials file yet, and a fresh
  // copy of the seeded database where KvCAD.SetCn opens it.
  std::filesystem::remove(Root() / "credentials");
  UseLocalInstallation(Root(), Root() / "credentials");
  dbFile = Root() / "KvCAD" / "DB" / "KvCAD.db";
  std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);

  app = kv::cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<kv::cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  running = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app);

  // Lib04 is shared by all tests in the process. Its binding to the previous test's application
  // and document is dropped, because app and doc have just been replaced.
  auto& lib = KvCADLib04::Lib04();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.CloseCn();
}

bool BearingTest::UseServer() {
  server = UseServerInstallation(Root(), dbFile);
  return server != nullptr;
}

void BearingOnEngines::SetUp() {
  // The base goes first because UseServer needs the dbFile it sets.
  BearingTest::SetUp();
  if (std::string(GetParam()) == "PostgreSQL" && !UseServer())
    GTEST_SKIP() << "no PostgreSQL test server (KV_PG_HOST / KV_PG_USER not set)";
}

void BearingTest::TearDown() {
  using namespace KvCADLib04;
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmBear60000::Instance(), &FrmBear60000N::Instance(), &FrmBear51000::Instance(),
           &FrmBear70000::Instance(), &FrmBear10000::Instance(), &FrmBear00000::Instance(), &FrmBearGZ::Instance(),
           &FrmBear30000::Instance(), &FrmBearSLGZ::Instance(), &FrmBearYZGZ::Instance()})
    if (f->IsLoaded()) f->Unload();
  Lib04().CloseCn();
  running.reset();
  server.reset();
  // With an error_code a failed delete does not throw out of TearDown; the next SetUp overwrites a
  // leftover file anyway.
  std::error_code ec;
  std::filesystem::remove(dbFile, ec);
}

int BearingTest::Run(const std::string& method, const std::string& script, std::vector<kv::cad::Point3> points) {
  return RunScripted(bearing, method, script, *input, points, transcript);
}

// For tests that draw through the module directly instead of through Run. The connection stays
// open on return, until TearDown closes it.
KvCADLib04::Lib04Module& BearingTest::Attach() {
  auto& lib = KvCADLib04::Lib04();
  input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  lib.OpenCn();
  return lib;
}

void BearingTest::Exec(const std::string& sql) { ExecOn(server.get(), dbFile, sql); }

std::vector<std::string> BearingTest::Query(const std::string& sql, const kv::db::Params& params) {
  return QueryOn(server.get(), dbFile, sql, params);
}

std::shared_ptr<kv::cad::Block> BearingTest::Def(const std::string& name) const {
  return doc->GetBlocks().FindExact(name);
}

int BearingTest::Definitions() const { return PartDefinitions(*doc); }

std::vector<std::shared_ptr<kv::cad::BlockReference>> BearingTest::References() const {
  return ModelReferences(*doc);
}

std::vector<std::string> BearingTest::Messages() const { return MessageBoxes(transcript); }

// Saves the drawing as DXF and returns what an outside Python script prints about it. KV_PYTHON
// overrides the interpreter. A non-zero exit fails the test, but the lines are still returned.
std::vector<std::string> BearingTest::SavedFacts() {
  const auto out = Root() / "bearings.dxf";
  doc->SaveAs(out.string());
  const char* py = std::getenv("KV_PYTHON");
  const std::string command = std::string(py ? py : "/usr/bin/python3") + " " + KVCAD_SOURCE_DIR +
                              "/tests/tools/ezdxf_check.py --lines " + out.string();
  int status = 0;
  const auto lines = kvtest::OutputLines(command, &status);
  EXPECT_EQ(status, 0) << command;
  std::filesystem::remove(out);
  return lines;
}

}  // namespace kv::testing
