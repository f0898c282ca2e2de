#include "tests/fasteners/bolts/BoltFixture.h"

#include <cstdlib>

#include "data/setup/DbSetup.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/db/Recordset.h"
#include "tests/tools/PartCommands.h"

namespace kv::testing {

std::filesystem::path BoltTest::Root() {
  static const ProcessRoot root("kv_bolts");
  return root.dir;
}

void BoltTest::SetUpTestSuite() {
  const auto pristine = Root() / "pristine.db";
  if (!std::filesystem::exists(pristine))
    kv::dbsetup::CreateLocalDatabase(pristine, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  // The real shared services, as the host loads them; loading twice registers nothing again.
  kv::com::Registry::Current().LoadLibrary(KV_KVDLL_PATH);
}

void BoltTest::SetUp() {
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvCADLib04.Bolt")) reg.Register<KvCADLib04::Bolt>("KvCADLib04.Bolt");

  // A personal installation below Root(): its settings, no credentials file, and a fresh
  // copy of the seeded database where KvCAD.SetCn opens it.
  UseLocalInstallation(Root());

  dbFile = Root() / "KvCAD" / "DB" / "KvCAD.db";
  std::filesystem::copy_file(Root() / "pristine.db", dbFile,
                             std::filesystem::copy_options::overwrite_existing);

  app = kv::cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<kv::cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  running = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app);

  auto& lib = KvCADLib04::Lib04();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.CloseCn();
}

void BoltTest::TearDown() {
  using namespace KvCADLib04;
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmGB5782::Instance(), &FrmGB5783::Instance(), &FrmGB70::Instance(), &FrmGB71::Instance(),
           &FrmGB75::Instance(), &FrmGB78::Instance(), &FrmGB79::Instance(), &FrmGB80::Instance(),
           &FrmGB819::Instance(), &FrmGB14::Instance(), &FrmGB801::Instance(), &FrmGB818::Instance(),
           &FrmGB2673::Instance()})
    if (f->IsLoaded()) f->Unload();
  KvCADLib04::Lib04().CloseCn();
  running.reset();
  std::filesystem::remove(dbFile);
}

int BoltTest::Run(const std::string& method, const std::string& script,
                  std::vector<kv::cad::Point3> points) {
  return RunScripted(bolt, method, script, *input, points, transcript);
}

KvCADLib04::Lib04Module& BoltTest::Attach() {
  auto& lib = KvCADLib04::Lib04();
  input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
  kv::libcore::AttachCad(lib);
  lib.OpenCn();
  return lib;
}

void BoltTest::Exec(const std::string& sql) {
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  cn.Execute(sql);
}

std::map<std::string, double> BoltTest::Row(const std::string& table, const std::string& kind,
                                            double d) {
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  kv::db::Recordset rs;
  if (kind.empty())
    rs.Open("SELECT * FROM \"" + table + "\" WHERE \"d\" = ?", cn, d);
  else
    rs.Open("SELECT * FROM \"" + table + "\" WHERE \"kind\" = ? AND \"d\" = ?", cn, kind, d);
  std::map<std::string, double> row;
  if (rs.Eof()) {
    ADD_FAILURE() << "no row " << table << " " << kind << " " << d;
    return row;
  }
  for (const auto& name : rs.FieldNames()) {
    const auto f = rs.Fields(name);
    row[name] = f.Value().IsNumber() ? f.Double() : 0;
  }
  return row;
}

std::shared_ptr<kv::cad::Block> BoltTest::Def(const std::string& name) const {
  return doc->GetBlocks().FindExact(name);
}

int BoltTest::Definitions() const { return PartDefinitions(*doc); }

std::vector<std::shared_ptr<kv::cad::BlockReference>> BoltTest::References() const {
  return ModelReferences(*doc);
}

std::vector<std::string> BoltTest::Messages() const { return MessageBoxes(transcript); }

}  // namespace kv::testing
