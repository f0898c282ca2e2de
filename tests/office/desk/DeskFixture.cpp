/*
 * Runs KvCADLib03 commands against a freshly seeded database and reports the boxes they showed and
 * the error that came out. SetUp stores the database's location in DeskKvCAD's static fields, from
 * which SetCn opens connections and notes them in Handed. Run and RunSteps install a driver, call
 * Invoke and turn the transcript into a RunOutcome. TearDown counts open connections before it
 * resets the Lib03 module, whose state outlives a test.
 */
#include "tests/office/desk/DeskFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/setup/DbSetup.h"
#include "host/HostTranscript.h"
#include "office/Lib03.h"
#include "office/desk/CamDataConvert.h"
#include "office/desk/Chain.h"
#include "office/desk/Ink.h"
#include "office/desk/Pulley.h"
#include "office/desk/Tolerance.h"
#include "office/desk/VPulley.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Gbk.h"
#include "services/ConnectionObject.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {

namespace fs = std::filesystem;
namespace vb = kv::vb;

void DeskKvCAD::DefineMembers(kv::com::ClassBuilder<DeskKvCAD>& c) { c.Method("SetCn", &DeskKvCAD::SetCn); }

// A destroyed connection counts as closed because its weak pointer no longer locks: of three
// handed out, one destroyed, one closed and one open, the result is 1.
int DeskKvCAD::OpenConnections() {
  int open = 0;
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

vb::Variant DeskKvCAD::SetCn(std::string, std::string) {
  if (Down) throw vb::Error(vb::kErrAutomation, "无法连接数据库服务器 127.0.0.1:1（连接被拒绝）");
  auto cn = std::make_shared<kv::db::Connection>();
  if (HomeEngine == kv::db::Engine::SQLite) {
    cn->OpenLocalFile(HomeFile);
  } else {
    // SetUp skips the PostgreSQL case without a connection string, which this dereference relies
    // on. search_path belongs to the session, so each new connection must set it again.
    cn->Open(*kvtest::PgConnectionString());
    cn->Execute("SET search_path TO \"" + HomeSchema + "\"");
  }
  Handed.push_back(cn);
  return vb::Variant(std::make_shared<kv::services::ConnectionObject>(cn));
}

// ---- drivers

void StepsDriver::RunModal(kv::forms::Form& form) {
  if (steps.empty()) throw vb::Error(vb::kErrAutomation, "no step for " + form.Name());
  // The step leaves the queue before it runs, since a click inside it may show another dialog and
  // re-enter RunModal, which must then find the following step in front.
  Step step = std::move(steps.front());
  steps.pop_front();
  try {
    step(form);
  } catch (const kv::forms::ActionRefused& e) {
    ADD_FAILURE() << "step on " << form.Name() << ": " << e.Description();
    if (form.IsLoaded()) form.Unload();
  }
}

int StepsDriver::MessageBox(const kv::forms::MessageBoxRequest& request) {
  if (answers.empty()) return kv::forms::MsgBoxDefault(request.style);
  const int a = answers.front();
  answers.pop_front();
  return a;
}

// An entry without a value cancels one dialog, so {nullopt, f} cancels the first and answers the
// second with f.
std::optional<std::string> StepsDriver::FileDialog(const kv::forms::FileDialogRequest&) {
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.pop_front();
  return f;
}

std::optional<std::string> StepsDriver::InputBox(const kv::forms::InputBoxRequest&) { return std::nullopt; }

void Act(kv::forms::Form& form, const std::string& line) {
  kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
}

// ---- the fixture

namespace {

// The process id keeps test programs running side by side out of each other's files. The
// error_code overload keeps a failed delete from throwing in the destructor.
struct ProcessRoot {
  fs::path dir = fs::temp_directory_path() / ("kv_desk_" + std::to_string(::getpid()));
  ProcessRoot() { fs::create_directories(dir / "KvCAD" / "用户数据"); }
  ~ProcessRoot() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void ResetModule() {
  auto& lib = Lib03();
  lib.CloseCn();
  lib.AcadApp.reset();
  lib.AcadBound.clear();
  lib.AcadDoc.reset();
  lib.KvObj = kv::libcore::KvCADObj();
}

// Drops the 8 characters of the prefix and the tail from the last " {" on, so "msgbox: [T] Saved
// {ok}" gives "[T] Saved". The last brace is taken because the text may hold one itself.
std::vector<std::string> BoxesOf(const std::string& transcript) {
  std::vector<std::string> boxes;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("msgbox: ", 0) != 0) continue;
    boxes.push_back(line.substr(8, line.rfind(" {") - 8));
  }
  return boxes;
}

// Splits at the first dot: "A.B" creates KvCADLib03.A and calls B. A script that cannot go on
// gives a test failure and -1, while an error raised by the command is returned as its number for
// the test to check.
int Invoke(const std::string& command) {
  const auto dot = command.find('.');
  try {
    kv::com::Invoke(kv::com::CreateObject("KvCADLib03." + command.substr(0, dot)), command.substr(dot + 1));
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << command << ": " << e.Description();
    return -1;
  } catch (const vb::Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace

fs::path DeskTest::Root() {
  static const ProcessRoot root;
  return root.dir;
}

fs::path DeskTest::UserData() { return Root() / "KvCAD" / "用户数据"; }

void DeskTest::SetUp() {
  if (GetParam() == kv::db::Engine::PostgreSQL && !kvtest::PgConnectionString())
    GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
  ::setenv("KVCAD_ROOT", Root().c_str(), 1);
  ::setenv("KVCAD_CREDENTIALS", (Root() / "no-credentials").c_str(), 1);
  auto& reg = kv::com::Registry::Current();
  // The registry outlives a test, so one name stands for the whole group and registration happens
  // once per process.
  if (!reg.IsRegistered("KvDLL.KvCAD")) {
    reg.Register<DeskKvCAD>("KvDLL.KvCAD");
    reg.Register<Chain>("KvCADLib03.Chain");
    reg.Register<Pulley>("KvCADLib03.Pulley");
    reg.Register<VPulley>("KvCADLib03.VPulley");
    reg.Register<Tolerance>("KvCADLib03.Tolerance");
    reg.Register<CamDataConvert>("KvCADLib03.CamDataConvert");
    reg.Register<Ink>("KvCADLib03.Ink");
  }
  dir_ = std::make_unique<kvtest::TempDir>();
  home_ = std::make_shared<kv::db::Connection>();
  schema_ = kvtest::OpenFresh(*home_, GetParam(), *dir_);
  kv::dbsetup::CreateSchema(*home_, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  kv::dbsetup::LoadSeed(*home_, fs::path(KVCAD_SOURCE_DIR) / "data" / "seed");
  DeskKvCAD::HomeEngine = GetParam();
  DeskKvCAD::HomeFile = dir_->path() / "KvCAD.db";
  DeskKvCAD::HomeSchema = schema_;
  DeskKvCAD::Down = false;
  DeskKvCAD::Handed.clear();
  ResetModule();
  app_ = kv::cad::Application::Create(Root().string());
  app_->NewDocument();
  running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
}

// gtest calls this after a skipped SetUp too, when home_ is still null.
void DeskTest::TearDown() {
  if (!home_) return;  // skipped
  // Counted before ResetModule, whose CloseCn would hide a connection left open in the module.
  EXPECT_EQ(DeskKvCAD::OpenConnections(), 0) << "a command left its connection open";
  for (kv::forms::Form* f : kv::forms::OpenForms()) ADD_FAILURE() << f->Name() << " is still showing";
  running_.reset();
  ResetModule();
  try {
    kvtest::DropFresh(*home_, schema_);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  home_->Close();
  // UserData() is shared by the whole process, so its files go but the directory stays for the
  // next test.
  for (const auto& e : fs::directory_iterator(UserData())) fs::remove_all(e.path());
}

RunOutcome DeskTest::Run(const std::string& command, const std::string& script) {
  RunOutcome out;
  kv::forms::Script s(script, "test.kvs");
  kv::host::HostTranscript transcript(nullptr);
  kv::forms::ScriptDriver driver(s);
  {
    kv::forms::DriverScope scope(driver, &transcript);
    out.error = Invoke(command);
  }
  EXPECT_TRUE(s.AtEnd()) << command << " left script lines after line " << s.LastLine() << "\n"
                         << transcript.Text();
  out.transcript = transcript.Text();
  out.boxes = BoxesOf(out.transcript);
  return out;
}

RunOutcome DeskTest::RunSteps(const std::string& command, std::vector<Step> steps, std::vector<int> answers,
                              std::vector<std::optional<std::string>> files) {
  RunOutcome out;
  StepsDriver driver;
  driver.steps.assign(steps.begin(), steps.end());
  driver.answers.assign(answers.begin(), answers.end());
  driver.files.assign(files.begin(), files.end());
  kv::host::HostTranscript transcript(nullptr);
  {
    kv::forms::DriverScope scope(driver, &transcript);
    out.error = Invoke(command);
  }
  // Unused steps fail the test; leftover answers and files don't.
  EXPECT_TRUE(driver.steps.empty()) << command << " showed fewer dialogs than there are steps\n"
                                    << transcript.Text();
  out.transcript = transcript.Text();
  out.boxes = BoxesOf(out.transcript);
  return out;
}

fs::path DeskTest::WriteGbk(const std::string& name, const std::vector<std::string>& lines) {
  const fs::path file = UserData() / name;
  kv::os::WriteGbkLines(file, lines);
  return file;
}

std::vector<std::string> DeskTest::Iconv(const fs::path& file, bool* crlf) {
  if (crlf) {
    // Binary mode keeps the CR bytes as they are. The tail test rejects an empty file or a last
    // line without CR LF; the loop then finds a bare LF further up, as in "a\nb\r\n", where the LF
    // at index 1 follows 'a'.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string b = bytes.str();
    *crlf = !b.empty() && b.size() >= 2 && b.substr(b.size() - 2) == "\r\n";
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) *crlf = false;
  }
  int status = 0;
  auto lines = kvtest::OutputLines("iconv -f GBK -t UTF-8 '" + file.string() + "'", &status);
  EXPECT_EQ(status, 0) << "iconv could not read " << file;
  return lines;
}

}  // namespace KvCADLib03::testing
