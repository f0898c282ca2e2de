#include "tests/smallparts/PartsFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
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
      s.v.push_back(pline->GetBulge(static_cast<int>(i / 3)));
    }
  } else if (auto* hatch = dynamic_cast<const kv::cad::Hatch*>(&e)) {
    s.kind = "hatch " + hatch->PatternName();
    s.v = {hatch->PatternAngle(), hatch->PatternScale(), static_cast<double>(hatch->NumberOfLoops())};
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
    for (size_t j = 0; j < w.v.size(); ++j) {
      double diff = std::abs(w.v[j] - g.v[j]);
      // An arc's angles are the same modulo a full turn.
      if (w.kind == "arc" && j >= 3) diff = std::min(std::fmod(diff, 2 * M_PI), 2 * M_PI - std::fmod(diff, 2 * M_PI));
      if (!(diff <= tol))
        return ::testing::AssertionFailure() << "entity " << i + 1 << " (" << w.kind << ") number " << j + 1
                                             << ": wanted " << w.v[j] << ", drawn " << g.v[j];
    }
  }
  return ::testing::AssertionSuccess();
}

namespace {

// The install root of this process (ctest runs each test as a process of its own, in
// parallel), removed when the process ends.
struct ProcessRoot {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kv_smallparts_" + std::to_string(::getpid()));
  ProcessRoot() { std::filesystem::create_directories(dir / "KvCAD" / "DB"); }
  ~ProcessRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const char* const kSettingsKey = "SoftWare\\Kv工作室\\KvCAD\\2008";

template <class T>
void RegisterOnce(const char* progId) {
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered(progId)) reg.Register<T>(progId);
}

}  // namespace

std::filesystem::path PartsTest::Root() {
  static const ProcessRoot root;
  return root.dir;
}

void PartsTest::SetUpTestSuite() {
  const auto pristine = Root() / "pristine.db";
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
  for (const char* name : {"Ring", "Pin", "Key", "Nut", "Rivet"})
    classes[name] = kv::com::CreateObject(std::string("KvCADLib01.") + name);

  // A personal installation below Root(): its settings, no credentials file, and a fresh
  // copy of the seeded database where KvCAD.SetCn opens it.
  ::setenv("KVCAD_ROOT", Root().c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (Root() / "KvCAD" / "kvcad.reg").c_str(), 1);
  ::setenv("KVCAD_CREDENTIALS", (Root() / "credentials").c_str(), 1);
  std::filesystem::remove(Root() / "credentials");
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kSettingsKey);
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
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                               "AutoCAD.Application", app);
  auto& lib = Lib01();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.CloseCn();
}

bool PartsTest::UseServer() {
  const auto login = kvtest::ServerCatalogue::FromEnvironment();
  if (!login) return false;
  server = std::make_unique<kvtest::ServerCatalogue>(*login, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kSettingsKey);
  settings.SetValue(key, "用户类型", "网络用户");
  settings.SetValue(key, "SQLServer服务器IP地址", login->Server());
  kv::registry::Credentials credentials(Root() / "credentials");
  credentials.Set("DatabaseUser", login->user);
  credentials.Set("DatabasePassword", login->password);
  std::filesystem::remove(dbFile);  // nothing may read the local file now
  return true;
}

void PartsOnEngines::SetUp() {
  PartsTest::SetUp();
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
  Lib01().CloseCn();
  running.reset();
  server.reset();
  std::error_code ec;
  std::filesystem::remove(dbFile, ec);
}

int PartsTest::Run(const std::string& command, const std::string& script,
                   std::vector<kv::cad::Point3> points) {
  for (const auto& p : points) input->Push(kv::cad::InputAnswer::OfPoint(p));
  const auto dot = command.find('.');
  const auto object = classes.at(command.substr(0, dot));
  kv::forms::Script lines(script);
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  int number = 0;
  try {
    kv::com::Invoke(object, command.substr(dot + 1));
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << "script: " << e.Description();
    number = -1;
  } catch (const kv::vb::Error& e) {
    number = e.Number();
  }
  EXPECT_TRUE(lines.AtEnd()) << "the command left script lines unused";
  return number;
}

KvCADLib01::Lib01Module& PartsTest::Attach() {
  auto& lib = KvCADLib01::Lib01();
  input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  lib.OpenCn();
  return lib;
}

void PartsTest::Exec(const std::string& sql) {
  if (server) {
    server->Connection().Execute(sql);
    return;
  }
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  cn.Execute(sql);
}

std::vector<std::string> PartsTest::Query(const std::string& sql, const kv::db::Params& params) {
  kv::db::Connection local;
  if (!server) local.OpenLocalFile(dbFile);
  kv::db::Recordset rs;
  rs.OpenParams(sql, server ? server->Connection() : local, params);
  std::vector<std::string> out;
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
  return out;
}

std::shared_ptr<kv::cad::Block> PartsTest::Def(const std::string& name) const {
  return doc->GetBlocks().FindExact(name);
}

int PartsTest::Definitions() const {
  int n = 0;
  for (const auto& b : doc->GetBlocks())
    if (!b->IsLayout()) ++n;
  return n;
}

std::vector<std::shared_ptr<kv::cad::BlockReference>> PartsTest::References() const {
  std::vector<std::shared_ptr<kv::cad::BlockReference>> refs;
  for (const auto& e : *doc->ModelSpace())
    if (auto r = std::dynamic_pointer_cast<kv::cad::BlockReference>(e)) refs.push_back(r);
  return refs;
}

std::vector<std::string> PartsTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "msgbox") out.push_back(text);
  return out;
}

bool PartsTest::Shown(const std::string& part) const {
  for (const auto& m : Messages())
    if (m.find(part) != std::string::npos) return true;
  return false;
}

void PartsTest::ExpectAuditPasses() {
  const auto out = Root() / "parts.dxf";
  doc->SaveAs(out.string());
  const char* py = std::getenv("KV_PYTHON");
  const std::string check = std::string(py ? py : "/usr/bin/python3") + " " + KVCAD_SOURCE_DIR +
                            "/tests/tools/ezdxf_check.py --lines " + out.string() + " > /dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
  std::filesystem::remove(out);
}

}  // namespace kv::testing
