#include "tests/office/desk/DeskToolsFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "office/desk/AppTool.h"
#include "office/desk/DeskModule.h"
#include "office/desk/FrmAbout.h"
#include "office/desk/FrmAddCard.h"
#include "office/desk/FrmAutoLayer.h"
#include "office/desk/FrmNotice.h"
#include "office/desk/FrmSeekCard.h"
#include "office/desk/FrmSysOption.h"
#include "office/desk/FrmTel.h"
#include "office/desk/System.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Store.h"
#include "services/ConnectionObject.h"

namespace KvCADLib03::testing {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace fs = std::filesystem;

namespace {

// Setting, SettingText and RemoveKey must agree on this path; in the settings file it appears with
// single backslashes, as RemoveKey's comparison expects.
constexpr const char* kSettingsKey = "SoftWare\\Kv工作室\\KvCAD\\2008";

// Going through char8_t makes the path read the bytes as UTF-8 whatever the platform's narrow
// encoding is.
fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }

// The real services in a registry of their own, so the stand-in can take KvDLL.KvCAD.
kv::com::Registry& RealServices() {
  static kv::com::Registry* real = [] {
    auto* r = new kv::com::Registry();
    r->LoadLibrary(KV_KVDLL_PATH);
    kv::com::Registry::SetCurrent(nullptr);
    return r;
  }();
  return *real;
}

// KvDLL.KvConst as the real services give it.
class DeskToolsKvConst : public kv::com::DispatchOf<DeskToolsKvConst> {
 public:
  static constexpr const char* kClassName = "KvConst";
  static void DefineMembers(kv::com::ClassBuilder<DeskToolsKvConst>& c) {
    c.Method("GetKvCADVersion", &DeskToolsKvConst::GetKvCADVersion);
  }
  // Created from RealServices() and not from the current registry, where KvDLL.KvConst is this
  // very class and the call would come back here.
  std::string GetKvCADVersion() {
    return kv::com::Invoke(RealServices().CreateObject("KvDLL.KvConst"), "GetKvCADVersion").AsString();
  }
};

// The install root of this process, with the built shipped files; removed at its end.
struct ProcessRoot {
  fs::path dir = fs::temp_directory_path() / ("kv_desktools_" + std::to_string(::getpid()));
  ProcessRoot() {
    fs::create_directories(dir / "KvCAD" / "DB");
    fs::create_directories(dir / "KvCAD" / U8("用户数据"));
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", dir);
  }
  ~ProcessRoot() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

void DeskToolsKvCAD::DefineMembers(kv::com::ClassBuilder<DeskToolsKvCAD>& c) {
  c.Method("SetCn", &DeskToolsKvCAD::SetCn)
      .Method("GetUserKind", &DeskToolsKvCAD::GetUserKind)
      .Method("CreateLayer", &DeskToolsKvCAD::CreateLayer)
      .Property("Application", &DeskToolsKvCAD::Application, &DeskToolsKvCAD::SetApplication);
}

DeskToolsKvCAD::DeskToolsKvCAD() : real_(RealServices().CreateObject("KvDLL.KvCAD")) {}

int DeskToolsKvCAD::OpenConnections() {
  int open = 0;
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

// Opens a new connection on each call and does not note it in Handed; SetCn does that. On
// PostgreSQL the schema must be chosen per connection, because search_path lasts only for the
// session.
std::shared_ptr<kv::db::Connection> DeskToolsKvCAD::OpenServer() {
  auto cn = std::make_shared<kv::db::Connection>();
  if (ServerEngine == kv::db::Engine::SQLite) {
    cn->OpenLocalFile(ServerFile);
  } else {
    cn->Open(*kvtest::PgConnectionString());
    cn->Execute("SET search_path TO \"" + ServerSchema + "\"");
  }
  return cn;
}

vb::Variant DeskToolsKvCAD::SetCn(std::string user, std::string pwd) {
  (void)user;
  (void)pwd;
  if (Down) throw vb::Error(vb::kErrAutomation, "无法连接数据库服务器 127.0.0.1:1（连接被拒绝）");
  std::shared_ptr<kv::db::Connection> cn;
  // The real service's answer is compared exactly: "个人用户" opens LocalFile, and another kind opens
  // the server home. Handed gets the connection in both cases.
  if (GetUserKind() == "个人用户") {
    cn = std::make_shared<kv::db::Connection>();
    cn->OpenLocalFile(LocalFile);
  } else {
    cn = OpenServer();
  }
  Handed.push_back(cn);
  return vb::Variant(std::make_shared<kv::services::ConnectionObject>(cn));
}

std::string DeskToolsKvCAD::GetUserKind() { return kv::com::Invoke(real_, "GetUserKind").AsString(); }

void DeskToolsKvCAD::CreateLayer(std::string name, vb::ObjectPtr doc) {
  kv::com::Invoke(real_, "CreateLayer", {vb::Variant(name), vb::Variant(doc)});
}

vb::ObjectPtr DeskToolsKvCAD::Application() const {
  return kv::com::GetProperty(real_, "Application").Get<vb::ObjectPtr>();
}

void DeskToolsKvCAD::SetApplication(vb::ObjectPtr app) {
  kv::com::PutProperty(real_, "Application", vb::Variant(app));
}

fs::path DeskToolsTest::Root() {
  static const ProcessRoot root;
  return root.dir;
}

void DeskToolsTest::SetUp() {
  if (GetParam() == kv::db::Engine::PostgreSQL && !kvtest::PgConnectionString())
    GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  auto& reg = kv::com::Registry::Current();
  RealServices();
  // The registry keeps its entries between tests, so each name is registered only if it is
  // missing.
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<DeskToolsKvCAD>("KvDLL.KvCAD");
  if (!reg.IsRegistered("KvDLL.KvConst")) reg.Register<DeskToolsKvConst>("KvDLL.KvConst");
  if (!reg.IsRegistered("KvCADLib03.System")) {
    reg.Register<System>("KvCADLib03.System");
    reg.Register<AppTool>("KvCADLib03.AppTool");
  }
  kv::dxf::Install();

  ::setenv("KVCAD_ROOT", Root().c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (Root() / "KvCAD" / "kvcad.reg").c_str(), 1);
  ::unsetenv("KVCAD_CREDENTIALS");
  // The settings file survives from the previous test, so it is removed before the defaults are
  // written; with ec a failed removal doesn't throw.
  std::error_code ec;
  fs::remove(Root() / "KvCAD" / "kvcad.reg", ec);
  Setting("用户类型", "个人用户");
  Setting("AutoCAD路径", Root().string());
  Setting("分区标记", "Y");

  // A fresh local database in the installation, and a fresh server home, for every test.
  const fs::path localFile = Root() / "KvCAD" / "DB" / "KvCAD.db";
  fs::remove(localFile, ec);
  kv::dbsetup::CreateLocalDatabase(localFile, fs::path(KVCAD_SOURCE_DIR) / "data");
  // The fixture's own connections bypass SetCn, so TearDown's count of Handed leaves them out.
  local = std::make_shared<kv::db::Connection>();
  local->OpenLocalFile(localFile);
  dir = std::make_unique<kvtest::TempDir>();
  server = std::make_shared<kv::db::Connection>();
  schema = kvtest::OpenFresh(*server, GetParam(), *dir);
  kv::dbsetup::CreateSchema(*server, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  kv::dbsetup::LoadSeed(*server, fs::path(KVCAD_SOURCE_DIR) / "data" / "seed");
  DeskToolsKvCAD::ServerEngine = GetParam();
  DeskToolsKvCAD::ServerFile = dir->path() / "KvCAD.db";
  DeskToolsKvCAD::LocalFile = localFile;
  DeskToolsKvCAD::ServerSchema = schema;
  DeskToolsKvCAD::Down = false;
  DeskToolsKvCAD::Handed.clear();

  app = cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  running = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app);
  auto& lib = Lib03();
  // The module keeps its connection and application between tests; without this reset a command
  // could go on with the previous test's document.
  lib.CloseCn();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  Desk() = DeskState{};
}

void DeskToolsTest::TearDown() {
  if (!server) return;  // skipped
  bool leftOpen = false;
  // These forms are single instances that outlive a test, so one left loaded would still be loaded
  // in the next.
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmAutoLayer::Instance(), &FrmSysOption::Instance(), &FrmAbout::Instance(), &FrmNotice::Instance(),
           &FrmTel::Instance(), &FrmWord::Instance(), &FrmAddCard::Instance(), &FrmSeekCard::Instance()}) {
    if (!f->IsLoaded()) continue;
    leftOpen = true;
    f->UnloadAtExit();
  }
  // A form left loaded may still hold its connection, so the count is checked only when none was
  // loaded. CloseCn comes afterwards because it would hide a connection left open.
  if (!leftOpen) {
    EXPECT_EQ(DeskToolsKvCAD::OpenConnections(), 0) << "a connection was left open";
  }
  Lib03().CloseCn();
  running.reset();
  try {
    kvtest::DropFresh(*server, schema);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "dropping the test schema: " << e.what();
  }
  server->Close();
  local->Close();
}

namespace {
// "Class.Method" of KvCADLib03 as the host calls it: the error number that reached the caller,
// or 0; a script that could not go on is a test failure (-1).
int Invoke(const std::string& command, const kv::forms::MemoryTranscript& transcript) {
  const auto dot = command.find('.');
  try {
    kv::com::Invoke(kv::com::CreateObject("KvCADLib03." + command.substr(0, dot)), command.substr(dot + 1));
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << "script: " << e.Description() << "\n" << transcript.Text();
    return -1;
  } catch (const vb::Error& e) {
    return e.Number();
  }
  return 0;
}
}  // namespace

void StepsDriver::RunModal(kv::forms::Form& form) {
  if (steps.empty()) throw vb::Error(vb::kErrAutomation, "no step for " + form.Name());
  Step step = std::move(steps.front());
  steps.pop_front();
  try {
    step(form);
  } catch (const vb::Error& e) {
    // The error stops here and does not reach the command. The form is unloaded if the step had
    // not already done so, so that it does not stay loaded after a failed step.
    ADD_FAILURE() << "step on " << form.Name() << ": " << e.Description();
    if (form.IsLoaded()) form.UnloadAtExit();
  }
}

int StepsDriver::MessageBox(const kv::forms::MessageBoxRequest& request) {
  // There is no list of answers here: a box gets the default button of its style, and file and
  // input dialogs are cancelled.
  return kv::forms::MsgBoxDefault(request.style);
}
std::optional<std::string> StepsDriver::FileDialog(const kv::forms::FileDialogRequest&) { return std::nullopt; }
std::optional<std::string> StepsDriver::InputBox(const kv::forms::InputBoxRequest&) { return std::nullopt; }

// Applies the lines in order and skips empty ones, so "set A 1\n\nclick B" is two actions; if one
// throws, the rest are not applied.
void Act(kv::forms::Form& form, const std::string& lines) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
}

int DeskToolsTest::RunSteps(const std::string& command, std::vector<Step> steps) {
  StepsDriver driver;
  driver.steps.assign(steps.begin(), steps.end());
  kv::forms::DriverScope scope(driver, &transcript);
  const int number = Invoke(command, transcript);
  EXPECT_TRUE(driver.steps.empty()) << command << " showed fewer dialogs than there are steps";
  return number;
}

int DeskToolsTest::Run(const std::string& command, const std::string& script) {
  kv::forms::Script lines(script, "test.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  const int number = Invoke(command, transcript);
  EXPECT_TRUE(lines.AtEnd()) << command << " left script lines unused at line " << lines.LastLine() << "\n"
                             << transcript.Text();
  return number;
}

// The first "] " ends the title and the last " {" ends the text: for "[T] Saved {ok}" they are at
// 2 and 9, so the result is "T|Saved". Other kinds of transcript lines are passed over.
std::vector<std::string> DeskToolsTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines()) {
    if (kind != "msgbox") continue;
    const auto close = text.find("] ");
    const auto brace = text.rfind(" {");
    out.push_back(text.substr(1, close - 1) + "|" + text.substr(close + 2, brace - close - 2));
  }
  return out;
}

void DeskToolsTest::Setting(const std::string& name, const std::string& value) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kSettingsKey);
  settings.SetValue(key, name, value);
}

void DeskToolsTest::RemoveSetting(const std::string& name) {
  const fs::path file = Root() / "KvCAD" / "kvcad.reg";
  std::ifstream in(file);
  std::string kept, line;
  // The quotes and equals sign belong to the match, so removing "A" leaves "AB" alone. Key headers
  // are not looked at, so a value of that name goes from every key in the file.
  while (std::getline(in, line))
    if (line.rfind("\"" + name + "\"=", 0) != 0) kept += line + "\n";
  in.close();
  std::ofstream(file, std::ios::trunc) << kept;
}

void DeskToolsTest::RemoveKey() {
  // Only the KvCAD key's header and values go; the other keys stay.
  const fs::path file = Root() / "KvCAD" / "kvcad.reg";
  std::ifstream in(file);
  std::string kept, line;
  bool inKey = false;
  while (std::getline(in, line)) {
    // Each header line switches inKey on or off. The whole line is compared, so a subkey whose
    // header ends in \2008\X] does not match and keeps its values.
    if (!line.empty() && line[0] == '[') inKey = line == "[HKEY_LOCAL_MACHINE\\" + std::string(kSettingsKey) + "]";
    if (!inKey) kept += line + "\n";
  }
  in.close();
  std::ofstream(file, std::ios::trunc) << kept;
}

std::string DeskToolsTest::SettingText(const std::string& name) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  if (!settings.KeyExists(kv::registry::Root::LocalMachine, kSettingsKey)) return "<no key>";
  kv::registry::Value v;
  if (settings.TryQueryValue(kv::registry::Key{kv::registry::Root::LocalMachine, kSettingsKey}, name, v) !=
      kv::registry::Lookup::Found)
    return "<none>";
  return v.text;
}

// Takes the first field of each row in the query's order; a query without rows gives an empty
// vector, and NULL appears as "<null>" to differ from empty text.
std::vector<std::string> DeskToolsTest::Column(kv::db::Connection& cn, const std::string& sql) {
  kv::db::Recordset rs;
  rs.Open(sql, cn);
  std::vector<std::string> out;
  for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).IsNull() ? "<null>" : rs.Fields(0).Text());
  return out;
}

}  // namespace KvCADLib03::testing
