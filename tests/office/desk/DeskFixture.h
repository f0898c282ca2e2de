#pragma once
// What the desk-calculator tests share: a stand-in for KvDLL.KvCAD whose SetCn opens the
// test's own seeded home (a fresh SQLite file or a fresh schema on the PostgreSQL test server,
// or refuses while Down is set), an install root whose 用户数据 holds the files, a running
// application, and the commands run with a script answering their dialogs and boxes as
// `kvcad run` takes it, or with step functions that also look at the controls.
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
#include "platform/forms/Form.h"
#include "tests/platform/db/DbFixture.h"

namespace KvCADLib03::testing {

class DeskKvCAD : public kv::com::DispatchOf<DeskKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<DeskKvCAD>& c);

  static inline kv::db::Engine HomeEngine = kv::db::Engine::SQLite;
  static inline std::filesystem::path HomeFile;
  static inline std::string HomeSchema;
  static inline bool Down = false;
  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
};

struct RunOutcome {
  std::string transcript;          // "kind: text" lines
  std::vector<std::string> boxes;  // the message boxes, "[title] text"
  int error = 0;                   // the error number that reached the host, or 0
};

// Works each modal dialog with the next step, answers message boxes from `answers` (else
// their default) and file dialogs from `files` (else cancel).
using Step = std::function<void(kv::forms::Form&)>;
class StepsDriver : public kv::forms::Driver {
 public:
  std::deque<Step> steps;
  std::deque<int> answers;
  std::deque<std::optional<std::string>> files;
  void RunModal(kv::forms::Form& form) override;
  int MessageBox(const kv::forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override;
};
// One script action ("set TxtDia 25", "click CmdAct") on a showing form.
void Act(kv::forms::Form& form, const std::string& line);

class DeskTest : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "Class.Method" of KvCADLib03 as the host runs it, `script` answering everything; every
  // script line must be used.
  RunOutcome Run(const std::string& command, const std::string& script);
  RunOutcome RunSteps(const std::string& command, std::vector<Step> steps, std::vector<int> answers = {},
                      std::vector<std::optional<std::string>> files = {});

  kv::db::Connection& Home() { return *home_; }
  static std::filesystem::path Root();
  static std::filesystem::path UserData();
  // A text file in the GBK code page with CR LF line ends, under 用户数据.
  static std::filesystem::path WriteGbk(const std::string& name, const std::vector<std::string>& lines);
  // A file's lines decoded by iconv, and whether every line ended with CR LF.
  static std::vector<std::string> Iconv(const std::filesystem::path& file, bool* crlf = nullptr);

 private:
  std::shared_ptr<kv::cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
  std::unique_ptr<kvtest::TempDir> dir_;
  std::shared_ptr<kv::db::Connection> home_;
  std::string schema_;
};

#define KV_DESK_BOTH_ENGINES(Suite) KV_DB_INSTANTIATE(Suite)
#define KV_DESK_LOCAL_ONLY(Suite)                                                      \
  INSTANTIATE_TEST_SUITE_P(Local, Suite, ::testing::Values(kv::db::Engine::SQLite),     \
                           kvtest::EngineParamName)

}  // namespace KvCADLib03::testing
