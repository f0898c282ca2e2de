#include "tests/fasteners/bolts/BoltFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Store.h"

namespace kv::testing {

Shape ShapeOf(const kv::cad::Entity& e) {
  Shape s;
  s.layer = e.Layer();
  if (auto* line = dynamic_cast<const kv::cad::Line*>(&e)) {
    s.kind = "line";
    const auto a = line->StartPoint(), b = line->EndPoint();
    s.v = {a.x, a.y, b.x, b.y};
  } else if (auto* arc = dynamic_cast<const kv::cad::Arc*>(&e)) {
    s.kind = "arc";
    s.v = {arc->Center().x, arc->Center().y, arc->Radius(), arc->StartAngle(), arc->EndAngle()};
  } else if (auto* circle = dynamic_cast<const kv::cad::Circle*>(&e)) {
    s.kind = "circle";
    s.v = {circle->Center().x, circle->Center().y, circle->Radius()};
  } else if (auto* pline = dynamic_cast<const kv::cad::PolylineBase*>(&e)) {
    s.kind = "polyline";
    const auto xyz = pline->Coordinates();
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
      s.v.push_back(xyz[i]);
      s.v.push_back(xyz[i + 1]);
    }
  } else {
    s.kind = "other";
  }
  return s;
}

std::vector<Shape> ShapesOf(const kv::cad::Block& blk) {
  std::vector<Shape> out;
  for (const auto& e : blk) out.push_back(ShapeOf(*e));
  return out;
}

::testing::AssertionResult SameShapes(const std::vector<Shape>& want, const std::vector<Shape>& got,
                                      double tol) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << want.size() << " entities wanted, " << got.size() << " drawn";
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& w = want[i];
    const auto& g = got[i];
    if (w.kind != g.kind || w.layer != g.layer || w.v.size() != g.v.size())
      return ::testing::AssertionFailure() << "entity " << i + 1 << ": wanted " << w.kind << " on " << w.layer
                                           << " (" << w.v.size() << " numbers), drawn " << g.kind << " on "
                                           << g.layer << " (" << g.v.size() << ")";
    for (size_t j = 0; j < w.v.size(); ++j)
      if (std::abs(w.v[j] - g.v[j]) > tol)
        return ::testing::AssertionFailure() << "entity " << i + 1 << " (" << w.kind << ") number " << j + 1
                                             << ": wanted " << w.v[j] << ", drawn " << g.v[j];
  }
  return ::testing::AssertionSuccess();
}

namespace {

// The install root of this process (ctest runs each test as a process of its own, in
// parallel), removed when the process ends.
struct ProcessRoot {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kv_bolts_" + std::to_string(::getpid()));
  ProcessRoot() { std::filesystem::create_directories(dir / "KvCAD" / "DB"); }
  ~ProcessRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

std::filesystem::path BoltTest::Root() {
  static const ProcessRoot root;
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
  ::setenv("KVCAD_ROOT", Root().c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (Root() / "KvCAD" / "kvcad.reg").c_str(), 1);
  ::unsetenv("KVCAD_CREDENTIALS");
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
  settings.SetValue(key, "用户类型", "个人用户");
  settings.SetValue(key, "AutoCAD路径", Root().string());
  settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1");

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
  for (const auto& p : points) input->Push(kv::cad::InputAnswer::OfPoint(p));
  kv::forms::Script lines(script);
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  int number = 0;
  try {
    kv::com::Invoke(bolt, method);
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << "script: " << e.Description();
    number = -1;
  } catch (const kv::vb::Error& e) {
    number = e.Number();
  }
  EXPECT_TRUE(lines.AtEnd()) << "the command left script lines unused";
  return number;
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

int BoltTest::Definitions() const {
  int n = 0;
  for (const auto& b : doc->GetBlocks())
    if (!b->IsLayout()) ++n;
  return n;
}

std::vector<std::shared_ptr<kv::cad::BlockReference>> BoltTest::References() const {
  std::vector<std::shared_ptr<kv::cad::BlockReference>> refs;
  for (const auto& e : *doc->ModelSpace())
    if (auto r = std::dynamic_pointer_cast<kv::cad::BlockReference>(e)) refs.push_back(r);
  return refs;
}

std::vector<std::string> BoltTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "msgbox") out.push_back(text);
  return out;
}

}  // namespace kv::testing
