// AttachCad, the module variables and the dialog conventions of a command library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "common/LibModule.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Credentials.h"
#include "services/ConnectionObject.h"

namespace {

using kv::libcore::AttachCad;
using kv::libcore::LibModule;

// What AttachCad and OpenCn need of KvDLL.KvCAD, registered under its ProgID so the module
// reaches it by CreateObject and a call by name; it counts the objects made, and SetCn opens
// the file the test names and hands it over as the services do.
class CountingKvCAD : public kv::com::DispatchOf<CountingKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static inline std::string DatabaseFile;
  static inline int Created = 0;

  CountingKvCAD() { ++Created; }
  static void DefineMembers(kv::com::ClassBuilder<CountingKvCAD>& c) {
    c.Method("SetCn", &CountingKvCAD::SetCn);
  }
  static void Install() {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<CountingKvCAD>("KvDLL.KvCAD");
  }

  kv::vb::ObjectPtr SetCn(const std::string& user, const std::string& pwd) {
    Logins.emplace_back(user, pwd);
    auto cn = std::make_shared<kv::db::Connection>();
    cn->OpenLocalFile(DatabaseFile);
    return std::make_shared<kv::services::ConnectionObject>(cn);
  }
  static inline std::vector<std::pair<std::string, std::string>> Logins;
};

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e.Number();
  }
  return 0;
}

class AttachCadTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingKvCAD::Install(); }
  std::shared_ptr<kv::cad::Application> app = kv::cad::Application::Create("/tmp/kv-root");
  LibModule lib;
};

TEST_F(AttachCadTest, WithoutARunningApplicationFailsAndStaysUnbound) {
  EXPECT_EQ(ErrorOf([&] { AttachCad(lib); }), 429);
  EXPECT_EQ(lib.AcadBound, "");
  EXPECT_EQ(lib.AcadApp, nullptr);

  // Once the application runs, the next command binds.
  app->NewDocument();
  kv::com::ActiveObjectRegistration running(kv::com::Registry::Current(), "AutoCAD.Application", app);
  AttachCad(lib);
  EXPECT_EQ(lib.AcadBound, "Y");
  EXPECT_EQ(lib.AcadApp, app);
}

TEST_F(AttachCadTest, BindsOnceAndTakesTheDocumentAndServicesAfreshEachCall) {
  auto first = app->NewDocument();
  {
    kv::com::ActiveObjectRegistration running(kv::com::Registry::Current(), "AutoCAD.Application", app);
    AttachCad(lib);
  }
  EXPECT_EQ(lib.AcadDoc, first);
  const auto firstServices = lib.KvObj.Object();
  ASSERT_NE(firstServices, nullptr);
  const int created = CountingKvCAD::Created;

  // No longer in the table: the second call does not look it up again.
  auto second = app->NewDocument();
  app->SetActiveDocument(second);
  AttachCad(lib);
  EXPECT_EQ(lib.AcadApp, app);
  EXPECT_EQ(lib.AcadDoc, second);
  EXPECT_NE(lib.KvObj.Object(), firstServices);
  EXPECT_EQ(CountingKvCAD::Created, created + 1);
}

TEST_F(AttachCadTest, NeverStartsTheApplication) {
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("AutoCAD.Application"))
    reg.Register("AutoCAD.Application", [] { return kv::vb::ObjectPtr(kv::cad::Application::Create("/x")); });
  EXPECT_EQ(ErrorOf([&] { AttachCad(lib); }), 429);
  EXPECT_EQ(lib.AcadBound, "");
}

TEST_F(AttachCadTest, ReadsTheDrawingScale) {
  auto doc = app->NewDocument();
  doc->SetVariable("DIMSCALE", 2.5);
  kv::com::ActiveObjectRegistration running(kv::com::Registry::Current(), "AutoCAD.Application", app);
  AttachCad(lib);
  lib.ReadDimScale();
  EXPECT_DOUBLE_EQ(lib.DimScale, 2.5);
}

// The message-box title follows whichever library attached last, since the libraries share
// one dialog environment; a box naming its own title keeps it.
TEST_F(AttachCadTest, UntitledMessageBoxesCarryTheAttachingLibrarysName) {
  const std::string before = kv::forms::DefaultTitle();
  LibModule lib04("KvCADLib04"), lib02("KvCADLib02"), unnamed;
  kv::forms::Script script("answer ok\nanswer ok\nanswer ok\nanswer ok\nanswer ok\nanswer ok\n");
  kv::forms::ScriptDriver driver(script);
  kv::forms::MemoryTranscript transcript;
  kv::forms::DriverScope scope(driver, &transcript);

  // Without a running application the binding fails, yet its error is the library's own.
  EXPECT_EQ(ErrorOf([&] { AttachCad(lib04); }), 429);
  kv::forms::MsgBox("a");
  app->NewDocument();
  kv::com::ActiveObjectRegistration running(kv::com::Registry::Current(), "AutoCAD.Application", app);
  AttachCad(lib02);
  kv::forms::MsgBox("b");
  kv::forms::MsgBox("c", kv::forms::vbOKOnly, "反馈信息");
  AttachCad(lib04);  // bound already, still renames
  kv::forms::MsgBox("d");
  AttachCad(unnamed);
  kv::forms::MsgBox("e");
  kv::forms::SetDefaultTitle(before);
  EXPECT_EQ(transcript.Text(),
            "msgbox: [KvCADLib04] a {ok} -> ok\n"
            "msgbox: [KvCADLib02] b {ok} -> ok\n"
            "msgbox: [反馈信息] c {ok} -> ok\n"
            "msgbox: [KvCADLib04] d {ok} -> ok\n"
            "msgbox: [KvCADLib04] e {ok} -> ok\n");
}

TEST(LibModuleData, OpensThroughTheServicesAndClosesEveryPath) {
  CountingKvCAD::Install();
  ::unsetenv("KVCAD_CREDENTIALS");
  const auto root = std::filesystem::temp_directory_path() / ("kv_libcore_cn_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const auto file = root / "cn.db";
  {
    kv::db::Connection cn;
    cn.CreateLocalFile(file);
  }
  CountingKvCAD::DatabaseFile = file.string();
  LibModule lib;
  lib.AcadApp = kv::cad::Application::Create(root.string());  // no credentials file there
  lib.KvObj = kv::libcore::KvCADObj::Create();
  ASSERT_FALSE(lib.KvObj.IsNothing());
  {
    kv::libcore::CommandData data(lib);
    lib.OpenCn();
    ASSERT_TRUE(lib.Cn && lib.Cn->IsOpen());
    ASSERT_TRUE(lib.Rs);
  }
  EXPECT_EQ(lib.Cn, nullptr);
  EXPECT_EQ(lib.Rs, nullptr);
  EXPECT_EQ(CountingKvCAD::Logins.back(), (std::pair<std::string, std::string>{"", ""}));
  lib.CloseCn();  // twice is harmless

  CountingKvCAD::DatabaseFile = (root / "no-such.db").string();
  EXPECT_EQ(ErrorOf([&] { lib.OpenCn(); }), 53);
  EXPECT_EQ(lib.Cn, nullptr);
  std::filesystem::remove_all(root);
}

TEST(LibModuleData, LoginComesFromThePrivateCredentialsFile) {
  const auto root = std::filesystem::temp_directory_path() / "kv_libcore_login";
  std::filesystem::create_directories(root / "KvCAD");
  LibModule lib;
  lib.AcadApp = kv::cad::Application::Create(root.string());
  ::unsetenv("KVCAD_CREDENTIALS");
  std::filesystem::remove(root / "KvCAD" / "credentials");
  EXPECT_EQ(kv::libcore::DatabaseLogin(lib), (std::pair<std::string, std::string>{"", ""}));

  kv::registry::Credentials file(root / "KvCAD" / "credentials");
  file.Set("DatabaseUser", "kvuser");
  file.Set("DatabasePassword", "p'w;d");
  EXPECT_EQ(kv::libcore::DatabaseLogin(lib), (std::pair<std::string, std::string>{"kvuser", "p'w;d"}));

  // A missing file is no login, but a file others may read is refused, not skipped.
  std::filesystem::permissions(root / "KvCAD" / "credentials", std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(ErrorOf([&] { kv::libcore::DatabaseLogin(lib); }), kv::vb::kErrPermissionDenied);
  std::filesystem::remove_all(root);
}

// A dialog of the first convention: OK hides, Cancel unloads.
class FrmProbe : public kv::forms::FormOf<FrmProbe> {
 public:
  FrmProbe() : FormOf("FrmProbe"), TxtX(this, "TxtX"), CmdOK(this, "CmdOK"), CmdCancel(this, "CmdCancel") {
    CmdOK.Click = [this] { lib->AcceptAndHide(*this); };
    CmdCancel.Click = [this] { lib->CancelAndUnload(*this); };
  }
  kv::forms::TextBox TxtX;
  kv::forms::CommandButton CmdOK, CmdCancel;
  LibModule* lib = nullptr;
};

TEST(DialogConventions, OkKeepsTheValuesCancelAndCloseBoxDoNot) {
  struct Case {
    const char* script;
    bool ok;
  };
  const Case cases[] = {
      {"set TxtX 12\nclick CmdOK\n", true},
      {"set TxtX 12\nclick CmdCancel\n", false},
      {"set TxtX 12\nclose\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    LibModule lib;
    lib.DlgOK = true;  // left over from an earlier command
    auto& dlg = FrmProbe::Instance();
    dlg.lib = &lib;
    kv::forms::Script script(c.script);
    kv::forms::ScriptDriver driver(script);
    kv::forms::DriverScope scope(driver);
    EXPECT_EQ(lib.ShowForValues(dlg), c.ok);
    EXPECT_EQ(dlg.IsLoaded(), c.ok);
    if (c.ok) {
      EXPECT_EQ(dlg.TxtX.Text(), "12");
    }
    dlg.Unload();
  }
}

}  // namespace
