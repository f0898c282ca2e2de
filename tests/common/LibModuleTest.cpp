// AttachCad, the module variables and the dialog conventions of a command library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/LibModule.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Credentials.h"
#include "tests/common/FakeKvCAD.h"

namespace {

using kv::libcore::AttachCad;
using kv::libcore::LibModule;
using kv::testing::FakeKvCAD;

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
  void SetUp() override { FakeKvCAD::Install(); }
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

  // No longer in the table: the second call does not look it up again.
  auto second = app->NewDocument();
  app->SetActiveDocument(second);
  AttachCad(lib);
  EXPECT_EQ(lib.AcadApp, app);
  EXPECT_EQ(lib.AcadDoc, second);
  EXPECT_NE(lib.KvObj.Object(), firstServices);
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

TEST(LibModuleData, OpensThroughTheServicesAndClosesEveryPath) {
  FakeKvCAD::Install();
  const auto file = std::filesystem::temp_directory_path() / "kv_libcore_cn.db";
  std::filesystem::remove(file);
  {
    kv::db::Connection cn;
    cn.CreateLocalFile(file);
  }
  FakeKvCAD::DatabaseFile = file.string();
  LibModule lib;
  lib.KvObj = kv::libcore::KvCADObj::Create();
  {
    kv::libcore::CommandData data(lib);
    lib.OpenCn();
    ASSERT_TRUE(lib.Cn && lib.Cn->IsOpen());
    ASSERT_TRUE(lib.Rs);
  }
  EXPECT_EQ(lib.Cn, nullptr);
  EXPECT_EQ(lib.Rs, nullptr);
  lib.CloseCn();  // twice is harmless

  FakeKvCAD::DatabaseFile = (file.parent_path() / "no-such.db").string();
  EXPECT_EQ(ErrorOf([&] { lib.OpenCn(); }), 53);
  EXPECT_EQ(lib.Cn, nullptr);
  std::filesystem::remove(file);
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
  file.Set("database.user", "kvuser");
  file.Set("database.password", "p'w;d");
  EXPECT_EQ(kv::libcore::DatabaseLogin(lib), (std::pair<std::string, std::string>{"kvuser", "p'w;d"}));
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
