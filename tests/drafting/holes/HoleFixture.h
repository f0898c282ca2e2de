#pragma once
// What the hole tests share: the real shared services (KvDLL, loaded by path), an install root
// with its user-data folder, a running application with one drawing, commands run with one
// script answering prompts, dialogs and boxes as `kvcad run` takes it, drawings made by the
// commands themselves, and the saved drawing read back by ezdxf.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"

namespace KvCADLib02::testing {

struct RunOutcome {
  std::string transcript;  // "kind: text" lines
  bool raised = false;     // the command let a run-time error reach the host
  std::string error;
};

// A dialog worked by a test: actions as a person takes them (Act), and what it shows looked at
// in between.
using Step = std::function<void(kv::forms::Form&)>;
// One script action ("set TxtNo 2", "click CmdMore") on a showing form.
void Act(kv::forms::Form& form, const std::string& line);

class HoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  Lib02Module& lib() { return Lib02(); }
  kv::cad::Document& doc() { return *doc_; }
  kv::cad::Block& ms() { return *doc_->ModelSpace(); }
  void SetDimScale(double s);

  // "HoleDesign.AddHole" as the host runs it (one undo step), `script` answering everything;
  // every script line must be used.
  RunOutcome Run(const std::string& command, const std::string& script);
  // The same with the modal dialogs worked by `steps`, one per dialog, in order; the script
  // answers prompts and boxes (those a step causes included, at their place).
  RunOutcome Run(const std::string& command, const std::string& script, std::vector<Step> steps);
  // The message boxes of a transcript, "[title] text" each (line breaks as \n).
  static std::vector<std::string> Boxes(const RunOutcome& r);
  // The prompts a transcript shows.
  static std::vector<std::string> Prompts(const RunOutcome& r);

  // Geometry: a circle or arc of model space and "#HANDLE" for a script.
  std::shared_ptr<kv::cad::Circle> AddCircle(double x, double y, double r);
  static std::string Ref(const kv::cad::Entity& e) { return "#" + e.Handle(); }
  // "select #A #B ..." of the entities.
  static std::string Select(const std::vector<std::shared_ptr<kv::cad::Circle>>& circles);

  // Design marks made by the commands: AddHole with the code Q604-101 (asked the first time),
  // number, quantity (empty for none), code and name, on the given circles.
  void AddDesignMarks(const std::string& number, const std::string& qty,
                      const std::vector<std::shared_ptr<kv::cad::Circle>>& circles,
                      const std::string& code = "GB97", const std::string& name = "垫圈");
  // Jig or process marks ("M" or "P" answered the first time) with the dialog's defaults,
  // the start serial and bush specification or remark as given (empty keeps the default).
  void AddGYMarks(const std::vector<std::shared_ptr<kv::cad::Circle>>& circles,
                  const std::string& serial = {}, const std::string& sortOrMemo = {},
                  const std::string& type = "M");

  // A marker definition of that prefix (any letter case) is in the drawing.
  bool HasMarker(const std::string& prefix) const;
  // Model-space references whose name begins `prefix`, in drawing order.
  std::vector<std::shared_ptr<kv::cad::BlockReference>> Refs(const std::string& prefix) const;
  std::shared_ptr<kv::cad::BlockReference> Anchor() const;
  static std::vector<std::string> Values(const kv::cad::BlockReference& ref);
  // Attribute 0 of every mark of either family, in drawing order.
  std::vector<std::string> MarkNumbers() const;
  std::vector<std::string> BlockNames() const;
  // The entities of a definition described one per line: "LINE x1,y1 x2,y2 c7 0",
  // "TEXT 'text' h4 w0.7 c3 center x,y", "ATTDEF Height 'value' h3.5 m1 x,y" (coordinates
  // relative to the definition's base point, rounded to 1e-6).
  std::vector<std::string> Describe(const kv::cad::Block& def) const;
  static std::string Describe(const kv::cad::Entity& e, const kv::cad::Point3& base);

  // The drawing saved to DXF and checked by ezdxf: its "key=value" lines (audit included).
  std::vector<std::string> EzdxfFacts();
  static bool Has(const std::vector<std::string>& lines, const std::string& line);

  // The user-data folder and a file of it read back as GBK lines (raw bytes kept too).
  static std::filesystem::path UserData();
  static std::vector<std::string> GbkLines(const std::string& name);
  static std::string Bytes(const std::string& name);

  static std::filesystem::path root_;
  std::shared_ptr<kv::cad::Application> app_;
  std::shared_ptr<kv::cad::Document> doc_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

}  // namespace KvCADLib02::testing
