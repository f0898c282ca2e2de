#pragma once
// What the merge and table tests share: the shaft tests' running application and shared
// services with UnitDwg and TableTool registered, an install root for 用户数据, the fixtures of
// the independent writers (ezdxf, openpyxl, xlwt) and what they read back, and a driver that
// works a modal dialog by C++ steps, so a test can look at its lists between actions.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "tests/drafting/shaft/ShaftFixture.h"
#include "tests/host/HostRun.h"

namespace KvCADLib02::testing {

// Applies one dialog action line ("click CmdAct") as a person would.
void Act(kv::forms::Form& form, const std::string& line);
// The rows of a list box.
std::vector<std::string> Rows(const kv::forms::ListBox& list);

// Works each modal dialog with the next step; boxes and file dialogs take the script's answers.
class StepDriver : public kv::forms::Driver {
 public:
  explicit StepDriver(kv::forms::Script& script) : boxes_(script) {}
  std::deque<std::function<void(kv::forms::Form&)>> steps;

  void RunModal(kv::forms::Form& form) override;
  int MessageBox(const kv::forms::MessageBoxRequest& request) override {
    return boxes_.MessageBox(request);
  }
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override {
    return boxes_.FileDialog(request);
  }
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override {
    return boxes_.InputBox(request);
  }

 private:
  kv::forms::ScriptDriver boxes_;
};

// Lines of "key=value" facts.
using Facts = std::vector<std::string>;
bool Has(const Facts& facts, const std::string& line);
int Count(const Facts& facts, const std::string& prefix);

class SheetTablesTest : public ShaftTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

 public:
  // The command with its dialogs worked by `steps`; the script answers boxes and file dialogs.
  void RunSteps(const std::string& classAndMethod, std::vector<InputAnswer> answers,
                std::vector<std::function<void(kv::forms::Form&)>> steps,
                const std::string& script = "");

  // /usr/bin/python3 (or $KV_PYTHON) on a script of this folder; its output lines.
  Facts Python(const std::string& script, const std::vector<std::string>& args);
  // The foreign drawing (unitdwg_drawing.py), read into the test's drawing.
  void LoadForeign(const std::string& withoutDimStyle = "");
  // The drawing saved and read back by ezdxf (unitdwg_drawing.py read).
  Facts SavedFacts();
  // A workbook of tabletool_books.py ("parts", "legacy", "damaged") in the test's folder.
  std::filesystem::path Book(const std::string& kind, const std::string& file);
  // What openpyxl reads of a workbook.
  Facts BookFacts(const std::filesystem::path& book);

  kvtest::TempDir dir;
  std::filesystem::path userData;
};

}  // namespace KvCADLib02::testing
