/*
 * Runs drawing commands against a test application, with a script in place of the user. Suite
 * set-up builds one database per process and registers the classes by name; test set-up then
 * resets the shared module, points SetCn at that database and publishes a new application as the
 * running one. Run creates the tool through the registry, plays the script against one command and
 * returns the transcript and any run-time error. Tear-down checks that the connections SetCn
 * handed out are closed, then clears the shared state. The seeded variant redirects SetCn after
 * the base set-up, which would otherwise overwrite its choice.
 */
#include "DrawToolFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "data/setup/DbSetup.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/FrmAddTol.h"
#include "drafting/drawtools/FrmAsmTol.h"
#include "drafting/drawtools/FrmCamTable.h"
#include "drafting/drawtools/FrmScrewHole.h"
#include "drafting/drawtools/HoleDialogs.h"
#include "drafting/drawtools/WeldDialogs.h"
#include "drafting/drawtools/SymbolDialogs.h"
#include "host/HostTranscript.h"
#include "host/ScriptInput.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "services/ConnectionObject.h"
#include "tests/tools/Process.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace fs = std::filesystem;

void ToolKvCAD::DefineMembers(kv::com::ClassBuilder<ToolKvCAD>& c) {
  c.Method("SetCn", &ToolKvCAD::SetCn)
      .Method("CreateLayer", &ToolKvCAD::CreateLayer)
      .Method("CreateTxtStyle", &ToolKvCAD::CreateTxtStyle);
}

// Each suite calls this again in the same process, so the check keeps the name from being
// registered twice.
void ToolKvCAD::Install() {
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<ToolKvCAD>("KvDLL.KvCAD");
}

// Handed holds weak references, so a connection already destroyed is not counted. With three
// handed out, one destroyed, one closed and one still open, the result is 1.
int ToolKvCAD::OpenConnections() {
  int open = 0;
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

vb::Variant ToolKvCAD::SetCn(std::string user, std::string pwd) {
  (void)user;
  (void)pwd;
  auto cn = Connect();
  // Stored as a weak reference, so this record doesn't keep the connection alive once the command
  // lets go of it.
  Handed.push_back(cn);
  return vb::Variant(std::make_shared<kv::services::ConnectionObject>(cn));
}

void ToolKvCAD::CreateLayer(std::string name, std::shared_ptr<cad::Document> doc) {
  // An existing layer keeps its own colour and linetype.
  if (doc->Layers().Find(name)) return;
  struct Standard {
    const char* name;
    int color;
    const char* linetype;
  };
  static const Standard kStandard[] = {{"OBJ", 7, ""},       {"CEN", 1, "CENTER"}, {"HID", 4, "HIDDEN"},
                                       {"DIM", 3, ""},       {"OTH", 3, ""},       {"BOM", 3, ""},
                                       {"CHN", 3, ""},       {"ENG", 3, ""},       {"PHA", 5, "PHANTOM"}};
  // A name outside the table still gets a layer, but no colour or linetype from here; CEN gets
  // colour 1 and CENTER.
  auto layer = doc->Layers().Add(name);
  for (const auto& s : kStandard) {
    if (name != s.name) continue;
    layer->SetColor(s.color);
    if (*s.linetype) {
      // The drawing must hold the linetype before the layer refers to it; the check avoids loading
      // it a second time.
      if (!doc->Linetypes().Has(s.linetype)) doc->Linetypes().Load(s.linetype, "acad.lin");
      layer->SetLinetype(s.linetype);
    }
  }
}

void ToolKvCAD::CreateTxtStyle(std::string name, std::shared_ptr<cad::Document> doc) {
  if (!doc->TextStyles().Find(name)) doc->TextStyles().Add(name)->Width = 0.7;
}

// The static is initialised once, on the first call, so the suites of a process share one file.
// The process id in the folder name keeps test processes running side by side apart.
const fs::path& LocalDatabase() {
  static const fs::path file = [] {
    const fs::path dir = fs::temp_directory_path() / ("kv-drawtools-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier process could have the same name.
    fs::remove_all(dir);
    fs::create_directories(dir / "KvCAD" / "DB");
    const fs::path f = dir / "KvCAD" / "DB" / "KvCAD.db";
    kv::dbsetup::CreateLocalDatabase(f, fs::path(KVCAD_SOURCE_DIR) / "data");
    return f;
  }();
  return file;
}

std::shared_ptr<kv::db::Connection> OpenLocal() {
  auto cn = std::make_shared<kv::db::Connection>();
  cn->OpenLocalFile(LocalDatabase());
  return cn;
}

fs::path DrawToolTest::root_;

void DrawToolTest::SetUpTestSuite() {
  // Climbs from KvCAD.db through DB and KvCAD to the per-process folder, so it must match the
  // depth LocalDatabase creates.
  root_ = LocalDatabase().parent_path().parent_path().parent_path();
  ToolKvCAD::Install();
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvCADLib02.DrawTool")) reg.Register<DrawTool>("KvCADLib02.DrawTool");
  kv::dxf::Install();
}

namespace {
// The module outlives a test, so its application, drawing and settings are cleared; otherwise a
// command could start from what the previous test left.
void ResetModule() {
  auto& lib = Lib02();
  lib.CloseCn();
  lib.AcadApp.reset();
  lib.AcadBound.clear();
  lib.AcadDoc.reset();
  lib.KvObj = kv::libcore::KvCADObj();
  lib.DimScale = 0;
  lib.DlgOK = false;
}

const std::initializer_list<kv::forms::Form*>& Dialogs() {
  // Being static, the list also keeps its backing array for the life of the program. A dialog
  // missing here would not be unloaded between tests.
  static const std::initializer_list<kv::forms::Form*> dialogs{
      &drawtools::FrmHatchSym::Instance(), &drawtools::FrmOrientSym::Instance(),
      &drawtools::FrmBenchMark::Instance(), &drawtools::FrmChamfer::Instance(),
      &drawtools::FrmAddTol::Instance(),   &drawtools::FrmAsmTol::Instance(),
      &drawtools::FrmCamTable::Instance(), &drawtools::FrmScrewHole::Instance(),
      &drawtools::FrmSHoleText::Instance(), &drawtools::FrmCTCKHole::Instance(),
      &drawtools::FrmYZCKHole::Instance(), &drawtools::FrmLJCKHole::Instance(),
      &drawtools::FrmDJTKHole::Instance(), &drawtools::FrmLWTKHole::Instance(),
      &drawtools::FrmWeld::Instance(),     &drawtools::FrmWeldDrawing::Instance()};
  return dialogs;
}
}  // namespace

void DrawToolTest::SetUp() {
  ResetModule();
  ToolKvCAD::Connect = OpenLocal;
  ToolKvCAD::Handed.clear();
  app_ = cad::Application::Create(root_.string());
  doc_ = app_->NewDocument();
  for (const char* name : {"Standard$0", "Standard$2", "Standard$3", "Standard$4"})
    doc_->DimStyles().Add(name);
  running_ = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                                 "AutoCAD.Application", app_);
}

void DrawToolTest::TearDown() {
  // Has to come before ResetModule, whose CloseCn could close a leaked connection and hide it.
  EXPECT_EQ(ToolKvCAD::OpenConnections(), 0) << "a command left its connection open";
  for (kv::forms::Form* f : Dialogs())
    if (f->IsLoaded()) f->Unload();
  running_.reset();
  ResetModule();
}

// Prompts and dialogs draw on the same script object, so its lines must stand in the order in
// which the command asks for them.
RunOutcome DrawToolTest::Run(const std::string& method, const std::string& script) {
  RunOutcome out;
  kv::forms::Script s(script, "test.kvs");
  kv::host::HostTranscript transcript(nullptr);
  auto input = std::make_shared<kv::host::ScriptInput>(s, transcript, [](const std::string&) {});
  doc_->Utility().SetInputDriver(input);
  kv::forms::ScriptDriver driver(s);
  {
    kv::forms::DriverScope scope(driver, &transcript);
    doc_->StartCommand(method);
    try {
      kv::com::Invoke(kv::com::CreateObject("KvCADLib02.DrawTool"), method);
    } catch (const kv::forms::ScriptError& e) {
      // A script that doesn't fit the command fails the test here, while other run-time errors go
      // into the outcome for the test to judge.
      ADD_FAILURE() << method << ": " << e.Description() << "\n" << transcript.Text();
    } catch (const vb::Error& e) {
      out.raised = true;
      out.error = e.Description();
    }
    doc_->EndCommand();
  }
  // The input driver was built on the local script and transcript, so the drawing must drop it
  // before they go out of scope.
  doc_->Utility().SetInputDriver(nullptr);
  EXPECT_TRUE(s.AtEnd()) << method << " left script lines after line " << s.LastLine() << "\n"
                         << transcript.Text();
  out.transcript = transcript.Text();
  return out;
}

// A transcript line such as "msgbox: [T] text {ok}" yields "[T] text". If no " {" follows, the
// rest of the transcript is taken.
std::vector<std::string> DrawToolTest::Boxes(const RunOutcome& r) {
  std::vector<std::string> boxes;
  size_t at = 0;
  while ((at = r.transcript.find("msgbox: ", at)) != std::string::npos) {
    at += 8;
    const size_t end = r.transcript.find(" {", at);
    boxes.push_back(r.transcript.substr(at, end - at));
  }
  return boxes;
}

std::vector<std::string> DrawToolTest::BlockNames() const {
  std::vector<std::string> names;
  for (const auto& b : doc_->GetBlocks())
    if (!b->IsLayout()) names.push_back(b->Name());
  return names;
}

namespace {
std::string Python() {
  const char* python = std::getenv("KV_PYTHON");
  return python && *python ? python : "/usr/bin/python3";
}
}  // namespace

std::vector<std::string> DrawToolTest::EzdxfFacts() {
  const auto path = (root_ / "checked.dxf").string();
  kv::dxf::WriteFile(*doc_, path);
  return kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/tests/tools/ezdxf_check.py --lines " + path);
}

std::vector<std::string> DrawToolTest::EzdxfDimensions() {
  const auto path = (root_ / "dims.dxf").string();
  kv::dxf::WriteFile(*doc_, path);
  return kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/tests/drafting/drawtools/dim_overrides.py " + path);
}

// Compares whole lines, so "modelspace.ARC=2" does not match "modelspace.ARC=20".
bool DrawToolTest::Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void SeededHome::SetUp() {
  // Comes before the skip because GoogleTest still calls TearDown for a skipped test, and that
  // relies on the base set-up.
  DrawToolTest::SetUp();
  if (GetParam() == kv::db::Engine::PostgreSQL && !kvtest::PgConnectionString())
    GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  schema_ = kvtest::OpenFresh(cn_, GetParam(), dir_);
  kv::dbsetup::CreateSchema(cn_, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  kv::dbsetup::LoadSeed(cn_, fs::path(KVCAD_SOURCE_DIR) / "data" / "seed");
  // The lambda captures this fixture, so it is valid for this test alone; the next base SetUp
  // replaces it.
  ToolKvCAD::Connect = [this] {
    auto cn = std::make_shared<kv::db::Connection>();
    if (GetParam() == kv::db::Engine::SQLite) {
      cn->OpenLocalFile(dir_.path() / "KvCAD.db");
    } else {
      cn->Open(*kvtest::PgConnectionString());
      // The search path belongs to a session, so every new connection has to set it again.
      cn->Execute("SET search_path TO \"" + schema_ + "\"");
    }
    return cn;
  };
}

void SeededHome::TearDown() {
  // A failed drop is reported rather than thrown on, so the connection is still closed and the
  // base tear-down still runs.
  try {
    kvtest::DropFresh(cn_, schema_);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  cn_.Close();
  DrawToolTest::TearDown();
}

}  // namespace KvCADLib02::testing
