/*
 * Draws surface roughness symbols, either as a general note at a picked point or on a picked line,
 * circle, arc or dimension. PlaceRough settles kind and value, asking through the dialog when the
 * kind is "Q", and then lets an On... function turn the pick into a tip point and an angle.
 * DrawRough builds the symbol from these, with sizes multiplied by DimScale. Scope objects restore
 * the pick box and the active layer, and added entities stay only once Commit is reached.
 */
#include "drafting/shaft/Rough.h"

#include <cmath>
#include <vector>

#include "drafting/shaft/FrmAddRough.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void Rough::DefineMembers(kv::com::ClassBuilder<Rough>& c) {
  c.Method("RoughTY", &Rough::RoughTY)
      .Method("RoughJG08", &Rough::RoughJG08)
      .Method("RoughJG16", &Rough::RoughJG16)
      .Method("RoughJG32", &Rough::RoughJG32)
      .Method("RoughJG63", &Rough::RoughJG63)
      .Method("RoughJG125", &Rough::RoughJG125)
      .Method("RoughNJG", &Rough::RoughNJG)
      .Method("RoughNJG32", &Rough::RoughNJG32);
}

// "Q" makes PlaceRough open the dialog, which replaces both arguments; the other commands skip it
// and go straight to the pick.
void Rough::RoughTY() { PlaceRough("", "Q"); }
void Rough::RoughJG08() { PlaceRough("0.8", "J"); }
void Rough::RoughJG16() { PlaceRough("1.6", "J"); }
void Rough::RoughJG32() { PlaceRough("3.2", "J"); }
void Rough::RoughJG63() { PlaceRough("6.3", "J"); }
void Rough::RoughJG125() { PlaceRough("12.5", "J"); }
// The blank value draws the symbol without text.
void Rough::RoughNJG() { PlaceRough(" ", "N"); }
void Rough::RoughNJG32() { PlaceRough("3.2", "N"); }

namespace {

// The pick box is 5 for the one pick and its placement, and back to the user's size however
// the command ends.
class PickboxScope {
 public:
  explicit PickboxScope(cad::Document& doc)
      : doc_(doc), saved_(vb::CInt(doc.GetVariable("Pickbox").AsDouble())) {
    doc_.SetVariable("PickBox", vb::Variant(int16_t{5}));
  }
  ~PickboxScope() {
    // An exception leaving a destructor during unwinding would end the program, so a failed
    // restore is swallowed.
    try {
      doc_.SetVariable("PickBox", vb::Variant(saved_));
    } catch (...) {
    }
  }
  PickboxScope(const PickboxScope&) = delete;
  PickboxScope& operator=(const PickboxScope&) = delete;

 private:
  cad::Document& doc_;
  int16_t saved_;
};

// The symbol is drawn on "DIM" as the active layer; the user's layer comes back however
// the drawing ends.
class ActiveLayerScope {
 public:
  // saved_ is filled in the initializer list, before the body switches layers; the other way round
  // it would remember the new layer.
  ActiveLayerScope(cad::Document& doc, const std::string& layer)
      : doc_(doc), saved_(doc.ActiveLayer()) {
    doc_.SetActiveLayer(doc_.Layers().Item(layer));
  }
  ~ActiveLayerScope() {
    try {
      if (saved_) doc_.SetActiveLayer(saved_);
    } catch (...) {
    }
  }
  ActiveLayerScope(const ActiveLayerScope&) = delete;
  ActiveLayerScope& operator=(const ActiveLayerScope&) = delete;

 private:
  cad::Document& doc_;
  std::shared_ptr<cad::Layer> saved_;
};

// A step of the given length in a direction given in radians; z is carried over unchanged.
Point3 Along(const Point3& from, double length, double angle) {
  return {from.x + length * std::cos(angle), from.y + length * std::sin(angle), from.z};
}

// The general note: the large symbol at the picked point and "其余" before it.
void GeneralNote(Lib02Module& lib, FrmAddRough& dlg, const std::string& Value,
                 const std::string& Kind) {
  auto& doc = *lib.AcadDoc;
  Point3 P = doc.Utility().GetPoint(std::nullopt, "\r\n请输入插入点：");
  AddedEntities run;
  DrawRough(lib, run, P, 8.083, 17.321, 2.3333, 0, 5.0, Value, Kind);
  // Moved only after the symbol is drawn at the picked point. With DimScale 2 the text starts 30
  // units to the left and 4 up.
  P.x -= 15 * lib.DimScale;
  P.y += 2 * lib.DimScale;
  auto text = run.Keep(doc.ModelSpace()->AddText("其余", P, 7 * lib.DimScale));
  text->SetStyleName("HZ");
  text->SetScaleFactor(0.7);
  text->SetLayer("DIM");
  run.Commit();
  // The dialog stays loaded on this path, so a box left ticked would turn the next use into a
  // general note as well.
  dlg.ChkOther.SetValue(kv::forms::vbUnchecked);
}

}  // namespace

void PlaceRough(std::string Value, std::string Kind) {
  RunTrapped([&] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    lib.Kv().CreateLayer("DIM", lib.AcadDoc);
    lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
    auto& dlg = FrmAddRough::Instance();
    if (Kind == "Q") {
      if (!lib.ShowForValues(dlg)) return;
      Kind = dlg.OptJ.Value() ? "J" : dlg.OptN.Value() ? "N" : "W";
      Value = dlg.CboNum.Text();
      if (dlg.ChkOther.Value() == kv::forms::vbChecked) {
        GeneralNote(lib, dlg, Value, Kind);
        return;
      }
    }
    // Reached only when no general note was made; the form is unloaded before the user picks in
    // the drawing.
    if (dlg.IsLoaded()) dlg.Unload();

    auto& doc = *lib.AcadDoc;
    const PickboxScope pickbox(doc);
    cad::EntityPtr picked;
    Point3 P;
    doc.Utility().GetEntity(picked, P);
    const std::string name = picked->ObjectName();
    RoughPlace at;
    if (name == "AcDbLine") {
      const auto& line = dynamic_cast<const cad::Line&>(*picked);
      at = OnLine(line.StartPoint(), line.EndPoint(), P);
    } else if (name == "AcDbCircle") {
      const auto& circle = dynamic_cast<const cad::Circle&>(*picked);
      at = OnCircle(circle.Center(), circle.Radius(), P);
    } else if (name == "AcDbArc") {
      const auto& arc = dynamic_cast<const cad::Arc&>(*picked);
      // An arc is treated as the full circle it belongs to.
      at = OnCircle(arc.Center(), arc.Radius(), P);
    } else if (name.find("AcDbRotatedDimension") != std::string::npos) {
      at = OnRotatedDimension(lib, dynamic_cast<cad::Dimension&>(*picked), P);
    } else if (name.find("AcDbAlignedDimension") != std::string::npos) {
      const auto near = OnAlignedDimension(lib, dynamic_cast<cad::Dimension&>(*picked), P);
      if (!near) {
        Feedback("请在尺寸界线或尺寸线附近选择！");
        return;
      }
      at = *near;
    } else {
      Feedback("选择对象只能为直线、圆、圆弧或尺寸！");
      return;
    }
    AddedEntities run;
    DrawRough(lib, run, at.tip, 5.7735, 12.7017, 1.6667, at.SymbolAngle, 3.5, Value, Kind);
    run.Commit();
  });
}

RoughPlace OnLine(const Point3& SP, const Point3& EP, const Point3& P) {
  RoughPlace at;
  // A nearly vertical line has no usable slope, so the tip takes the line's x and the pick's y.
  // The two angles are about 4.712 and 1.571, three quarters and one quarter of a turn, which open
  // the symbol towards the picked side.
  if (std::fabs(EP.x - SP.x) < 0.001) {
    at.tip = {SP.x, P.y, P.z};
    at.SymbolAngle = P.x >= SP.x ? 848.2293 / 180 : 282.7431 / 180;
    return at;
  }
  const double k = (EP.y - SP.y) / (EP.x - SP.x), b = EP.y - k * EP.x;
  // The tip lies on the line at the pick's x, not at the nearest point. For a line from (0,0) to
  // (10,10) and a pick at (4,6), the tip is (4,4) and the angle 0.785; a pick below the line turns
  // the symbol by half a turn.
  at.tip = {P.x, k * P.x + b, P.z};
  at.SymbolAngle = P.y - k * P.x - b >= 0 ? std::atan(k) : std::atan(k) + 3.14159;
  return at;
}

RoughPlace OnCircle(const Point3& C, double R, const Point3& P) {
  RoughPlace at;
  at.tip.z = P.z;
  // Directly above or below the centre the quotient further down would divide by zero, so this
  // case is settled first, with the symbol pointing up or down whichever side of the circle was
  // picked.
  if (P.x == C.x) {
    const bool above = P.y > C.y;
    at.tip.x = P.x;
    at.tip.y = above ? C.y + R : C.y - R;
    at.SymbolAngle = above ? 0 : 3.14159;
    return at;
  }
  // A pick exactly on the circle counts as inside. For centre (0,0), R = 10 and a pick at (3,4), a
  // is 0.927, the tip is (6,8) and the angle 2.497, so the symbol opens towards the centre; a pick
  // outside opens it outwards.
  const bool inside = (C.x - P.x) * (C.x - P.x) + (C.y - P.y) * (C.y - P.y) <= R * R;
  const double a = std::atan((P.y - C.y) / (P.x - C.x));
  const double ux = R * std::cos(a), uy = R * std::sin(a);
  const bool right = P.x > C.x, up = P.y >= C.y;
  // To the right of the centre the point is C + U, to the left C - U (a is then turned by π).
  at.tip.x = right ? C.x + ux : C.x - ux;
  at.tip.y = right ? C.y + uy : C.y - uy;
  if (right && up)
    at.SymbolAngle = inside ? a + 1.57 : a - 1.57;
  else if (!right && up)
    at.SymbolAngle = inside ? a + 3.14 + 1.57 : a + 1.57;
  else if (!right)
    at.SymbolAngle = inside ? a - 1.57 : a + 1.57;
  else
    at.SymbolAngle = inside ? a + 1.57 : a + 4.71;
  // Angles a full turn apart are not interchangeable here: DrawRough compares the raw value with
  // 2.3 and 5.0 to decide whether to turn the text.
  return at;
}

void DrawRough(Lib02Module& lib, AddedEntities& run, const Point3& TipPoint, double ShortLeg,
               double LongLeg, double CircleRadius, double SymbolAngle, double ValueHeight,
               const std::string& Value, const std::string& Kind) {
  auto& doc = *lib.AcadDoc;
  auto& space = *doc.ModelSpace();
  const ActiveLayerScope onDim(doc, "DIM");
  const double ds = lib.DimScale;
  const double shortLeg = ShortLeg * ds, longLeg = LongLeg * ds, radius = CircleRadius * ds;
  const double height = ValueHeight * ds, A = SymbolAngle;

  // The legs leave the tip at about 60 and 120 degrees from the symbol's angle, the long one
  // first, so the stroke ends at the top of the short leg.
  std::vector<Point3> tick{Along(TipPoint, longLeg, A + 1.047), TipPoint,
                           Along(TipPoint, shortLeg, A + 2.094)};
  // Both legs and this bar form an equilateral triangle, so the bar ends on the long leg.
  if (Kind == "J") tick.push_back(Along(tick[2], shortLeg, A));
  std::vector<double> xyz;
  for (const auto& v : tick) xyz.insert(xyz.end(), {v.x, v.y, v.z});
  run.Keep(space.AddPolyline(xyz));
  // The centre sits two radii above the tip, which makes the circle touch both legs at their 60
  // degree opening.
  if (Kind == "N") run.Keep(space.AddCircle(Along(TipPoint, 2 * radius, A + 1.57), radius));

  // A blank value has nothing to show; other lengths take the nearest row of corners.
  if (vb::Trim(Value).empty()) return;
  // Steps from the tip to the text's corners: r1 to r3 are fractions of the long leg, a1 and a2
  // are angles added to the symbol's own. The last step follows the symbol's angle and needs none.
  struct Corners {
    double r1, a1, r2, a2, r3;
  };
  static constexpr Corners kRows[] = {
      {0.55, 1.9, 0.3, 1.57, 0.39}, {0.55, 2.0, 0.3, 1.3, 0.42}, {0.75, 2.4, 0.3, 1.1, 0.65}};
  const int chars = vb::Len(Value);
  // "0.8" takes the first row, "12.5" the second and "Rz200" the third.
  const Corners& row = kRows[chars <= 3 ? 0 : chars == 4 ? 1 : 2];
  const Point3 T1 = Along(TipPoint, row.r1 * longLeg, A + row.a1);
  const Point3 T2 = Along(T1, row.r2 * longLeg, A + row.a2);
  const Point3 T3 = Along(T2, row.r3 * longLeg, A);
  // A symbol hanging upside down gets a text that still reads upright.
  const bool turned = 2.3 <= A && A <= 5.0;
  // Turned text starts from the far corner T3 and runs back towards T1, so it covers the same
  // place; at an angle of 4.71 it is rotated by about 1.57.
  auto text = run.Keep(space.AddText(Value, turned ? T3 : T1, height));
  text->SetRotation(turned ? A - 3.14159 : A);
  text->SetScaleFactor(0.7);
}

}  // namespace KvCADLib02
