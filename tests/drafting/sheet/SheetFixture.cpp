/*
 * Builds a complete small installation around each test and runs commands in it through the same
 * late-bound calls a host would make. SetUp prepares settings, a seeded database, a drawing and
 * the registered classes; Run and RunSteps then queue the picks, put a driver in charge of the
 * dialogs and invoke the command, while the transcript collects what was shown. The commands
 * create SheetKvCAD themselves by its ProgID, so SetUp passes it the database through static
 * members, and these must be set before a command runs. TearDown unloads forms and counts
 * connections before it closes anything, as closing first would hide a leak.
 */
#include "tests/drafting/sheet/SheetFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/FrmDwgJSYQ.h"
#include "drafting/sheet/FrmFrame.h"
#include "drafting/sheet/FrmLibJSYQ.h"
#include "drafting/sheet/FrmMXB.h"
#include "drafting/sheet/FrmSearchMXB.h"
#include "drafting/sheet/JSYQ.h"
#include "drafting/sheet/MXB.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Store.h"
#include "services/ConnectionObject.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsKey = "SoftWare\\Kv工作室\\KvCAD\\2008";

// The real services, in a registry of their own so that the stand-in can take their ProgID.
kv::com::Registry& RealServices() {
  // Loaded once, on first use. The registry is not deleted, so objects created from it do not
  // depend on the order in which statics are destroyed at exit.
  static kv::com::Registry* real = [] {
    auto* r = new kv::com::Registry();
    r->LoadLibrary(KV_KVDLL_PATH);
    kv::com::Registry::SetCurrent(nullptr);
    return r;
  }();
  return *real;
}

// The install root of this process (ctest runs each case as a process of its own), with the
// built frame drawings installed; removed when the process ends.
struct ProcessRoot {
  // The process number in the name keeps test processes running side by side out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("kv_sheet_" + std::to_string(::getpid()));
  ProcessRoot() {
    fs::create_directories(dir / "KvCAD" / "DB");
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", dir);
  }
  ~ProcessRoot() {
    // The overload with an error code is used because a destructor must not throw when a file
    // cannot be removed.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Calls "Class.Method" of KvCADLib02 as the host does: the error number that reached the
// caller, or 0. A script that could not go on is a test failure (-1).
int Invoke(const std::string& command, const kv::forms::MemoryTranscript& transcript) {
  // "MXB.WriteMXB" is split at the dot into the class KvCADLib02.MXB and the method WriteMXB.
  const auto dot = command.find('.');
  // The script error is caught ahead of the general one: it has to fail the test and must not be
  // handed back as if the command had raised it.
  try {
    kv::com::Invoke(kv::com::CreateObject("KvCADLib02." + command.substr(0, dot)), command.substr(dot + 1));
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << "script: " << e.Description() << "\n" << transcript.Text();
    return -1;
  } catch (const vb::Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace

// ---- the stand-in

void SheetKvCAD::DefineMembers(kv::com::ClassBuilder<SheetKvCAD>& c) {
  // Commands find the services by these names at run time, so a member they call has to be listed
  // here as well as declared.
  c.Method("SetCn", &SheetKvCAD::SetCn)
      .Method("CreateLayer", &SheetKvCAD::CreateLayer)
      .Method("CreateTxtStyle", &SheetKvCAD::CreateTxtStyle)
      .Method("FQSym", &SheetKvCAD::FQSym)
      .Method("GetCompanyName", &SheetKvCAD::GetCompanyName)
      .Method("Transfer", &SheetKvCAD::Transfer)
      .Property("Application", &SheetKvCAD::Application, &SheetKvCAD::SetApplication);
}

// The real object comes from the separate registry. Under the current one the same ProgID leads to
// this class, and creating it there would call this constructor again without end.
SheetKvCAD::SheetKvCAD() : real_(RealServices().CreateObject("KvDLL.KvCAD")) {}

int SheetKvCAD::OpenConnections() {
  int open = 0;
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

// Gives a new connection on every call, separate from the fixture's own, so closing it does not
// disturb the test's reads.
std::shared_ptr<kv::db::Connection> SheetKvCAD::OpenHome() {
  auto cn = std::make_shared<kv::db::Connection>();
  if (HomeEngine == kv::db::Engine::SQLite) {
    cn->OpenLocalFile(HomeFile);
  } else {
    // The connection string is there because SetUp skips PostgreSQL tests without one.
    cn->Open(*kvtest::PgConnectionString());
    // The search path belongs to the session, so each new connection has to be pointed at the
    // test's schema again.
    cn->Execute("SET search_path TO \"" + HomeSchema + "\"");
  }
  return cn;
}

vb::Variant SheetKvCAD::SetCn(std::string user, std::string pwd) {
  (void)user;
  (void)pwd;
  // Thrown before anything is opened or noted in Handed; the tests compare this text with the
  // message the command shows.
  if (Down) throw vb::Error(vb::kErrAutomation, "无法连接数据库服务器 127.0.0.1:1（连接被拒绝）");
  auto cn = OpenHome();
  Handed.push_back(cn);
  return vb::Variant(std::make_shared<kv::services::ConnectionObject>(cn));
}

void SheetKvCAD::CreateLayer(std::string name, vb::ObjectPtr doc) {
  kv::com::Invoke(real_, "CreateLayer", {vb::Variant(name), vb::Variant(doc)});
}

void SheetKvCAD::CreateTxtStyle(std::string name, vb::ObjectPtr doc) {
  kv::com::Invoke(real_, "CreateTxtStyle", {vb::Variant(name), vb::Variant(doc)});
}

std::string SheetKvCAD::FQSym() { return kv::com::Invoke(real_, "FQSym").AsString(); }

std::string SheetKvCAD::GetCompanyName() {
  return kv::com::Invoke(real_, "GetCompanyName").AsString();
}

std::string SheetKvCAD::Transfer(std::string text, int16_t kind) {
  return kv::com::Invoke(real_, "Transfer", {vb::Variant(text), vb::Variant(kind)}).AsString();
}

// The application is kept by the real object and not here, so the forwarded calls work with the
// same one the commands have set.
vb::ObjectPtr SheetKvCAD::Application() const {
  return kv::com::GetProperty(real_, "Application").Get<vb::ObjectPtr>();
}

void SheetKvCAD::SetApplication(vb::ObjectPtr app) {
  kv::com::PutProperty(real_, "Application", vb::Variant(app));
}

// ---- the fixture

fs::path SheetTest::Root() {
  // Created at the first call and then shared by the tests of the process; the directory goes at
  // exit.
  static const ProcessRoot root;
  return root.dir;
}

void SheetTest::SetUp() {
  // A skipped test leaves `home` null, which is how TearDown and derived fixtures know that
  // nothing was set up.
  if (GetParam() == kv::db::Engine::PostgreSQL && !kvtest::PgConnectionString())
    GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  auto& reg = kv::com::Registry::Current();
  RealServices();
  // The registry outlives a single test, so the classes are registered only if an earlier test in
  // the same process has not done it.
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<SheetKvCAD>("KvDLL.KvCAD");
  if (!reg.IsRegistered("KvCADLib02.Frame")) {
    reg.Register<Frame>("KvCADLib02.Frame");
    reg.Register<MXB>("KvCADLib02.MXB");
    reg.Register<JSYQ>("KvCADLib02.JSYQ");
  }
  kv::dxf::Install();

  ::setenv("KVCAD_ROOT", Root().c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (Root() / "KvCAD" / "kvcad.reg").c_str(), 1);
  ::unsetenv("KVCAD_CREDENTIALS");
  // Written anew for each test because a test may change or remove a setting in the shared file.
  Setting("用户类型", "个人用户");
  Setting("AutoCAD路径", Root().string());
  Setting("分区标记", "Y");
  Setting("单位名称", "某某机械有限公司");

  // A fresh seeded home for every test.
  dir = std::make_unique<kvtest::TempDir>();
  // This connection stays with the test for preparing and reading data; the commands get their own
  // from SetCn.
  home = std::make_shared<kv::db::Connection>();
  schema = kvtest::OpenFresh(*home, GetParam(), *dir);
  kv::dbsetup::CreateSchema(*home, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  kv::dbsetup::LoadSeed(*home, fs::path(KVCAD_SOURCE_DIR) / "data" / "seed");
  SheetKvCAD::HomeEngine = GetParam();
  SheetKvCAD::HomeFile = dir->path() / "KvCAD.db";
  SheetKvCAD::HomeSchema = schema;
  SheetKvCAD::Down = false;
  SheetKvCAD::Handed.clear();

  app = cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<cad::QueueInputDriver>();
  // The driver belongs to this document. A test that makes another drawing has to set it there
  // again, or its prompts stay unanswered.
  doc->Utility().SetInputDriver(input);
  // Lets a command find the application as the running AutoCAD; the registration lasts as long as
  // this object.
  running = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app);
  // Lib02 keeps its state for the whole process, so whatever the previous test left, such as a
  // bound drawing or a product code, is cleared here.
  auto& lib = Lib02();
  lib.CloseCn();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.ProductCode.clear();
  lib.AsmSuffix.clear();
}

void SheetTest::TearDown() {
  if (!home) return;  // skipped
  bool leftOpen = false;
  // The forms are single instances. One left loaded by a failed test would meet the next test with
  // its old contents.
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmFrame::Instance(), &FrmMXB::Instance(), &FrmDwgJSYQ::Instance(),
           &FrmLibJSYQ::Instance(), &FrmSearchMXB::Instance()}) {
    if (!f->IsLoaded()) continue;
    leftOpen = true;
    f->Unload();
  }
  // A form that was still loaded may account for an open connection, so the count says something
  // only when there was none. It is taken before CloseCn so that a connection left in Lib02 is
  // noticed as well.
  if (!leftOpen) {
    EXPECT_EQ(SheetKvCAD::OpenConnections(), 0) << "a connection was left open";
  }
  Lib02().CloseCn();
  running.reset();
  try {
    // The schema is dropped through `home`, which is therefore closed last. A failure is reported
    // and does not stop the rest of the clean-up.
    kvtest::DropFresh(*home, schema);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "dropping the test schema: " << e.what();
  }
  home->Close();
}

int SheetTest::Run(const std::string& command, const std::string& script,
                   std::vector<cad::Point3> points) {
  // Appended after any answers the test has queued itself.
  for (const auto& p : points) input->Push(cad::InputAnswer::OfPoint(p));
  kv::forms::Script lines(script, "test.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  const int number = Invoke(command, transcript);
  // Catches a command that asked less than the script expected, which the returned number alone
  // would not show.
  EXPECT_TRUE(lines.AtEnd()) << command << " left script lines unused at line " << lines.LastLine()
                             << "\n" << transcript.Text();
  return number;
}

void StepsDriver::RunModal(kv::forms::Form& form) {
  // Raised outside the try below, so a dialog too many reaches the command as an error instead of
  // being taken for a failed step.
  if (steps.empty()) throw vb::Error(vb::kErrAutomation, "no step for " + form.Name());
  // Taken off the queue before it runs, so that a dialog opened from within this step gets the
  // next one.
  Step step = std::move(steps.front());
  steps.pop_front();
  // A refused action must not pass for a command's quiet error exit.
  try {
    step(form);
  } catch (const vb::Error& e) {
    ADD_FAILURE() << "step on " << form.Name() << ": " << e.Description();
    // The dialog has to be gone before control returns to the command, just as after a normal
    // close.
    if (form.IsLoaded()) form.Unload();
  }
}

int StepsDriver::MessageBox(const kv::forms::MessageBoxRequest& request) {
  // Given answers are used up in order; after that the default for the box's buttons applies, so
  // steps need to supply only the unusual ones.
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  return kv::forms::MsgBoxDefault(request.style);
}

std::optional<std::string> StepsDriver::FileDialog(const kv::forms::FileDialogRequest&) {
  return std::nullopt;
}

std::optional<std::string> StepsDriver::InputBox(const kv::forms::InputBoxRequest&) {
  return std::nullopt;
}

void Act(kv::forms::Form& form, const std::string& line) {
  kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
}

int SheetTest::RunSteps(const std::string& command, std::vector<Step> steps,
                        std::vector<int> answers, std::vector<cad::Point3> points) {
  for (const auto& p : points) input->Push(cad::InputAnswer::OfPoint(p));
  StepsDriver driver;
  driver.steps.assign(steps.begin(), steps.end());
  driver.answers.assign(answers.begin(), answers.end());
  kv::forms::DriverScope scope(driver, &transcript);
  const int number = Invoke(command, transcript);
  // Too many dialogs raise an error in RunModal; this is the check for too few.
  EXPECT_TRUE(driver.steps.empty()) << command << " showed fewer dialogs than there are steps";
  return number;
}

std::vector<std::string> SheetTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines()) {
    if (kind != "msgbox") continue;
    // A line reads "[title] text {...}". For "[T] ab {ok}" the bracket is at 2 and the brace mark
    // at 6, which gives "T" and, from 4 on, the two characters "ab". The brace is looked for from
    // the end so that one inside the message does no harm.
    const auto close = text.find("] ");
    const auto brace = text.rfind(" {");
    out.push_back(text.substr(1, close - 1) + "|" + text.substr(close + 2, brace - close - 2));
  }
  return out;
}

void SheetTest::Setting(const std::string& name, const std::string& value) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kSettingsKey);
  settings.SetValue(key, name, value);
}

void SheetTest::RemoveSetting(const std::string& name) {
  // The settings file is text: the value's line goes.
  const fs::path file = Root() / "KvCAD" / "kvcad.reg";
  // The closing quote and the equals sign belong to the compared prefix, so a setting whose name
  // merely begins with this one is kept.
  std::ifstream in(file);
  std::string kept, line;
  while (std::getline(in, line))
    if (line.rfind("\"" + name + "\"=", 0) != 0) kept += line + "\n";
  // Closed before the same file is opened again and cut to nothing for writing.
  in.close();
  std::ofstream(file, std::ios::trunc) << kept;
}

std::vector<std::string> SheetTest::Column(const std::string& sql) {
  kv::db::Recordset rs;
  rs.Open(sql, *home);
  std::vector<std::string> out;
  // NULL gets a mark of its own so that it differs from an empty text.
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).IsNull() ? "<null>" : rs.Fields(0).Text());
  return out;
}

std::vector<std::string> SheetTest::Record(const std::string& code,
                                           const std::vector<std::string>& columns) {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT * FROM "零件属性" WHERE "代号" = ?)", *home, code);
  std::vector<std::string> out;
  // No record gives an empty list, whereas a record with empty fields still gives one entry per
  // column.
  if (rs.Eof()) return out;
  for (const auto& c : columns) out.push_back(c + "=" + rs.Fields(c).Text());
  return out;
}

// Call it once per test at most: the triggers have fixed names and creating them a second time
// fails. Only inserts and updates are refused, and this also holds for the test's own statements
// through Home().
void SheetTest::RefuseWrites(const std::string& table) {
  const std::string t = kv::db::Dialect::Quote(table);
  if (GetParam() == kv::db::Engine::SQLite) {
    // A SQLite trigger covers a single event, so there is one for each; PostgreSQL below takes
    // both in one trigger but needs a function for it.
    for (const char* when : {"INSERT", "UPDATE"})
      home->Execute(std::string("CREATE TRIGGER \"refuse_") + when + "\" BEFORE " + when + " ON " +
                    t + " BEGIN SELECT RAISE(ABORT, 'writes refused'); END");
    return;
  }
  home->Execute(
      "CREATE FUNCTION refuse_writes() RETURNS trigger LANGUAGE plpgsql AS "
      "$$ BEGIN RAISE EXCEPTION 'writes refused'; END $$");
  home->Execute("CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON " + t +
                " FOR EACH ROW EXECUTE FUNCTION refuse_writes()");
}

std::vector<std::shared_ptr<cad::BlockReference>> SheetTest::References(const std::string& name) const {
  std::vector<std::shared_ptr<cad::BlockReference>> refs;
  // An empty name takes every reference; otherwise the name must match exactly, including
  // capitals.
  for (const auto& e : *doc->ModelSpace())
    if (auto r = std::dynamic_pointer_cast<cad::BlockReference>(e); r && (name.empty() || r->Name() == name))
      refs.push_back(r);
  return refs;
}

std::vector<std::shared_ptr<cad::Text>> SheetTest::Texts() const {
  std::vector<std::shared_ptr<cad::Text>> texts;
  for (const auto& e : *doc->ModelSpace())
    if (auto t = std::dynamic_pointer_cast<cad::Text>(e)) texts.push_back(t);
  return texts;
}

std::vector<std::string> SheetTest::BlockNames() const {
  std::vector<std::string> names;
  // Model space and paper space are block definitions too and would otherwise appear in every
  // list.
  for (const auto& b : doc->GetBlocks())
    if (!b->IsLayout()) names.push_back(b->Name());
  return names;
}

std::vector<std::string> SheetTest::CheckedByEzdxf() {
  const auto path = (dir->path() / "checked.dxf").string();
  kv::dxf::WriteFile(*doc, path);
  // KV_PYTHON names the interpreter that has ezdxf, if it is not the system's own.
  const char* python = std::getenv("KV_PYTHON");
  return kvtest::OutputLines(std::string(python ? python : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                             "/tests/tools/ezdxf_check.py --lines " + path);
}

}  // namespace KvCADLib02::testing
