/*
 * Drives the hole commands against an in-process CAD application and turns the results into text
 * that tests can compare. SetUp gives each test a blank module state, a new application and
 * document, and an empty user data folder; TearDown checks that nothing stayed open. Run is the
 * centre: it plays a script, and optionally C++ steps for dialogs, through one command and returns
 * the transcript. The mark helpers build such scripts from the drawing's present state and pass
 * them to Run, while the remaining helpers read back the transcript, the drawing or the written
 * files.
 */
#include "tests/drafting/holes/HoleFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "drafting/holes/FrmAddHoleDesign.h"
#include "drafting/holes/FrmAddHoleGY.h"
#include "drafting/holes/FrmChgScale.h"
#include "drafting/holes/HoleDesign.h"
#include "drafting/holes/HoleGY.h"
#include "host/HostTranscript.h"
#include "host/ScriptInput.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Files.h"
#include "platform/os/Gbk.h"
#include "platform/vb/Conversions.h"
#include "tests/tools/Process.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace fs = std::filesystem;

// Shared by the whole process; it stays empty until SetUpTestSuite has run.
fs::path HoleTest::root_;

namespace {

// The install root of this process (ctest runs each case as a process of its own).
struct ProcessRoot {
  // Initialised before the constructor body, which relies on it. The process id keeps test
  // processes running in parallel out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("kv_holes_" + std::to_string(::getpid()));
  ProcessRoot() { fs::create_directories(dir / "KvCAD" / "用户数据"); }
  ~ProcessRoot() {
    // The error code overload reports a failed removal without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Blanks the module-wide state behind Lib02(), which outlives a single test, so that values left
// by one test cannot steer the next. It runs both before and after each test. A new module field
// that commands carry between calls needs a line here too.
void ResetModule() {
  auto& lib = Lib02();
  lib.CloseCn();
  lib.AcadApp.reset();
  lib.AcadBound.clear();
  lib.AcadDoc.reset();
  lib.KvObj = kv::libcore::KvCADObj();
  lib.DimScale = 0;
  lib.DlgOK = false;
  lib.HoleDwgCode.clear();
  lib.HoleDwgType.clear();
  lib.HoleDlgMode.clear();
  lib.HoleNoExists = false;
  lib.HoleList.clear();
  lib.HoleRefs.clear();
}

std::string N(double v) {
  double r = std::round(v * 1e6) / 1e6;
  // Turns negative zero into plain zero. For example, -0.0000002 rounds to -0, which compares
  // equal to 0 and is replaced, so no sign can show in the text.
  if (r == 0) r = 0;
  return vb::CStr(r);
}

// Gives x and y relative to base; z is left out of the text.
std::string P(const cad::Point3& p, const cad::Point3& base) { return N(p.x - base.x) + "," + N(p.y - base.y); }

const char* AlignmentName(int a) {
  switch (a) {
    case cad::acAlignmentLeft: return "left";
    case cad::acAlignmentCenter: return "center";
    case cad::acAlignmentMiddleCenter: return "middlecenter";
    default: return "other";
  }
}

// Dialogs by the test's steps while it has some, everything else by the script.
class ProbeDriver : public kv::forms::Driver {
 public:
  // Keeps a reference to the script driver, which must outlive this object, but owns its queue of
  // steps.
  ProbeDriver(kv::forms::ScriptDriver& script, std::deque<Step> steps)
      : script_(script), steps_(std::move(steps)) {}
  void RunModal(kv::forms::Form& form) override {
    if (steps_.empty()) return script_.RunModal(form);
    // The step leaves the queue before it runs, so a dialog opened from inside the step takes the
    // following step and not the same one again.
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    step(form);
    // A step has to close its form itself. One that does not fails the test, and the form is
    // unloaded so that the command does not go on with it still showing.
    if (form.IsShowing()) {
      ADD_FAILURE() << form.Name() << " still shows after its step";
      form.Unload();
    }
  }
  int MessageBox(const kv::forms::MessageBoxRequest& r) override { return script_.MessageBox(r); }
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& r) override {
    return script_.FileDialog(r);
  }
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& r) override {
    return script_.InputBox(r);
  }
  // Steps not yet used; Run expects zero once the command has ended.
  size_t Left() const { return steps_.size(); }

 private:
  kv::forms::ScriptDriver& script_;
  std::deque<Step> steps_;
};

// A KV_PYTHON that is set but empty counts as unset and gives the default path.
std::string Python() {
  const char* python = std::getenv("KV_PYTHON");
  return python && *python ? python : "/usr/bin/python3";
}

}  // namespace

void HoleTest::SetUpTestSuite() {
  // Created on the first call and kept until the process exits, so several suites in one process
  // share the same folder, which is removed at exit.
  static const ProcessRoot root;
  root_ = root.dir;
  ::setenv("KVCAD_ROOT", root_.c_str(), 1);
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.LoadLibrary(KV_KVDLL_PATH);
  // This set-up can run again for another suite, so the classes are registered once. HoleDesign
  // stands for both: HoleGY is registered together with it.
  if (!reg.IsRegistered("KvCADLib02.HoleDesign")) {
    reg.Register<HoleDesign>("KvCADLib02.HoleDesign");
    reg.Register<HoleGY>("KvCADLib02.HoleGY");
  }
  kv::dxf::Install();
}

void HoleTest::SetUp() {
  // The previous registration goes first, so the old application is no longer announced when the
  // new one is created and registered below.
  running_.reset();
  ResetModule();
  app_ = cad::Application::Create(root_.string());
  doc_ = app_->NewDocument();
  running_ = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                                 "AutoCAD.Application", app_);
  // Empties the folder but keeps it, because ProcessRoot creates it just once per process.
  for (const auto& f : fs::directory_iterator(UserData())) fs::remove_all(f.path());
}

// The checks come first, while the document and the forms are still as the command left them. They
// are non-fatal, so the clean-up below runs even when one fails.
void HoleTest::TearDown() {
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmAddHoleDesign::Instance(), &FrmAddHoleGY::Instance(), &FrmChgScale::Instance()}) {
    EXPECT_FALSE(f->IsLoaded()) << f->Name() << " was left loaded";
    // Form instances are shared across tests, so a loaded one would carry its field values into
    // the next test.
    if (f->IsLoaded()) f->Unload();
  }
  EXPECT_FALSE(doc_->SelectionSets().Find("HoleNum")) << "the selection set HoleNum was left behind";
  running_.reset();
  ResetModule();
}

// Sets the drawing's variable and not the module's DimScale field, which ResetModule leaves at 0.
void HoleTest::SetDimScale(double s) { doc_->SetVariable("DIMSCALE", vb::Variant(s)); }

// Lets a step written in C++ use the same action syntax as a script line.
void Act(kv::forms::Form& form, const std::string& line) {
  kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
}

RunOutcome HoleTest::Run(const std::string& command, const std::string& script) {
  return Run(command, script, {});
}

// Runs a command named as class.method. Dialogs go to the steps while there are any and then to
// the script; message boxes, file dialogs and input boxes always go to the script. The test fails
// if the command raises an error or if script lines or steps are left over, so both must match the
// command's course exactly.
RunOutcome HoleTest::Run(const std::string& command, const std::string& script, std::vector<Step> steps) {
  RunOutcome out;
  kv::forms::Script s(script, "test.kvs");
  kv::host::HostTranscript transcript(nullptr);
  auto input = std::make_shared<kv::host::ScriptInput>(s, transcript, [](const std::string&) {});
  doc_->Utility().SetInputDriver(input);
  kv::forms::ScriptDriver scripted(s);
  ProbeDriver driver(scripted, std::deque<Step>(steps.begin(), steps.end()));
  {
    // The driver is in force for this inner block only, and the script, transcript and drivers
    // declared above outlive it.
    kv::forms::DriverScope scope(driver, &transcript);
    doc_->StartCommand(command);
    // Splits the command at its first dot: HoleDesign.AddHole creates KvCADLib02.HoleDesign and
    // invokes AddHole on it.
    const auto dot = command.find('.');
    try {
      kv::com::Invoke(kv::com::CreateObject("KvCADLib02." + command.substr(0, dot)), command.substr(dot + 1));
    } catch (const kv::forms::ScriptError& e) {
      ADD_FAILURE() << command << ": " << e.Description() << "\n" << transcript.Text();
    } catch (const vb::Error& e) {
      out.raised = true;
      out.error = e.Description();
    }
    doc_->EndCommand();
  }
  // The document outlives this call, while the input driver was built on the local script and
  // transcript, so it must be detached before they go.
  doc_->Utility().SetInputDriver(nullptr);
  EXPECT_TRUE(s.AtEnd()) << command << " left script lines after line " << s.LastLine() << "\n"
                         << transcript.Text();
  EXPECT_FALSE(out.raised) << command << " raised: " << out.error;
  EXPECT_EQ(driver.Left(), 0u) << command << " showed fewer dialogs than there are steps";
  out.transcript = transcript.Text();
  return out;
}

// Collects the message box texts in order. Each runs from behind the marker, which is 8 characters
// long, to the next " {", so a text that itself contains this pair is cut there.
std::vector<std::string> HoleTest::Boxes(const RunOutcome& r) {
  std::vector<std::string> boxes;
  size_t at = 0;
  while ((at = r.transcript.find("msgbox: ", at)) != std::string::npos) {
    at += 8;
    const size_t end = r.transcript.find(" {", at);
    boxes.push_back(r.transcript.substr(at, end - at));
  }
  return boxes;
}

// Works like Boxes, but a prompt ends at the line break.
std::vector<std::string> HoleTest::Prompts(const RunOutcome& r) {
  std::vector<std::string> prompts;
  size_t at = 0;
  while ((at = r.transcript.find("prompt: ", at)) != std::string::npos) {
    at += 8;
    prompts.push_back(r.transcript.substr(at, r.transcript.find('\n', at) - at));
  }
  return prompts;
}

std::shared_ptr<cad::Circle> HoleTest::AddCircle(double x, double y, double r) {
  return ms().AddCircle({x, y, 0}, r);
}

// Builds one script line that names every circle; an empty list gives the bare word select.
std::string HoleTest::Select(const std::vector<std::shared_ptr<cad::Circle>>& circles) {
  std::string line = "select";
  for (const auto& c : circles) line += " " + Ref(*c);
  return line;
}

// Adds marks through the real command, so the script has to foresee its questions. A drawing
// without a ZnHCode block is first asked for a string, and a number already in use brings a
// confirmation between the click and the selection.
void HoleTest::AddDesignMarks(const std::string& number, const std::string& qty,
                              const std::vector<std::shared_ptr<cad::Circle>>& circles,
                              const std::string& code, const std::string& name) {
  const bool first = !HasMarker("ZnHCode");
  bool exists = false;
  // The attribute count is tested before the first value is read, which also skips ZnHole
  // references of another layout.
  for (const auto& r : Refs("ZnHole"))
    if (r->GetAttributes().size() == 6 && Values(*r)[0] == number) exists = true;
  const auto out = Run("HoleDesign.AddHole", std::string(first ? "string Q604-101\n" : "") +
                                                 "dialog FrmAddHoleDesign\nset TxtNo " + number +
                                                 "\nset TxtAsmCode " + code + "\nset TxtAsmName " +
                                                 name + "\n" + (qty.empty() ? "" : "set TxtNum " + qty + "\n") +
                                                 "click CmdMore\n" + (exists ? "answer yes\n" : "") +
                                                 Select(circles) + "\n");
  // A fatal assertion returns from this helper only; the calling test goes on.
  ASSERT_EQ(Boxes(out).size(), exists ? 1u : 0u) << out.transcript;
}

// Builds the script in the order of the command's questions: the strings for missing markers, then
// the picks, then the dialog. An empty serial or sortOrMemo leaves its field as the dialog shows
// it.
void HoleTest::AddGYMarks(const std::vector<std::shared_ptr<cad::Circle>>& circles,
                          const std::string& serial, const std::string& sortOrMemo,
                          const std::string& type) {
  std::string script;
  if (!HasMarker("ZnHSort")) script += "string " + type + "\n";
  if (!HasMarker("ZnHCode")) script += "string J604-7\n";
  // Each pick is followed by the question whether to go on, so three circles give yes, yes, no.
  for (size_t i = 0; i < circles.size(); ++i)
    script += "pick " + Ref(*circles[i]) + "\nanswer " + (i + 1 < circles.size() ? "yes" : "no") + "\n";
  script += "dialog FrmAddHoleGY\n";
  if (!serial.empty()) script += "set TxtSerial " + serial + "\n";
  // The type decides which field receives the value: TxtSort for M, TxtMemo for any other.
  if (!sortOrMemo.empty()) script += std::string("set ") + (type == "M" ? "TxtSort " : "TxtMemo ") + sortOrMemo + "\n";
  script += "click CmdMore\n";
  const auto out = Run("HoleGY.AddHole", script);
  ASSERT_EQ(Boxes(out).size(), circles.size()) << out.transcript;  // the go-on questions only
}

// Looks at block definitions, so a marker counts even when model space holds no reference to it. A
// name shorter than the prefix yields a shorter substring and does not match.
bool HoleTest::HasMarker(const std::string& prefix) const {
  for (const auto& b : doc_->GetBlocks())
    if (cad::NamesEqual(b->Name().substr(0, prefix.size()), prefix)) return true;
  return false;
}

// Returns references in model space order and compares the prefix exactly, unlike HasMarker, which
// goes through NamesEqual.
std::vector<std::shared_ptr<cad::BlockReference>> HoleTest::Refs(const std::string& prefix) const {
  std::vector<std::shared_ptr<cad::BlockReference>> refs;
  for (const auto& e : *doc_->ModelSpace())
    if (auto r = std::dynamic_pointer_cast<cad::BlockReference>(e);
        r && r->Name().compare(0, prefix.size(), prefix) == 0)
      refs.push_back(r);
  return refs;
}

// Null when there is no such reference. With several, the test fails but the first is still
// returned.
std::shared_ptr<cad::BlockReference> HoleTest::Anchor() const {
  const auto refs = Refs("ZnBomHole");
  EXPECT_LE(refs.size(), 1u) << "more than one list or table";
  return refs.empty() ? nullptr : refs.front();
}

std::vector<std::string> HoleTest::Values(const cad::BlockReference& ref) {
  std::vector<std::string> values;
  for (const auto& a : ref.GetAttributes()) values.push_back(a->TextString());
  return values;
}

std::vector<std::string> HoleTest::MarkNumbers() const {
  std::vector<std::string> numbers;
  for (const auto& r : Refs("ZnHole")) numbers.push_back(Values(*r)[0]);
  return numbers;
}

std::vector<std::string> HoleTest::BlockNames() const {
  std::vector<std::string> names;
  for (const auto& b : doc_->GetBlocks())
    if (!b->IsLayout()) names.push_back(b->Name());
  return names;
}

// Writes an entity as one line with positions relative to base, so that expected texts do not
// depend on where the drawing was placed. The casts are tried in turn and the first match decides,
// so a more specific type has to stand before its base.
std::string HoleTest::Describe(const cad::Entity& e, const cad::Point3& base) {
  if (const auto* l = dynamic_cast<const cad::Line*>(&e))
    return "LINE " + P(l->StartPoint(), base) + " " + P(l->EndPoint(), base) + " c" +
           std::to_string(l->Color()) + " " + l->Layer();
  if (const auto* a = dynamic_cast<const cad::AttributeDefinition*>(&e))
    return "ATTDEF " + a->TagString() + " '" + a->TextString() + "' h" + N(a->Height()) + " m" +
           std::to_string(a->Mode()) + " " + P(a->InsertionPoint(), base);
  if (const auto* t = dynamic_cast<const cad::Text*>(&e)) {
    // Left-aligned text is placed by its insertion point, other alignments by the alignment point,
    // so the position printed is the one that governs the text.
    const bool left = t->Alignment() == cad::acAlignmentLeft;
    return "TEXT '" + t->TextString() + "' h" + N(t->Height()) + " w" + N(t->ScaleFactor()) + " c" +
           std::to_string(t->Color()) + " " + AlignmentName(t->Alignment()) + " " +
           P(left ? t->InsertionPoint() : t->TextAlignmentPoint(), base) + " " + t->Layer();
  }
  return "OTHER " + e.ObjectName();
}

// Measures from the block's own origin, in the order in which the definition holds its entities.
std::vector<std::string> HoleTest::Describe(const cad::Block& def) const {
  std::vector<std::string> lines;
  for (const auto& e : def) lines.push_back(Describe(*e, def.Origin()));
  return lines;
}

// Saves the document as it stands now and has a separate Python script read it, so the result does
// not rest on this program's own reader. Each call overwrites the same file.
std::vector<std::string> HoleTest::EzdxfFacts() {
  const auto path = (root_ / "checked.dxf").string();
  kv::dxf::WriteFile(*doc_, path);
  return kvtest::OutputLines(Python() + " " KVCAD_SOURCE_DIR "/tests/tools/ezdxf_check.py --lines " + path);
}

bool HoleTest::Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

fs::path HoleTest::UserData() { return root_ / "KvCAD" / "用户数据"; }

std::vector<std::string> HoleTest::GbkLines(const std::string& name) {
  return kv::os::ReadGbkLines(UserData() / name);
}

// Gives the file's raw content, for checks where line endings or the encoding matter; GbkLines
// returns it as separate lines.
std::string HoleTest::Bytes(const std::string& name) { return kv::os::ReadFile(UserData() / name); }

}  // namespace KvCADLib02::testing
