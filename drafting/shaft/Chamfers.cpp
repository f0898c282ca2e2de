// Chamfers of a shaft end, of a hole mouth and of one corner, and the single fillet.
#include <vector>

#include "drafting/shaft/Shaft.h"
#include "drafting/shaft/ShaftForms.h"

namespace KvCADLib02 {

namespace cad = kv::cad;

namespace {

// A line still to be drawn. Segments are collected first and drawn together by Apply, so the
// geometry is fully worked out before the drawing changes.
struct Seg {
  Point3 a, b;
  std::string layer;
};

// AttachCad, DIMSCALE, then the value dialog; nothing when the user closed it.
std::optional<double> StartWithValue(Lib02Module& lib, FrmValue& dlg) {
  // Attaching comes first because it provides the AcadDoc the callers use afterwards. The value is
  // read before Unload, while the dialog still holds it.
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  if (!lib.ShowForValues(dlg)) return std::nullopt;
  const double value = dlg.Value();
  dlg.Unload();
  return value;
}

// Adds every segment, then deletes the replaced lines; a failure leaves the drawing as it was.
void Apply(cad::Document& doc, const std::vector<Seg>& segs,
           const std::vector<cad::EntityPtr>& replaced) {
  auto& space = *doc.ModelSpace();
  AddedEntities run;
  for (const auto& s : segs) AddLineOn(run, space, s.a, s.b, s.layer);
  run.Replace(replaced);
}

// The trimmed contour lines of both end chamfers: the same for a shaft and a hole.
void TrimmedContours(const ShaftLine& l1, const ShaftLine& l2, bool atStart, double C,
                     std::vector<Seg>& segs) {
  // atStart means the left end for horizontal lines but the top for vertical ones, where it is E
  // that moves. With C = 2, a horizontal line from (0,40) to (50,40) chamfered at the left becomes
  // (2,40) to (50,40); a vertical one from (0,0) to (0,50) chamfered at the top becomes (0,0) to
  // (0,48).
  const bool h = l1.dir == "H";
  for (const ShaftLine* l : {&l1, &l2}) {
    const Point3 &S = l->S, &E = l->E;
    if (h && atStart) segs.push_back({At(S, S.x + C, S.y), E, l->layer});
    if (h && !atStart) segs.push_back({S, At(E, E.x - C, E.y), l->layer});
    if (!h && atStart) segs.push_back({S, At(E, E.x, E.y - C), l->layer});
    if (!h && !atStart) segs.push_back({At(S, S.x, S.y + C), E, l->layer});
  }
}

// Collects the new segments for one end and hands them to Apply in a single step. A shaft loses
// its corners, so its face is shortened; a hole mouth widens outwards over a face that stays as it
// is.
void EndChamfer(FrmValue& dlg, bool hole) {
  auto& lib = Lib02();
  const auto value = StartWithValue(lib, dlg);
  if (!value) return;
  const double C = *value;
  auto& doc = *lib.AcadDoc;
  ShaftLine l1, l2, face;
  if (!PickContourPair(doc, l1, l2) || !PickFace(doc, l1, face)) return;
  // The formulas below count on l1 being the upper or right contour line and l2 the lower or left
  // one, and on S being the left or bottom end of each line.
  OrderContourPair(l1, l2);

  const Point3 &S1 = l1.S, &E1 = l1.E, &S2 = l2.S, &E2 = l2.E, &S3 = face.S, &E3 = face.E;
  const std::string& L3 = face.layer;
  std::vector<Seg> segs;
  if (l1.dir == "H") {
    // The face is at the contour lines' left end when it shares their start X exactly.
    const bool left = S1.x == S3.x;
    // The face loses C at both ends: from y = 0 to 40 with C = 2 it becomes 2 to 38.
    if (!hole) segs.push_back({At(S3, S3.x, S3.y + C), At(E3, S3.x, E3.y - C), L3});
    TrimmedContours(l1, l2, left, C, segs);
    if (!hole && left) {
      // Two slanted lines and the edge line behind them. For a face at x = 0 from y = 0 to 40 and
      // C = 2, they are (0,2) to (2,0), (0,38) to (2,40), and the edge at x = 2 from y = 40 to 0.
      segs.push_back({At(S3, S3.x, S3.y + C), At(S2, S2.x + C, S2.y), L3});
      segs.push_back({At(E3, E3.x, E3.y - C), At(S1, S1.x + C, S1.y), L3});
      segs.push_back({At(S3, S3.x + C, S1.y), At(E2, S3.x + C, E2.y), L3});
    } else if (!hole) {
      segs.push_back({At(S3, S3.x, S3.y + C), At(E2, E2.x - C, E2.y), L3});
      segs.push_back({At(E3, E3.x, E3.y - C), At(E1, E1.x - C, E1.y), L3});
      segs.push_back({At(E1, E1.x - C, E1.y), At(E2, E1.x - C, E2.y), L3});
    } else if (left) {
      // The slants open away from the bore. With bore lines at y = 30 and 10, the face at x = 0
      // and C = 2, they run (0,32) to (2,30) and (0,8) to (2,10), with the edge at x = 2 between
      // the bore lines.
      segs.push_back({At(S3, S3.x, S1.y + C), At(S1, S1.x + C, S1.y), L3});
      segs.push_back({At(S3, S3.x, S2.y - C), At(S2, S2.x + C, S2.y), L3});
      segs.push_back({At(S1, S1.x + C, S1.y), At(E2, S1.x + C, E2.y), L3});
    } else {
      segs.push_back({At(S3, S3.x, E1.y + C), At(E1, E1.x - C, E1.y), L3});
      segs.push_back({At(S3, S3.x, E2.y - C), At(E2, E2.x - C, E2.y), L3});
      segs.push_back({At(E1, E1.x - C, E1.y), At(E2, E1.x - C, E2.y), L3});
    }
  } else {
    // The face is at the top when it shares the contour lines' end Y exactly.
    const bool top = E1.y == E3.y;
    // The vertical cases mirror the horizontal ones with X and Y exchanged: C shortens the face
    // along X and sets the edge line back along Y.
    if (!hole) segs.push_back({At(S3, S3.x + C, S3.y), At(E3, E3.x - C, S3.y), L3});
    TrimmedContours(l1, l2, top, C, segs);
    if (!hole && top) {
      segs.push_back({At(E3, E3.x - C, E3.y), At(S1, S1.x, E1.y - C), L3});
      segs.push_back({At(S3, S3.x + C, E3.y), At(S2, S2.x, E2.y - C), L3});
      segs.push_back({At(S1, S1.x, E3.y - C), At(S2, S2.x, E3.y - C), L3});
    } else if (!hole) {
      segs.push_back({At(E3, E3.x - C, E3.y), At(S1, S1.x, S1.y + C), L3});
      segs.push_back({At(S3, S3.x + C, E3.y), At(S2, S2.x, S2.y + C), L3});
      segs.push_back({At(S1, S1.x, E3.y + C), At(S2, S2.x, E3.y + C), L3});
    } else if (top) {
      segs.push_back({At(E3, E1.x + C, E3.y), At(E1, E1.x, E1.y - C), L3});
      segs.push_back({At(E3, E2.x - C, E3.y), At(E2, E2.x, E2.y - C), L3});
      segs.push_back({At(S1, S1.x, E3.y - C), At(S2, S2.x, E3.y - C), L3});
    } else {
      segs.push_back({At(E3, S1.x + C, E3.y), At(S1, S1.x, S1.y + C), L3});
      segs.push_back({At(E3, S2.x - C, E3.y), At(S2, S2.x, S2.y + C), L3});
      segs.push_back({At(S1, S1.x, E3.y + C), At(S2, S2.x, E3.y + C), L3});
    }
  }
  if (hole) {
    // The face of a hole is not replaced, so its highlight must be taken off by hand; the contour
    // lines, and a shaft's face, are deleted in favour of their shortened copies.
    face.line->Highlight(false);
    Apply(doc, segs, {l1.line, l2.line});
  } else {
    Apply(doc, segs, {face.line, l1.line, l2.line});
  }
}

// The start of a corner edit: the value dialog, then the line to edit and the other one,
// which must cross; IP is their corner, both extended. Nothing when declined or refused.
std::optional<double> StartCorner(Lib02Module& lib, FrmValue& dlg, const char* first,
                                  const char* second, ShaftLine& l1, ShaftLine& l2, Point3& IP) {
  const auto value = StartWithValue(lib, dlg);
  if (!value) return std::nullopt;
  auto& doc = *lib.AcadDoc;
  if (!PickLine(doc, first, l1) || !PickLine(doc, second, l2)) return std::nullopt;
  // Directions are compared before intersecting, so parallel lines get a message and end the
  // command quietly.
  if (l1.dir == l2.dir) {
    Feedback("两条直线不能平行，请重新选择！");
    return std::nullopt;
  }
  // Both lines are extended, so they need not actually touch. The result is a flat list of
  // coordinates, x, y, z per point, and fewer than three values means no intersection.
  const auto xyz = l1.line->IntersectWith(*l2.line, kv::cad::geom::Extend::ExtendBoth);
  if (xyz.size() < 3) cad::RaiseHost("两条直线没有交点");
  IP = {xyz[0], xyz[1], xyz[2]};
  l1.line->Highlight(false);
  l2.line->Highlight(false);
  return value;
}

}  // namespace

void Shaft::ShaftChamfer() {
  RunTrapped([] { EndChamfer(FrmShaftChamfer::Instance(), false); });
}

void Shaft::HoleChamfer() {
  RunTrapped([] { EndChamfer(FrmHoleChamfer::Instance(), true); });
}

// The pick points decide which part of the first line survives: the side of the corner on which it
// was picked. The second line only supplies the corner and the direction of the chamfer, and keeps
// its full length.
void Shaft::SingleChamfer() {
  RunTrapped([] {
    auto& lib = Lib02();
    ShaftLine l1, l2;
    Point3 IP;
    const auto value = StartCorner(lib, FrmSingleChamfer::Instance(), "请选择倒角线：",
                                   "请选择非倒角线：", l1, l2, IP);
    if (!value) return;
    const double C = *value;
    auto& doc = *lib.AcadDoc;

    const Point3 &S1 = l1.S, &E1 = l1.E, &P1 = l1.pick, &P2 = l2.pick;
    Point3 A, B, keptFrom, keptTo;
    if (l1.dir == "H") {
      // With the corner at (100,50), C = 2 and picks at (60,50) and (100,80), A is (98,50) and B
      // is (100,52); the line is kept from S1 to A.
      if (P1.x < P2.x) {
        A = At(E1, IP.x - C, E1.y);
        keptFrom = S1;
        keptTo = A;
        B.x = l2.S.x;
      } else {
        A = At(E1, IP.x + C, E1.y);
        keptFrom = A;
        keptTo = E1;
        B.x = l2.E.x;
      }
      B.y = P1.y < P2.y ? IP.y + C : IP.y - C;
    } else {
      // Picked above the second line, the upper part from A to E1 is kept; otherwise the lower
      // part from S1 to A.
      if (P1.y > P2.y) {
        A = At(S1, S1.x, IP.y + C);
        keptFrom = A;
        keptTo = E1;
        B.y = l2.S.y;
      } else {
        A = At(E1, E1.x, IP.y - C);
        keptFrom = S1;
        keptTo = A;
        B.y = l2.E.y;
      }
      B.x = P1.x < P2.x ? IP.x + C : IP.x - C;
    }
    B.z = IP.z;
    Apply(doc, {{A, B, l1.layer}, {keptFrom, keptTo, l1.layer}}, {l1.line});
  });
}

// The centre lies R away from both lines, on the side of the two picks, and T is where the arc
// touches the first line. The second line is left untrimmed.
void Shaft::SingleFillet() {
  RunTrapped([] {
    auto& lib = Lib02();
    ShaftLine l1, l2;
    Point3 IP;
    const auto value = StartCorner(lib, FrmSingleFillet::Instance(), "请选择倒圆直线：",
                                   "请选择非倒圆直线：", l1, l2, IP);
    if (!value) return;
    const double R = *value;
    auto& doc = *lib.AcadDoc;

    constexpr double pi = 3.14159;
    const Point3 &S1 = l1.S, &E1 = l1.E, &P1 = l1.pick, &P2 = l2.pick;
    Point3 centre, T;
    double start = 0, end = 0;
    bool keepsStart;  // the kept part runs S1 to T, else T to E1
    // Arcs run counterclockwise from start to end, so each quadrant needs its own pair of angles.
    // With the corner at (100,50), R = 5, the first pick to the left and the second above, the
    // centre is (95,55) and the arc goes from -90 degrees at (95,50) to 0 at (100,55).
    if (l1.dir == "H") {
      const bool left = P1.x < P2.x, above = P1.y < P2.y;
      const double cx = left ? IP.x - R : IP.x + R;
      centre = {cx, above ? IP.y + R : IP.y - R, IP.z};
      if (left) {
        start = above ? -pi / 2 : 0;
        end = above ? 0 : pi / 2;
      } else {
        start = above ? pi : pi / 2;
        end = above ? -pi / 2 : pi;
      }
      T = At(E1, cx, E1.y);
      keepsStart = left;
    } else {
      const bool up = P1.y > P2.y, right = P1.x < P2.x;
      const double cy = up ? IP.y + R : IP.y - R;
      centre = {right ? IP.x + R : IP.x - R, cy, IP.z};
      if (up) {
        start = right ? pi : -pi / 2;
        end = right ? -pi / 2 : 0;
      } else {
        start = right ? pi / 2 : 0;
        end = right ? pi : pi / 2;
      }
      T = At(E1, S1.x, cy);
      keepsStart = !up;
    }
    auto& space = *doc.ModelSpace();
    AddedEntities run;
    // The arc and the kept part are added before the old line is deleted, all in one run, as Apply
    // does for straight segments.
    run.Keep(space.AddArc(centre, R, start, end))->SetLayer(l1.layer);
    AddLineOn(run, space, keepsStart ? S1 : T, keepsStart ? T : E1, l1.layer);
    run.Replace({l1.line});
  });
}

}  // namespace KvCADLib02
