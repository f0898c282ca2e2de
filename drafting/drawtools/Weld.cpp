// Weld symbols (a leader, the reference line, one of seven basic symbols with its size text
// and, for fillet welds, a supplementary symbol) and weld beads (a solid right triangle).
#include <cmath>
#include <optional>
#include <vector>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/WeldDialogs.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// The symbol unit: 3.5 mm over ten.
constexpr double kUnit = 0.35;

enum class WeldKind { SquareButt, VButt, SingleBevel, FlareBevel, Fillet, Spot, Plug, None };
enum class Supplement { None, ThreeSided, AllRound };

// One stroke of a symbol in units from the end point: a line on "OBJ", an arc or circle on
// "OBJ", or the reference line's extension from the end point on "OTH".
struct Stroke {
  enum Kind { Line, Arc, Circle, Extension } kind;
  double x1, y1, x2 = 0, y2 = 0;  // a line's ends; an arc's or circle's centre in x1, y1
  double r = 0;
};

struct Symbol {
  std::vector<Stroke> before;  // drawn before the size text
  std::optional<double> textX;
  std::vector<Stroke> after;
};

Stroke L(double x1, double y1, double x2, double y2) { return {Stroke::Line, x1, y1, x2, y2}; }
Stroke C(double x, double y, double r) { return {Stroke::Circle, x, y, 0, 0, r}; }
Stroke A(double x, double y, double r) { return {Stroke::Arc, x, y, 0, 0, r}; }
Stroke Extension(double x) { return {Stroke::Extension, x, 0}; }

// The symbol to the right (d = +1) or left of the end point; `text` says whether a size text
// is drawn, `k` is its half width in units as the layout counts it.
Symbol Layout(WeldKind kind, int d, Supplement supp, bool text, double k) {
  Symbol s;
  const bool right = d > 0;
  switch (kind) {
    case WeldKind::SquareButt:
      s.before = {L(d * 11, 0, d * 11, 14), L(d * 18, 0, d * 18, 14)};
      break;
    case WeldKind::VButt:
      s.before = {L(d * 10, 10, d * 15, 0), L(d * 15, 0, d * 20, 10)};
      break;
    case WeldKind::SingleBevel:
      s.before = right ? std::vector{L(10, 10, 10, 0), L(10, 0, 20, 10)}
                       : std::vector{L(-20, 10, -20, 0), L(-20, 0, -10, 10)};
      break;
    case WeldKind::FlareBevel:
      s.before = right ? std::vector{L(13, 10, 13, 0), A(26, 0, 10)} : std::vector{L(-26, 10, -26, 0), A(-13, 0, 10)};
      break;
    case WeldKind::Fillet:
      if (right) {
        double m = 0;
        if (supp == Supplement::ThreeSided) {
          s.before = {L(0, 10, 0, 0), L(12, 10, 0, 10), L(12, 0, 0, 0)};
          m = 12;
        } else if (supp == Supplement::AllRound) {
          s.before = {C(0, 0, 5)};
          m = 5;
        }
        if (text) s.textX = k + m;
        const double x0 = text ? 2 * k + m : (m > 0 ? m + 4 : 12);
        if (text) s.after.push_back(Extension(2 * k + m + 12));
        s.after.push_back(L(x0, 10, x0, 0));
        s.after.push_back(L(x0, 10, x0 + 10, 0));
      } else {
        s.before = {L(-10, 10, -10, 0), L(-10, 10, 0, 0)};
        if (text) s.textX = -(k + 10);
        if (supp == Supplement::ThreeSided) {
          const double o = text ? 2 * k + 20 : 22;
          s.after = {L(-o, 10, -o, 0), L(-o, 10, -o + 10, 10), L(-o, 0, -o + 10, 0)};
        } else if (supp == Supplement::AllRound) {
          s.after = {C(text ? -(2 * k + 15) : -17, 0, 5)};
        }
        if (text) s.after.push_back(Extension(-(2 * k + 22)));
      }
      break;
    case WeldKind::Spot:
      if (text) s.textX = right ? k : -(k + 15);
      if (right) {
        s.after = {C(text ? 2 * k + 8 : 15, 0, 6.5)};
      } else {
        s.after = {C(text ? -(2 * k + 23) : -15, 0, 6.5)};
        if (text) s.after.push_back(Extension(-(2 * k + 31.5)));
      }
      break;
    case WeldKind::Plug: {
      if (text) s.textX = right ? k : -(k + 16);
      const double x0 = right ? (text ? 2 * k + 2 : 8) : (text ? -(2 * k + 30) : -20);
      s.after = {L(x0, 7, x0, 0), L(x0 + 12, 7, x0 + 12, 0), L(x0 + 12, 7, x0, 7)};
      if (!right && text) s.after.push_back(Extension(-(2 * k + 32)));
      break;
    }
    case WeldKind::None:
      break;
  }
  return s;
}

WeldKind ChosenKind(const FrmWeld& dlg) {
  const std::pair<const kv::forms::OptionButton*, WeldKind> order[] = {
      {&dlg.OptIxh, WeldKind::SquareButt}, {&dlg.OptVxh, WeldKind::VButt}, {&dlg.OptDvh, WeldKind::SingleBevel},
      {&dlg.OptLbh, WeldKind::FlareBevel}, {&dlg.OptJh, WeldKind::Fillet}, {&dlg.OptDh, WeldKind::Spot},
      {&dlg.OptSh, WeldKind::Plug}};
  for (const auto& [option, kind] : order)
    if (option->Value()) return kind;
  return WeldKind::None;
}

void DrawStrokes(DrawnTogether& drawn, cad::Block& space, const std::vector<Stroke>& strokes, const Point3& p2,
                 double unit) {
  const auto at = [&](double x, double y) { return Point3{p2.x + x * unit, p2.y + y * unit, p2.z}; };
  for (const auto& s : strokes) {
    switch (s.kind) {
      case Stroke::Line:
        drawn.Add(space.AddLine(at(s.x1, s.y1), at(s.x2, s.y2)))->SetLayer("OBJ");
        break;
      case Stroke::Arc:
        drawn.Add(space.AddArc(at(s.x1, s.y1), s.r * unit, kPi / 2, kPi))->SetLayer("OBJ");
        break;
      case Stroke::Circle:
        drawn.Add(space.AddCircle(at(s.x1, s.y1), s.r * unit))->SetLayer("OBJ");
        break;
      case Stroke::Extension:
        drawn.Add(space.AddLine(p2, at(s.x1, 0)))->SetLayer("OTH");
        break;
    }
  }
}

}  // namespace

void DrawTool::Weld() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmWeld::Instance();
    // Cancel and an early end leave the dialog loaded with its choices.
    if (!lib.ShowForValues(dlg)) return;
    lib.Kv().CreateLayer("OTH", lib.AcadDoc);
    lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
    lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
    lib.ReadDimScale();
    auto& doc = *lib.AcadDoc;
    const auto l = PickLeader(doc);
    if (!l) return;
    const Point3 p2 = l->p2;
    const double s = lib.DimScale, unit = kUnit * s;
    const int d = static_cast<int>(l->side);
    const WeldKind kind = ChosenKind(dlg);
    const Supplement supp = kind != WeldKind::Fillet ? Supplement::None
                            : dlg.OptSbh.Value()     ? Supplement::ThreeSided
                            : dlg.OptYh.Value()      ? Supplement::AllRound
                                                     : Supplement::None;
    std::string text;
    if (kind == WeldKind::Fillet) text = dlg.TxtHeight.Text();
    if (kind == WeldKind::Spot || kind == WeldKind::Plug) text = dlg.TxtDia.Text();
    auto& space = *doc.ModelSpace();
    double k = 0;
    if (!text.empty()) {
      const double w = MeasureTextWidth(space, text, p2, 3.5 * s, 0.7, "HZ") / s;
      k = vb::CInt(w / (2 * kUnit) + (kind == WeldKind::Fillet ? 2 : 0));
    }
    const Symbol symbol = Layout(kind, d, supp, !text.empty(), k);
    DrawnTogether drawn;
    AddLeader(drawn, space, *l, s, p2.x + d * 29 * unit);
    DrawStrokes(drawn, space, symbol.before, p2, unit);
    if (symbol.textX) {
      const Point3 at{p2.x + *symbol.textX * unit, p2.y + 2 * s, p2.z};
      auto t = drawn.Add(space.AddText(text, at, 3.5 * s));
      t->SetAlignment(cad::acAlignmentMiddleCenter);
      t->SetHorizontalAlignment(cad::acHorizontalAlignmentCenter);
      t->SetTextAlignmentPoint(at);
      t->SetLayer("OTH");
      t->SetScaleFactor(0.7);
      t->SetStyleName("HZ");
    }
    DrawStrokes(drawn, space, symbol.after, p2, unit);
    drawn.Keep();
    dlg.Unload();
  });
}

namespace {

// The bead: a solid triangle whose right-angle corner is the picked point, legs `size` long
// along X and Y; only the hatch stays.
void DrawWeldBead(Lib02Module& lib, const std::string& corner, double size) {
  lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
  auto& doc = *lib.AcadDoc;
  const Point3 p = doc.Utility().GetPoint(std::nullopt, "请输入插入点：");
  const double dy = corner[1] == 'B' ? size : -size, dx = corner[0] == 'L' ? size : -size;
  auto& space = *doc.ModelSpace();
  // The hatch comes only after the pick, from the finished boundary: a cancelled pick leaves
  // nothing, and a failure takes both back.
  DrawnTogether bead;
  auto boundary = bead.Add(
      space.AddPolyline({p.x, p.y, p.z, p.x, p.y + dy, p.z, p.x + dx, p.y, p.z, p.x, p.y, p.z}));
  auto hatch = bead.Add(space.AddHatch(cad::acHatchPatternTypePreDefined, "SOLID", true));
  hatch->AppendOuterLoop({boundary});
  hatch->SetPatternAngle(0);
  hatch->SetLayer("OBJ");
  hatch->Evaluate();
  boundary->Delete();
  bead.Keep();
}

}  // namespace

void DrawTool::DrawWeld() {
  ReportingCommand([](Lib02Module& lib) {
    auto& dlg = FrmWeldDrawing::Instance();
    if (!lib.ShowForValues(dlg)) return;
    const std::string corner = dlg.OptLB.Value() ? "LB" : dlg.OptRB.Value() ? "RB" : dlg.OptLT.Value() ? "LT" : "RT";
    const double size = vb::CDbl(dlg.TxtSize.Text());
    dlg.Unload();
    DrawWeldBead(lib, corner, size);
  });
}

}  // namespace KvCADLib02
