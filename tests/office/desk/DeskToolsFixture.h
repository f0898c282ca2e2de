#pragma once
// What the desk tests share: the real shared services behind a stand-in KvDLL.KvCAD whose
// SetCn opens the test's own databases (the installation's local file in the local
// deployment, a fresh seeded SQLite file or PostgreSQL schema as the server), an installation
// with its settings and the built shipped files, a running application with one drawing, and
// commands run with scripted dialogs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "platform/forms/Driver.h"
#include "tests/platform/db/DbFixture.h"

namespace KvCADLib03::testing {

class DeskToolsKvCAD : public kv::com::DispatchOf<DeskToolsKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<DeskToolsKvCAD>& c);
  DeskToolsKvCAD();

  static inline kv::db::Engine ServerEngine = kv::db::Engine::SQLite;
  static inline std::filesystem::path ServerFile, LocalFile;
  static inline std::string ServerSchema;
  static inline bool Down = false;
  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();
  static std::shared_ptr<kv::db::Connection> OpenServer();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
  std::string GetUserKind();
  void CreateLayer(std::string name, kv::vb::ObjectPtr doc);
  kv::vb::ObjectPtr Application() const;
  void SetApplication(kv::vb::ObjectPtr app);

 private:
  kv::vb::ObjectPtr real_;
};

// Works each modal dialog with the next step function, as a person would (see Act), and
// answers message boxes with their default button.
using Step = std::function<void(kv::forms::Form&)>;
class StepsDriver : public kv::forms::Driver {
 public:
  std::deque<Step> steps;
  void RunModal(kv::forms::Form& form) override;
  int MessageBox(const kv::forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override;
};
// Script actions ("set TxtTel 8801", "click CmdSearch"), one a line, on a showing form.
void Act(kv::forms::Form& form, const std::string& lines);

class DeskToolsTest : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs "Class.Method" of KvCADLib03 with the script answering its dialogs and boxes; the
  // error number that reached the caller, or 0.
  int Run(const std::string& command, const std::string& script);
  // The same with step functions working the dialogs.
  int RunSteps(const std::string& command, std::vector<Step> steps);
  // Message boxes shown, as "title|text".
  std::vector<std::string> Messages() const;
  void ClearTranscript() { transcript.Clear(); }

  static std::filesystem::path Root();
  // Settings of the installation's KvCAD key; the whole key goes with RemoveKey.
  void Setting(const std::string& name, const std::string& value);
  void RemoveSetting(const std::string& name);
  void RemoveKey();
  std::string SettingText(const std::string& name);  // "<none>" when missing
  // The networked deployment: SetCn opens the test's server database.
  void ServerDeployment() { Setting("用户类型", "网络用户"); }

  kv::db::Connection& Server() { return *server; }
  kv::db::Connection& Local() { return *local; }
  std::vector<std::string> Column(kv::db::Connection& cn, const std::string& sql);

  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
  std::unique_ptr<kvtest::TempDir> dir;
  std::shared_ptr<kv::db::Connection> server, local;
  std::string schema;
};

#define KV_DESKTOOLS_BOTH_ENGINES(Suite) KV_DB_INSTANTIATE(Suite)
#define KV_DESKTOOLS_LOCAL_ONLY(Suite)                                                       \
  INSTANTIATE_TEST_SUITE_P(Local, Suite, ::testing::Values(kv::db::Engine::SQLite),      \
                           kvtest::EngineParamName)

}  // namespace KvCADLib03::testing
