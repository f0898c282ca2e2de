#pragma once
// What the sheet tests share: the real shared services (KvDLL) behind a stand-in that only
// opens the test's own database (a fresh seeded SQLite file, or a fresh seeded schema on the
// PostgreSQL test server), an installation with its settings and the built frame drawings, a
// running application with one drawing, and commands run with scripted dialogs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Driver.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/tools/Process.h"

namespace KvCADLib02::testing {

// KvDLL.KvCAD as the commands see it: every member the sheet commands call goes to the real
// services, except SetCn, which opens the test's database (or refuses while Down is set).
class SheetKvCAD : public kv::com::DispatchOf<SheetKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<SheetKvCAD>& c);
  SheetKvCAD();

  static inline kv::db::Engine HomeEngine = kv::db::Engine::SQLite;
  static inline std::filesystem::path HomeFile;
  static inline std::string HomeSchema;
  static inline bool Down = false;
  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();
  static std::shared_ptr<kv::db::Connection> OpenHome();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
  void CreateLayer(std::string name, kv::vb::ObjectPtr doc);
  void CreateTxtStyle(std::string name, kv::vb::ObjectPtr doc);
  std::string FQSym();
  std::string GetCompanyName();
  std::string Transfer(std::string text, int16_t kind);
  kv::vb::ObjectPtr Application() const;
  void SetApplication(kv::vb::ObjectPtr app);

 private:
  kv::vb::ObjectPtr real_;
};

// Works each modal dialog with the next step function, as a person would (see Act), and
// answers message boxes from `answers` (OK, or Yes, when none is left).
using Step = std::function<void(kv::forms::Form&)>;
class StepsDriver : public kv::forms::Driver {
 public:
  std::deque<Step> steps;
  std::deque<int> answers;
  void RunModal(kv::forms::Form& form) override;
  int MessageBox(const kv::forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override;
};
// One script action ("set TxtCode Q738-102", "click CmdOK") on a showing form.
void Act(kv::forms::Form& form, const std::string& line);

class SheetTest : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs PROGID-less "Class.Method" (Frame.InsertFrame ...) with the script answering its
  // dialogs and message boxes and `points` its prompts; the error number that reached the
  // caller, or 0.
  int Run(const std::string& command, const std::string& script,
          std::vector<kv::cad::Point3> points = {});
  // The same with step functions working the dialogs.
  int RunSteps(const std::string& command, std::vector<Step> steps, std::vector<int> answers = {},
               std::vector<kv::cad::Point3> points = {});
  // Message boxes shown, as "title|text".
  std::vector<std::string> Messages() const;
  void ClearTranscript() { transcript.Clear(); }

  // Settings of the installation (KvCAD key).
  void Setting(const std::string& name, const std::string& value);
  void RemoveSetting(const std::string& name);

  // The test's database: statements and one-column reads.
  kv::db::Connection& Home() { return *home; }
  std::vector<std::string> Column(const std::string& sql);
  // The record of a code as "column=value" for the columns named.
  std::vector<std::string> Record(const std::string& code, const std::vector<std::string>& columns);
  // Writes to the table fail from now on (a store that the server refuses).
  void RefuseWrites(const std::string& table);

  std::vector<std::shared_ptr<kv::cad::BlockReference>> References(const std::string& name = {}) const;
  std::vector<std::shared_ptr<kv::cad::Text>> Texts() const;
  std::vector<std::string> BlockNames() const;  // definitions that are not layouts
  // The drawing saved and checked by ezdxf: its "key=value" lines.
  std::vector<std::string> CheckedByEzdxf();

  static std::filesystem::path Root();

  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
  std::unique_ptr<kvtest::TempDir> dir;
  std::shared_ptr<kv::db::Connection> home;
  std::string schema;
};

// Both engines, or only the local one for tests that touch no database.
#define KV_SHEET_BOTH_ENGINES(Suite) KV_DB_INSTANTIATE(Suite)
#define KV_SHEET_LOCAL_ONLY(Suite)                                                      \
  INSTANTIATE_TEST_SUITE_P(Local, Suite, ::testing::Values(kv::db::Engine::SQLite),      \
                           kvtest::EngineParamName)

}  // namespace KvCADLib02::testing
