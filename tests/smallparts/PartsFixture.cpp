/*
 * Gives each test a fresh drawing application, document and database copy, while the registry, the
 * library module and the root folder are shared by the whole process. The suite step seeds one
 * pristine database below Root(), and SetUp copies it to dbFile so that changes made by one test
 * do not reach the next. Exec and Query hand both server and dbFile to common helpers, so a test
 * body can run on either engine. Attach binds the library module to the running application for
 * tests that call draw methods directly, while Run goes through a command name and a script.
 */
#include "tests/smallparts/PartsFixture.h"

#include "data/setup/DbSetup.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "smallparts/FrmGB1096.h"
#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/NutForms.h"
#include "smallparts/Pin.h"
#include "smallparts/PinForms.h"
#include "smallparts/Ring.h"
#include "smallparts/RingForms.h"
#include "smallparts/Rivet.h"
#include "smallparts/RivetForms.h"
#include "tests/tools/PartCommands.h"
#include "tests/tools/PartDatabase.h"

namespace kv::testing {

namespace {

template <class T>
void RegisterOnce(const char* progId) {
  // The registry outlives a single test and SetUp runs before each one, so from the second test on
  // the class is already there and is left alone.
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered(progId)) reg.Register<T>(progId);
}

}  // namespace

std::filesystem::path PartsTest::Root() {
  // The static is built on the first call and destroyed at process exit, so later calls return the
  // same folder.
  static const ProcessRoot root("kv_smallparts");
  return root.dir;
}

void PartsTest::SetUpTestSuite() {
  const auto pristine = Root() / "pristine.db";
  // Suites built on this fixture share the folder, so only the first one pays for seeding.
  if (!std::filesystem::exists(pristine))
    kv::dbsetup::CreateLocalDatabase(pristine, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  // The real shared services, as the host loads them; loading twice registers nothing again.
  kv::com::Registry::Current().LoadLibrary(KV_KVDLL_PATH);
  kv::dxf::Install();
}

void PartsTest::SetUp() {
  using namespace KvCADLib01;
  RegisterOnce<Ring>("KvCADLib01.Ring");
  RegisterOnce<Pin>("KvCADLib01.Pin");
  RegisterOnce<Key>("KvCADLib01.Key");
  RegisterOnce<Nut>("KvCADLib01.Nut");
  RegisterOnce<Rivet>("KvCADLib01.Rivet");
  // The classes must be registered before this loop, because the objects are created by their
  // registered names. Run later looks them up by the short name.
  for (const char* name : {"Ring", "Pin", "Key", "Nut", "Rivet"})
    classes[name] = kv::com::CreateObject(std::string("KvCADLib01.") + name);

  // A personal installation below Root(): its settings, no credentials file yet, and a fresh
  // copy of the seeded database where KvCAD.SetCn opens it.
  std::filesystem::remove(Root() / "credentials");
  UseLocalInstallation(Root(), Root() / "credentials");

  dbFile = Root() / "KvCAD" / "DB" / "KvCAD.db";
  // copy_file creates no directories, so the target folder has to exist by now. Overwriting
  // discards a copy left behind by an earlier test.
  std::filesystem::copy_file(Root() / "pristine.db", dbFile,
                             std::filesystem::copy_options::overwrite_existing);

  app = kv::cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<kv::cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                               "AutoCAD.Application", app);
  auto& lib = Lib01();
  // The module is shared by the process, so a binding to the previous test's application and
  // document and an open connection would otherwise carry over.
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.CloseCn();
}

bool PartsTest::UseServer() {
  server = UseServerInstallation(Root(), dbFile);
  return server != nullptr;
}

void PartsOnEngines::SetUp() {
  PartsTest::SetUp();
  // The base SetUp has to come first, since UseServer needs dbFile. Other parameter values stay on
  // the local file.
  if (std::string(GetParam()) == "PostgreSQL" && !UseServer())
    GTEST_SKIP() << "no PostgreSQL test server (KV_PG_HOST / KV_PG_USER not set)";
}

void PartsTest::TearDown() {
  using namespace KvCADLib01;
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmGB8931::Instance(), &FrmGB8941::Instance(), &FrmGB971::Instance(), &FrmGB93::Instance(),
           &FrmGB886::Instance(), &FrmGB117::Instance(), &FrmGB118::Instance(), &FrmGB119::Instance(),
           &FrmGB878::Instance(), &FrmGB1096::Instance(), &FrmGB617072::Instance(), &FrmGB812::Instance(),
           &FrmGB810::Instance(), &FrmGB867::Instance(), &FrmGB869::Instance(), &FrmGB870::Instance()})
    if (f->IsLoaded()) f->Unload();
  // Connections are closed before the file is removed, as some platforms refuse to delete an open
  // file. The error_code overload keeps a failed removal from throwing.
  Lib01().CloseCn();
  running.reset();
  server.reset();
  std::error_code ec;
  std::filesystem::remove(dbFile, ec);
}

int PartsTest::Run(const std::string& command, const std::string& script,
                   std::vector<kv::cad::Point3> points) {
  // The text before the first dot picks the object and the rest is the method name. A prefix that
  // is not in classes makes at() throw.
  const auto dot = command.find('.');
  return RunScripted(classes.at(command.substr(0, dot)), command.substr(dot + 1), script, *input, points,
                     transcript);
}

KvCADLib01::Lib01Module& PartsTest::Attach() {
  auto& lib = KvCADLib01::Lib01();
  // The origin is queued first, so a point prompt during attaching or the following draw finds an
  // answer. ReadDimScale runs here too, so a test must set DIMSCALE before calling Attach.
  input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  lib.OpenCn();
  return lib;
}

void PartsTest::Exec(const std::string& sql) { ExecOn(server.get(), dbFile, sql); }

std::vector<std::string> PartsTest::Query(const std::string& sql, const kv::db::Params& params) {
  return QueryOn(server.get(), dbFile, sql, params);
}

std::shared_ptr<kv::cad::Block> PartsTest::Def(const std::string& name) const {
  return doc->GetBlocks().FindExact(name);
}

int PartsTest::Definitions() const { return PartDefinitions(*doc); }

std::vector<std::shared_ptr<kv::cad::BlockReference>> PartsTest::References() const {
  return ModelReferences(*doc);
}

std::vector<std::string> PartsTest::Messages() const { return MessageBoxes(transcript); }

bool PartsTest::Shown(const std::string& part) const {
  // This is a case-sensitive substring search. An empty part matches as soon as there is one
  // message, and no messages give false.
  for (const auto& m : Messages())
    if (m.find(part) != std::string::npos) return true;
  return false;
}

void PartsTest::ExpectAuditPasses() { ExpectSavedDrawingAudits(*doc, Root() / "parts.dxf"); }

}  // namespace kv::testing
