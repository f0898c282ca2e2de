/*
 * Runs shaft and roughness commands against a newly made drawing and reduces the entities they
 * leave to numbers that tests can compare. SetUp makes the application, document and answer queue
 * and registers the application as the running AutoCAD; Run then creates the command object by
 * name and invokes it with queued answers and a dialog script. Afterwards the model space, the
 * transcript and the queue's record of queries supply the shapes, messages and prompts. The object
 * behind Lib02() and the dialogs outlive a single test, so SetUp and TearDown both clear the
 * library's references and TearDown unloads the dialogs.
 */
#include "tests/drafting/shaft/ShaftFixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "drafting/shaft/FrmAddRough.h"
#include "drafting/shaft/Rough.h"
#include "drafting/shaft/Shaft.h"
#include "drafting/shaft/ShaftForms.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;

// The order of the numbers is relied on elsewhere: Near takes positions 3 and 4 of an arc as
// angles, and QuarterTurn takes the leading pair as a point. The z coordinate is dropped.
Shape ShapeOf(const cad::Entity& e) {
  Shape s;
  s.layer = e.Layer();
  if (auto* line = dynamic_cast<const cad::Line*>(&e)) {
    s.kind = "line";
    const auto a = line->StartPoint(), b = line->EndPoint();
    s.v = {a.x, a.y, b.x, b.y};
  } else if (auto* arc = dynamic_cast<const cad::Arc*>(&e)) {
    s.kind = "arc";
    s.v = {arc->Center().x, arc->Center().y, arc->Radius(), arc->StartAngle(), arc->EndAngle()};
  } else if (auto* circle = dynamic_cast<const cad::Circle*>(&e)) {
    s.kind = "circle";
    s.v = {circle->Center().x, circle->Center().y, circle->Radius()};
  } else if (auto* pline = dynamic_cast<const cad::PolylineBase*>(&e)) {
    s.kind = "polyline";
    for (const auto& v : pline->Vertices()) s.v.insert(s.v.end(), {v.point.x, v.point.y, v.bulge});
  } else if (auto* text = dynamic_cast<const cad::Text*>(&e)) {
    s.kind = "text";
    const auto p = text->InsertionPoint();
    s.v = {p.x, p.y, text->Height(), text->Rotation(), text->ScaleFactor()};
    s.text = text->TextString();
  } else if (auto* ref = dynamic_cast<const cad::BlockReference*>(&e)) {
    s.kind = "insert";
    const auto p = ref->InsertionPoint();
    s.v = {p.x, p.y, ref->XScaleFactor(), ref->Rotation()};
    s.text = ref->Name();
  } else {
    // An entity of another type keeps its object name and layer but no numbers, so two of them
    // compare equal wherever they lie.
    s.kind = std::string(e.ObjectName());
  }
  return s;
}

std::vector<Shape> ShapesOf(const cad::Block& blk) {
  std::vector<Shape> out;
  for (const auto& e : blk) out.push_back(ShapeOf(*e));
  return out;
}

// The stream prints six significant digits, so two shapes that differ by little more than the
// tolerance can look identical in a failure message.
std::string Describe(const Shape& s) {
  std::ostringstream out;
  out << s.kind << " on " << s.layer;
  if (!s.text.empty()) out << " \"" << s.text << "\"";
  for (double v : s.v) out << " " << v;
  return out.str();
}

namespace {

// Kind, layer, text and count must match exactly before the numbers are compared; the equal count
// also keeps the index valid for both vectors.
bool Near(const Shape& w, const Shape& g, double tol) {
  if (w.kind != g.kind || w.layer != g.layer || w.text != g.text || w.v.size() != g.v.size())
    return false;
  for (size_t j = 0; j < w.v.size(); ++j) {
    double d = std::fabs(w.v[j] - g.v[j]);
    // Arc angles count modulo a full turn: the drawing keeps them in [0, 2π).
    if (w.kind == "arc" && j >= 3)
      d = std::fabs(std::remainder(w.v[j] - g.v[j], 2 * 3.141592653589793));
    // Written as a negated comparison so that a NaN, for which d <= tol is false, counts as a
    // mismatch.
    if (!(d <= tol)) return false;
  }
  return true;
}

// Swaps the two ends of a line. Other kinds come back unchanged.
Shape Reversed(const Shape& s) {
  Shape r = s;
  if (s.kind == "line") r.v = {s.v[2], s.v[3], s.v[0], s.v[1]};
  return r;
}

std::string List(const std::vector<Shape>& shapes) {
  std::string out;
  for (const auto& s : shapes) out += "\n  " + Describe(s);
  return out;
}

}  // namespace

::testing::AssertionResult SameShapes(const std::vector<Shape>& want, const std::vector<Shape>& got,
                                      double tol) {
  // Checked first because the loop indexes both lists with the same i.
  if (want.size() != got.size())
    return ::testing::AssertionFailure()
           << want.size() << " entities wanted, " << got.size() << " drawn:" << List(got);
  for (size_t i = 0; i < want.size(); ++i)
    if (!Near(want[i], got[i], tol))
      return ::testing::AssertionFailure()
             << "entity " << i + 1 << ": wanted " << Describe(want[i]) << ", drawn "
             << Describe(got[i]) << "\nall drawn:" << List(got);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameDrawing(const std::vector<Shape>& want,
                                       const std::vector<Shape>& got, double tol) {
  std::vector<Shape> left = got;
  for (const auto& w : want) {
    auto it = std::find_if(left.begin(), left.end(), [&](const Shape& g) {
      return Near(w, g, tol) || Near(Reversed(w), g, tol);
    });
    if (it == left.end())
      return ::testing::AssertionFailure()
             << "not drawn: " << Describe(w) << "\ndrawn:" << List(got);
    // A drawn shape can satisfy one wanted shape and no more, so a line wanted twice must be drawn
    // twice.
    left.erase(it);
  }
  if (!left.empty())
    return ::testing::AssertionFailure() << "drawn beyond what was wanted:" << List(left);
  return ::testing::AssertionSuccess();
}

std::vector<Shape> QuarterTurn(const std::vector<Shape>& shapes) {
  std::vector<Shape> out;
  constexpr double kHalfPi = 1.5707963267948966;
  for (Shape s : shapes) {
    // Maps (x, y) to (-y, x), so (3, 1) becomes (-1, 3). A line has both its points turned; other
    // kinds stop after the first pair, since the number after an arc's or circle's centre is its
    // radius.
    for (size_t i = 0; i + 1 < s.v.size() && (s.kind == "line" || i == 0); i += 2) {
      const double x = s.v[i], y = s.v[i + 1];
      s.v[i] = -y;
      s.v[i + 1] = x;
    }
    if (s.kind == "arc") {
      // The sum may pass a full turn; Near compares arc angles modulo 2π, so it needs no reduction
      // here.
      s.v[3] += kHalfPi;
      s.v[4] += kHalfPi;
    }
    out.push_back(s);
  }
  return out;
}

InputAnswer Pt(double x, double y) { return InputAnswer::OfPoint({x, y, 0}); }
InputAnswer Pick(double x, double y) { return InputAnswer::OfPick({x, y, 0}); }
InputAnswer PickOf(const cad::EntityPtr& e, double x, double y) {
  return InputAnswer::OfEntity(e, {x, y, 0});
}
InputAnswer Str(const std::string& s) { return InputAnswer::OfText(s); }
InputAnswer Real(double v) { return InputAnswer::OfNumber(v); }
InputAnswer Esc() { return InputAnswer::Ending(cad::InputEnd::Esc); }
InputAnswer Enter() { return InputAnswer::Ending(cad::InputEnd::Enter); }

// The framework calls this once per suite, and more than one suite uses the fixture within a
// process, so each registration is guarded.
void ShaftTest::SetUpTestSuite() {
  // The real shared services, as the host loads them; loading twice registers nothing again.
  auto& reg = kv::com::Registry::Current();
  reg.LoadLibrary(KV_KVDLL_PATH);
  if (!reg.IsRegistered("KvCADLib02.Shaft")) reg.Register<Shaft>("KvCADLib02.Shaft");
  if (!reg.IsRegistered("KvCADLib02.Rough")) reg.Register<Rough>("KvCADLib02.Rough");
}

void ShaftTest::SetUp() {
  auto& lib = Lib02();
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.DlgOK = false;
  lib.DimScale = 0;
  app = cad::Application::Create(::testing::TempDir());
  doc = app->NewDocument();
  input = std::make_shared<cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  transcript.Clear();
  running.reset();  // a registration left by a case before would revoke the new one
  // The new registration is fully built before the assignment destroys the one held before, so the
  // old one has to be released in a step of its own.
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                                "AutoCAD.Application", app);
}

void ShaftTest::TearDown() {
  // Each dialog is a single shared instance, so one left loaded would carry its state into the
  // next case.
  for (kv::forms::Form* f : std::initializer_list<kv::forms::Form*>{
           &FrmShaftChamfer::Instance(), &FrmHoleChamfer::Instance(), &FrmSingleChamfer::Instance(),
           &FrmSingleFillet::Instance(), &FrmShaftEndTuiDao::Instance(),
           &FrmHoleEndTuiDao::Instance(), &FrmSlot::Instance(), &FrmBreakShaft::Instance(),
           &FrmAddRough::Instance()})
    if (f->IsLoaded()) f->Unload();
  running.reset();
  auto& lib = Lib02();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.AcadBound.clear();
}

void ShaftTest::Run(const std::string& classAndMethod, std::vector<InputAnswer> answers,
                    const std::string& script) {
  for (auto& a : answers) input->Push(std::move(a));
  // "Rough.RoughJG32" splits into the class KvCADLib02.Rough and the method RoughJG32.
  const auto dot = classAndMethod.find('.');
  auto object = kv::com::CreateObject("KvCADLib02." + classAndMethod.substr(0, dot));
  kv::forms::Script lines(script, "test.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  // A script error is recorded without ending the test, so the checks for leftover script lines
  // and answers below still run. Those show that an expected dialog, message box or prompt did not
  // come up.
  try {
    kv::com::Invoke(object, classAndMethod.substr(dot + 1));
  } catch (const kv::vb::Error& e) {
    ADD_FAILURE() << classAndMethod << " raised " << e.Number() << ": " << e.Description();
  }
  EXPECT_TRUE(lines.AtEnd()) << classAndMethod << " left script lines unused after line "
                             << lines.LastLine();
  EXPECT_EQ(input->Remaining(), 0u) << classAndMethod << " left prompt answers unused";
}

std::shared_ptr<cad::Line> ShaftTest::AddLine(Point3 a, Point3 b, const std::string& layer) {
  if (!doc->Layers().Find(layer)) doc->Layers().Add(layer);
  auto line = doc->ModelSpace()->AddLine(a, b);
  line->SetLayer(layer);
  return line;
}

std::vector<std::string> ShaftTest::Messages() const {
  std::vector<std::string> out;
  // Cuts at the last " {", so a message that contains that sequence itself stays whole up to the
  // final one. Without it, rfind returns npos and the full text is kept.
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "msgbox") out.push_back(text.substr(0, text.rfind(" {")));
  return out;
}

// Covers every query since SetUp, across several calls of Run.
std::vector<std::string> ShaftTest::Prompts() const {
  std::vector<std::string> out;
  for (const auto& q : input->queries) out.push_back(q.prompt);
  return out;
}

namespace {
// A listener that fails the n-th notice it is given, as a host error would.
std::function<void(int32_t)> FailAt(int n, const char* reason) {
  // std::function copies its target, so the counter is shared through a pointer and copies go on
  // with one count. With n = 0 the first notice throws; later ones pass, because the count has
  // moved beyond n.
  auto count = std::make_shared<int>(0);
  return [count, n, reason](int32_t) {
    if ((*count)++ == n) throw kv::vb::Error(kv::vb::kErrAutomation, reason);
  };
}
}  // namespace

// The count starts at this call, so build the scene first. The listener is not removed here and
// stays with this document; the next SetUp makes a new one.
void ShaftTest::FailModification(int n) {
  cad::DocumentEvents events;
  events.objectModified = FailAt(n, "宿主拒绝了修改");
  doc->AddListener(events);
}

void ShaftTest::FailErase(int n) {
  cad::DocumentEvents events;
  events.objectErased = FailAt(n, "宿主拒绝了删除");
  doc->AddListener(events);
}

}  // namespace KvCADLib02::testing
