#include "tests/office/productdata/ProductFixture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "data/setup/DbSetup.h"
#include "drafting/bom/CheckInPassword.h"
#include "office/productdata/FrmAddArchives.h"
#include "office/productdata/FrmProduct.h"
#include "office/productdata/FrmRptPSE.h"
#include "office/productdata/FrmSearchJY.h"
#include "office/productdata/FrmSeekArchives.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/Product.h"
#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "services/ConnectionObject.h"
#include "tests/tools/PartCommands.h"
#include "tests/tools/Process.h"

namespace KvCADLib03::testing {

namespace fs = std::filesystem;
namespace vb = kv::vb;

namespace {

// The real services, in a registry of their own so that the stand-in can take their ProgID.
kv::com::Registry& RealServices() {
  // The registry is created on first use and never deleted, so it is still there while other
  // statics are destroyed at exit.
  static kv::com::Registry* real = [] {
    auto* r = new kv::com::Registry();
    r->LoadLibrary(KV_KVDLL_PATH);
    kv::com::Registry::SetCurrent(nullptr);
    return r;
  }();
  return *real;
}

// The install root of this process with the shipped files installed; removed at the end.
struct InstalledRoot : kv::testing::ProcessRoot {
  // The base class is constructed first and supplies dir, which the body then fills.
  InstalledRoot() : ProcessRoot("kv_productdata") {
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", dir);
    fs::create_directories(dir / "KvCAD" / "用户数据");
  }
};

template <class T>
void RegisterOnce(const char* progId) {
  // SetUp runs for every test while the registry lasts as long as the process, so a ProgID that is
  // already registered is left as it is.
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered(progId)) reg.Register<T>(progId);
}

// The static list keeps its array of pointers alive as long as itself, so the returned reference
// stays valid. TearDown unloads the forms in this order.
const std::initializer_list<kv::forms::Form*>& Dialogs() {
  static const std::initializer_list<kv::forms::Form*> forms{
      &FrmRptPSE::Instance(),   &FrmView::Instance(),        &FrmProduct::Instance(),
      &FrmAddArchives::Instance(), &FrmSeekArchives::Instance(), &FrmSearchJY::Instance()};
  return forms;
}

}  // namespace

// ---- the stand-in

void CountingKvCAD::DefineMembers(kv::com::ClassBuilder<CountingKvCAD>& c) {
  // Commands find these members by name at run time, so a misspelt name here compiles and fails
  // only when it is called.
  c.Method("SetCn", &CountingKvCAD::SetCn)
      .Method("GetUserKind", &CountingKvCAD::GetUserKind)
      .Method("GetCompanyName", &CountingKvCAD::GetCompanyName)
      .Property("Application", &CountingKvCAD::Application, &CountingKvCAD::SetApplication);
}

CountingKvCAD::CountingKvCAD() : real_(RealServices().CreateObject("KvDLL.KvCAD")) {}

int CountingKvCAD::OpenConnections() {
  int open = 0;
  // A connection counts only if it still exists and is open. With one destroyed, one closed and
  // one open, the result is 1.
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

vb::Variant CountingKvCAD::SetCn(std::string user, std::string pwd) {
  vb::Variant cn = kv::com::Invoke(real_, "SetCn", {vb::Variant(user), vb::Variant(pwd)});
  // Handed holds weak pointers, so recording a connection does not keep it alive and cannot itself
  // cause the leak that TearDown looks for.
  Handed.push_back(kv::services::ConnectionOf(cn));
  return cn;
}

std::string CountingKvCAD::GetUserKind() { return kv::com::Invoke(real_, "GetUserKind").AsString(); }
std::string CountingKvCAD::GetCompanyName() { return kv::com::Invoke(real_, "GetCompanyName").AsString(); }

vb::ObjectPtr CountingKvCAD::Application() const {
  // The application is kept in the real object alone, so there is no second copy here to fall out
  // of step with it.
  return kv::com::GetProperty(real_, "Application").Get<vb::ObjectPtr>();
}
void CountingKvCAD::SetApplication(vb::ObjectPtr app) {
  kv::com::PutProperty(real_, "Application", vb::Variant(app));
}

// ---- the fixture

fs::path ProductTest::Root() {
  static const InstalledRoot root;
  return root.dir;
}

void ProductTest::SetUpTestSuite() {
  const auto pristine = Root() / "pristine.db";
  // Each suite comes through here, but only the first in the process pays for building the
  // database; SetUp copies the file for every test.
  if (!fs::exists(pristine)) kv::dbsetup::CreateLocalDatabase(pristine, fs::path(KVCAD_SOURCE_DIR) / "data");
  RealServices();
  kv::dxf::Install();
  // Temporary files, previews among them, stay inside the test's root.
  fs::create_directories(Root() / "tmp");
  ::setenv("TMPDIR", (Root() / "tmp").c_str(), 1);
}

void ProductTest::SetUp() {
  RegisterOnce<CountingKvCAD>("KvDLL.KvCAD");
  RegisterOnce<Product>("KvCADLib03.Product");
  RegisterOnce<JY>("KvCADLib03.JY");
  // The list is static, so without this a test would also count the connections of earlier ones.
  CountingKvCAD::Handed.clear();

  // A server test stores its login in this file, and the next local test must not find it.
  fs::remove(Root() / "credentials");
  kv::testing::UseLocalInstallation(Root(), Root() / "credentials");
  Setting("单位名称", "某某机械有限公司");
  // Office and the viewer are stand-ins that say what they were asked; a test that wants the
  // real LibreOffice names it.
  Setting("LibreOffice程序", Program("soffice", R"(echo "$@" >> "$ROOT/office.log"
out=""; prev=""; last=""
for a in "$@"; do
  [ "$prev" = "--outdir" ] && out="$a"
  prev="$a"; last="$a"
done
[ -n "$out" ] && mkdir -p "$out" && printf '%%PDF-1.4\n' > "$out/book.pdf"
cp "$last" "$ROOT/office-last.xlsx"
exit 0
)").string());
  // The viewer overwrites its file, which therefore shows the last call only, while the office
  // program above appends one line per call. Program defines ROOT for both scripts.
  Setting("报表预览程序", Program("viewer", R"(echo "$@" > "$ROOT/viewer.args")").string());
  Setting("报表打印机", "");
  // Files left by an earlier test would make AppearsSoon succeed at once, before this test's
  // program has run.
  for (const char* f : {"office.log", "office-last.xlsx", "viewer.args"}) fs::remove(Root() / f);
  fs::remove_all(UserData());
  fs::create_directories(UserData());

  dbFile = Root() / "KvCAD" / "DB" / "KvCAD.db";
  fs::copy_file(Root() / "pristine.db", dbFile, fs::copy_options::overwrite_existing);
  if (std::string(GetParam()) == "PostgreSQL") {
    const auto login = kvtest::ServerCatalogue::FromEnvironment();
    // Skipping returns from here, so app, doc and running stay empty. A derived SetUp has to check
    // IsSkipped before going on, and TearDown, which still runs, must cope with the empty members.
    if (!login) GTEST_SKIP() << "no PostgreSQL test server (KV_PG_HOST / KV_PG_USER not set)";
    server = std::make_unique<kvtest::ServerCatalogue>(*login, fs::path(KVCAD_SOURCE_DIR) / "data");
    Setting("用户类型", "网络用户");
    Setting("SQLServer服务器IP地址", login->Server());
    kv::registry::Credentials credentials(Root() / "credentials");
    credentials.Set("DatabaseUser", login->user);
    credentials.Set("DatabasePassword", login->password);
    fs::remove(dbFile);  // nothing may read the local file now
  }

  app = kv::cad::Application::Create(Root().string());
  doc = app->NewDocument();
  // Commands find the application as the running AutoCAD only while this registration exists, so
  // it is a member and not a local.
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(), "AutoCAD.Application", app);
  auto& lib = Lib03();
  // The library object is shared by all tests in the process. Its cached application and document
  // belong to the previous test and have to go, or the next command would work on them.
  lib.CloseCn();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  Pdm().CloseCn();
  Pdm() = ProductData();
}

void ProductTest::TearDown() {
  // Forms left open by a failed or unfinished script are unloaded here, so that they neither hold
  // connections nor appear in the next test.
  for (kv::forms::Form* f : Dialogs())
    if (f->IsLoaded()) f->UnloadAtExit();
  // The check comes after the unloading and before Pdm().CloseCn(), so that closing the shared
  // connection here cannot hide one a command left open.
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 0) << "a connection outlived its dialogs";
  Pdm().CloseCn();
  running.reset();
  server.reset();
  // With an error code the removal reports a failure there and does not throw out of TearDown.
  std::error_code ec;
  fs::remove(dbFile, ec);
}

int ProductTest::Run(const std::string& command, const std::string& script) {
  kv::forms::Script lines(script, "test.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  // "Product.ProductView" splits at the dot into the ProgID KvCADLib03.Product and the method
  // ProductView.
  const auto dot = command.find('.');
  int number = 0;
  try {
    kv::com::Invoke(kv::com::CreateObject("KvCADLib03." + command.substr(0, dot)), command.substr(dot + 1));
    // Once the command has returned, the remaining lines go to the windows it left open. The loop
    // also ends when no window takes any work, since it would otherwise never finish on leftover
    // lines.
    while (!lines.AtEnd() && driver.WorkModeless() > 0) {
    }
  } catch (const kv::forms::ScriptError& e) {
    // A script that does not fit the dialogs fails the test and gives -1. An error raised by the
    // command is a result instead: its number is returned for the test to compare.
    ADD_FAILURE() << "script: " << e.Description() << "\n" << transcript.Text();
    number = -1;
  } catch (const vb::Error& e) {
    number = e.Number();
  }
  // This is checked after an error as well, so a script for a failing command must end where the
  // command fails.
  EXPECT_TRUE(lines.AtEnd()) << command << " left script lines unused at line " << lines.LastLine() << "\n"
                             << transcript.Text();
  return number;
}

void ProductTest::Attach() { kv::libcore::AttachCad(Lib03()); }

void ProductTest::Windows(const std::string& script) {
  kv::forms::Script lines(script, "windows.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  try {
    while (!lines.AtEnd() && driver.WorkModeless() > 0) {
    }
  } catch (const kv::forms::ScriptError& e) {
    // Only script errors are handled here; unlike in Run, an error raised by a window's own code
    // goes on to the test.
    ADD_FAILURE() << "script: " << e.Description() << "\n" << transcript.Text();
  }
  EXPECT_TRUE(lines.AtEnd()) << "window lines left unused at line " << lines.LastLine() << "\n" << transcript.Text();
}

void ProductTest::Exec(const std::string& sql, const kv::db::Params& params) {
  if (server) {
    server->Connection().ExecuteParams(sql, params);
    return;
  }
  kv::db::Connection cn;
  cn.OpenLocalFile(dbFile);
  cn.ExecuteParams(sql, params);
}

std::vector<std::string> ProductTest::Rows(const std::string& sql, const kv::db::Params& params) {
  kv::db::Connection local;
  // On the server the local connection stays unopened and serves only as the unused branch below.
  // It is declared before the recordset, so it outlives it.
  if (!server) local.OpenLocalFile(dbFile);
  kv::db::Recordset rs;
  rs.OpenParams(sql, server ? server->Connection() : local, params);
  std::vector<std::string> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::string row;
    // NULL is written as <null> to keep it apart from an empty text, which leaves nothing between
    // its bars.
    for (int i = 0; i < rs.FieldCount(); ++i)
      row += (i ? "|" : "") + (rs.Fields(i).IsNull() ? std::string("<null>") : rs.Fields(i).Text());
    out.push_back(row);
  }
  return out;
}

void ProductTest::CheckIn(const std::string& assembly, const std::string& password, const std::vector<NodeRow>& nodes,
                          bool clear, const std::string& person, const std::string& date) {
  // With clear set the password is stored as given; otherwise its hash is stored.
  Exec(R"sql(INSERT INTO "产品结构入库人员信息表" ("结合部代号", "入库者", "入库帐号", "入库密码", "入库时间", "备注") VALUES (?, ?, 'test', ?, ?, ''))sql",
       kv::db::MakeParams(assembly, person, clear ? password : KvCADLib02::HashCheckInPassword(password), date));
  // The item number is converted to an integer, so a text that does not start with a number throws
  // here. The quantity is passed on as text, which lets "0.5" through.
  for (const NodeRow& n : nodes)
    Exec(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "结点类型", "结点序号", "结点数量", "借用件", "备注") VALUES (?, ?, ?, ?, ?, ?, ?))",
         kv::db::MakeParams(assembly, n.code, n.kind, std::stoi(n.itemNo), n.quantity, n.borrowed, n.remark));
}

void ProductTest::SampleProduct() {
  // For one N_7-100, the assembly 200 is needed 2 + 3 × 1 = 5 times, hence 201 5 × 2 = 10 times.
  // Through 1/500 and 2/500, 502 comes to 1 × 3 × 4 = 12.
  CheckIn("N_7-100", "pw-100",
          {{"N_7-200", "零件", "0", "2"},
           {"N_7-300", "零件", "0", "3"},
           {"N_7-101", "零件", "0", "0.5", "见图:2件/N说明"},
           {kBolt, "标准件", "1", "4", "镀锌"},
           {kBearing, "外购件", "0", "2", "进口"},
           {"N_7-199", "零件", "0", "1"},
           {"N_7-1/500", "零件", "0", "1"},
           {"Q738-102", "零件", "0", "1", "", "Y"}});
  CheckIn("N_7-200", "pw-200", {{"N_7-201", "零件", "0", "2"}, {kBolt, "标准件", "2", "6", "发黑"}, {kBearing, "外购件", "0", "1"}});
  // The bolt here shares its first two fields with kBolt and differs only in the third, so the two
  // are different node codes for the same standard and size.
  CheckIn("N_7-300", "pw-300",
          {{"N_7-200", "零件", "0", "1"},
           {kBearing, "外购件", "0", "5", "国产"},
           {"N_7-301", "零件", "0", "1"},
           {"GB5782-86#M10×40#螺栓", "标准件", "3", "1"}});
  CheckIn("N_7-1/500", "pw-500", {{"N_7-501", "零件", "0", "2"}, {"N_7-2/500", "零件", "0", "3"}});
  CheckIn("N_7-2/500", "pw-500", {{"N_7-502", "零件", "0", "4"}});
  CheckIn("NA7-100", "pw-a", {{"NA7-101"}});
  Part("N_7-100", "减速器", "-");
  Part("N_7-200", "齿轮组", "-");
  Part("N_7-300", "箱体组", "-");
  Part("N_7-101", "垫片", "Q235-A", "0.1");
  Part("N_7-201", "齿轮", "45", "2.5");
  Part("N_7-301", "箱盖", "HT200", "12");
  Part("N_7-1/500", "附件包", "-");
  Part("N_7-501", "销", "35");
  Part("N_7-2/500", "小附件包", "-");
  Part("N_7-502", "垫圈", "65Mn");
  Part("Q738-102", "借用轴", "40Cr", "3.5");
}

void ProductTest::Part(const std::string& code, const std::string& name, const std::string& material,
                       const std::string& weight, const std::string& type) {
  Exec(R"(INSERT INTO "零件属性" ("代号", "名称", "材料", "重量", "类型") VALUES (?, ?, ?, ?, ?))",
       kv::db::MakeParams(code, name, material, weight, type));
}

void ProductTest::Setting(const std::string& name, const std::string& value) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  settings.SetValue(settings.CreateKey(kv::registry::Root::LocalMachine, kv::testing::kKvCADSettingsKey), name, value);
}

std::vector<std::string> ProductTest::Messages() const { return kv::testing::MessageBoxes(transcript); }

int ProductTest::Count(const std::string& kind, const std::string& text) const {
  int n = 0;
  // The kind must match exactly while the text may be any part of the line; each match adds 1.
  for (const auto& [k, t] : transcript.Lines()) n += k == kind && t.find(text) != std::string::npos;
  return n;
}

fs::path Program(const std::string& name, const std::string& body) {
  const fs::path file = ProductTest::Root() / ("fake-" + name);
  // The stream is a temporary and closes at the end of this statement, so the script is complete
  // before it is made executable. Linux refuses to run a file that is still open for writing.
  std::ofstream(file) << "#!/bin/sh\nROOT='" << ProductTest::Root().string() << "'\n" << body << "\n";
  ::chmod(file.c_str(), 0755);
  return file;
}

bool AppearsSoon(const fs::path& file) {
  // 200 waits of 25 ms make at most 5 seconds; a file that already exists costs no wait.
  for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return fs::exists(file);
}

std::vector<std::string> ReadBack(const fs::path& workbook) {
  // An empty KV_PYTHON counts as unset and falls back to the system's Python.
  const char* py = std::getenv("KV_PYTHON");
  int status = 0;
  auto lines = kvtest::OutputLines(std::string(py && *py ? py : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                                   "/tests/platform/xlsx/dump.py '" + workbook.string() + "' 2>&1",
                                   &status);
  EXPECT_EQ(status, 0) << "openpyxl could not read " << workbook;
  return lines;
}

std::vector<std::string> Values(const std::vector<std::string>& facts, const std::string& sheet) {
  const std::string lead = "value:" + sheet + "!";
  std::vector<std::string> out;
  for (const auto& f : facts) {
    if (f.rfind(lead, 0) != 0) continue;
    const std::string rest = f.substr(lead.size());
    // The colon is searched from the equals sign on, so only the one after the type splits.
    // "A3=TYPE:20101" gives "A3=20101", and a value such as 2:3 keeps its own colon.
    const size_t eq = rest.find('='), colon = rest.find(':', eq);
    std::string value = rest.substr(colon + 1);
    // One pair of enclosing quotes is removed; the length test keeps a lone quote from being taken
    // for both ends.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    out.push_back(rest.substr(0, eq) + "=" + value);
  }
  return out;
}

}  // namespace KvCADLib03::testing
