/*
 * Draws circlips, washers and shoulder rings as named blocks, built when the name is not found and
 * otherwise only inserted. A command runs its dialog and passes the choice to a Draw worker, which
 * reads the size row and refuses it before building when the shape cannot be formed. The workers
 * share the library module, which supplies the document and the geometry helper. For the circlips
 * the points of the right half are computed first and the left half follows by negating x, so a
 * change to the right side carries over to the left.
 */
#include "smallparts/Ring.h"

#include <cmath>

#include "platform/vb/Conversions.h"
#include "smallparts/Lib01.h"
#include "smallparts/PartNames.h"
#include "smallparts/RingForms.h"

namespace KvCADLib01 {

void Ring::DefineMembers(kv::com::ClassBuilder<Ring>& c) {
  c.Method("GB8931", &Ring::GB8931)
      .Method("GB8941", &Ring::GB8941)
      .Method("GB971", &Ring::GB971)
      .Method("GB886", &Ring::GB886)
      .Method("GB93", &Ring::GB93);
}

void Ring::GB8931() {
  RunCommand<FrmGB8931>(Chosen, [&](const SizeChoice& c) { DrawGB8931(c.d); });
}

void Ring::GB8941() {
  RunCommand<FrmGB8941>(Chosen, [&](const SizeChoice& c) { DrawGB8941(c.d); });
}

void Ring::GB971() {
  RunCommand<FrmGB971>(Chosen, [&](const SizeChoice& c) { DrawGB971(c.d); });
}

void Ring::GB93() {
  RunCommand<FrmGB93>(Chosen, [&](const SizeChoice& c) { DrawGB93(c.d); });
}

namespace {
struct ShoulderChoice {
  double d;
  std::string series, type;
};
}  // namespace

void Ring::GB886() {
  // This dialog yields three values, so they are read here instead of through Chosen. When option
  // A is not set the type is "B".
  RunCommand<FrmGB886>(
      [](const FrmGB886& dlg) {
        return ShoulderChoice{kv::vb::CDbl(dlg.CboDia.Text()), SeriesLetter(dlg.CboKind.Text()),
                              dlg.OptA.Value() ? "A" : "B"};
      },
      [&](const ShoulderChoice& c) { DrawGB886(c.d, c.series, c.type); }, true);
}

namespace {

struct XY {
  double x, y;
};

// With a null layer the line goes to the active layer. It is returned so that a caller can go on
// to set its linetype.
std::shared_ptr<kv::cad::Line> Line(kv::cad::Block& blk, XY a, XY b, const char* layer = nullptr) {
  return AddPartLine(blk, a.x, a.y, b.x, b.y, layer);
}

std::shared_ptr<kv::cad::Arc> Arc(kv::cad::Block& blk, XY centre, double radius, double start,
                                  double end) {
  return blk.AddArc({centre.x, centre.y, 0}, radius, start, end);
}

}  // namespace

// The gap opens downwards, so angles are measured from the negative y axis. O is the centre of the
// outer edge and C, lower by c, that of the inner edge, which makes the ring thicker at the top
// than towards the gap.
void Ring::DrawGB8931(double d0) {
  auto& lib = Lib01();
  PartFrame part(lib, GB8931Name(d0));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB8931", {{"d0", d0}}, {"Da", "c", "d", "Alfa", "R", "d1", "r1"});
    if (!row) return;
    const double Da = row->at("Da"), c = row->at("c"), d = row->at("d"), R = row->at("R"),
                 d1 = row->at("d1"), r1 = row->at("r1");
    const auto& kv = lib.KvObj;
    const double a = row->at("Alfa") * kPi / 180;
    XY P{}, P2{}, E{}, Q{}, PL{}, P2L{}, EL{}, QL{};
    const XY O{0, 0}, C{0, -c};
    double arcs[6] = {};  // right lug, inner edge, left lug: start, end
    const bool drawable = Drawable(*row, [&] {
      // P and P2 are the ends of the radial gap edge, half of Alfa away from the axis.
      P = {R * std::sin(a / 2), -R * std::cos(a / 2)};
      P2 = {(Da / 2) * std::sin(a / 2), -(Da / 2) * std::cos(a / 2)};
      const double rho = std::hypot(P.x, P.y);
      // Law of cosines in the triangle O, P, E: the lug centre E lies R from O and r1 from P. With
      // R = 10 and r1 = 2 the cosine is 196 / 200 = 0.98, which puts E about 11.5° beyond P. A
      // value outside the open range -1 to 1 gives no such triangle, and the size is refused.
      const double cosBeta = (R * R + rho * rho - r1 * r1) / (2 * R * rho);
      if (!(cosBeta > -1 && cosBeta < 1)) return false;
      const double beta = kv.ArcCos(cosBeta);
      E = {R * std::sin(a / 2 + beta), -R * std::cos(a / 2 + beta)};
      const double t = std::hypot(E.x - C.x, E.y - C.y);
      // The same law in the triangle C, E, Q finds where the lug circle cuts the inner edge;
      // adding the angle picks the crossing farther from the gap. Equal heights of C and E are
      // refused because the next step divides by their difference.
      const double cosGamma = ((d / 2) * (d / 2) + t * t - r1 * r1) / (d * t);
      if (!(cosGamma > -1 && cosGamma < 1) || C.y == E.y) return false;
      const double theta = std::atan((E.x - C.x) / (C.y - E.y)) + kv.ArcCos(cosGamma);
      Q = {C.x + (d / 2) * std::sin(theta), C.y - (d / 2) * std::cos(theta)};
      PL = {-P.x, P.y};
      P2L = {-P2.x, P2.y};
      EL = {-E.x, E.y};
      QL = {-Q.x, Q.y};
      // Start and end follow the counter-clockwise sense, with kPi added for a point left of its
      // arc's centre. The right lug therefore runs from Q to P, but the left one from PL to QL.
      arcs[0] = kv.GetArcAng(Q.x, Q.y, E.x, E.y);
      arcs[1] = kv.GetArcAng(P.x, P.y, E.x, E.y) + kPi;
      arcs[2] = kv.GetArcAng(Q.x, Q.y, C.x, C.y);
      arcs[3] = kv.GetArcAng(QL.x, QL.y, C.x, C.y) + kPi;
      arcs[4] = kv.GetArcAng(PL.x, PL.y, EL.x, EL.y);
      arcs[5] = kv.GetArcAng(QL.x, QL.y, EL.x, EL.y) + kPi;
      return r1 < 2 * R;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      MakeActive(*lib.AcadDoc, "OBJ");
      // A hole's centre lines, reaching r1 + 1 beyond its centre.
      auto holeCross = [&](XY m, double w) {
        const double u = r1 + 1;
        Line(blk, {m.x - u * std::cos(w), m.y - u * std::sin(w)}, {m.x + u * std::cos(w), m.y + u * std::sin(w)},
             "CEN")
            ->SetLinetype("ByLayer");
        Line(blk, {m.x - u * std::sin(w), m.y + u * std::cos(w)}, {m.x + u * std::sin(w), m.y - u * std::cos(w)},
             "CEN")
            ->SetLinetype("ByLayer");
      };
      // With Alfa = 40° the outer edge runs from -70° to 250°, leaving the 40° gap centred at the
      // bottom.
      Arc(blk, O, Da / 2, a / 2 - kPi / 2, kPi / 2 - a / 2 + kPi);
      Line(blk, P, P2);
      Arc(blk, E, r1, arcs[0], arcs[1]);
      blk.AddCircle({E.x, E.y, 0}, d1 / 2);
      // The angle is about 30° here and about 60° for the left hole. Mirrored, the right cross has
      // its lines at 150° and 60°, which is just the left cross, so the two angles have to change
      // together.
      holeCross(E, 94.2477 / 180);
      Arc(blk, C, d / 2, arcs[2], arcs[3]);
      Line(blk, PL, P2L);
      Arc(blk, EL, r1, arcs[4], arcs[5]);
      blk.AddCircle({EL.x, EL.y, 0}, d1 / 2);
      holeCross(EL, 188.4954 / 180);
      kv.DrawCenLineC(lib.BasePt, Da, lib.PartBlk, lib.AcadDoc);
    });
  }
  part.Insert();
}

// Here the inner edge is centred on O and the outer edge on Co, higher by c. The gap and the lugs
// are given by widths, not angles: each point takes half a width as its x and finds its y from the
// radius it lies on.
void Ring::DrawGB8941(double d0) {
  auto& lib = Lib01();
  PartFrame part(lib, GB8941Name(d0));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row =
        part.Select("GB8941", {{"d0", d0}}, {"df", "D", "c", "L", "R", "B1", "B2", "r1", "d1"});
    if (!row) return;
    const double df = row->at("df"), D = row->at("D"), c = row->at("c"), L = row->at("L"),
                 R = row->at("R"), B1 = row->at("B1"), B2 = row->at("B2"), r1 = row->at("r1"),
                 d1 = row->at("d1");
    const auto& kv = lib.KvObj;
    const XY O{0, 0}, Co{0, c};
    XY A{}, B{}, H{}, G{}, K{}, AL{}, BL{}, HL{}, GL{}, KL{};
    double arcs[8] = {};  // inner edge, right lug end, outer edge, left lug end: start, end
    const bool drawable = Drawable(*row, [&] {
      // These comparisons keep the five ratios passed to ArcSin below 1. With df = 20 and B1 = 12
      // the ratio is 0.6 and A becomes (6, -8).
      if (!(B1 < df && B1 < 2 * R && B2 < 2 * r1 && L < 2 * R && L < D)) return false;
      A = {B1 / 2, -(df / 2) * std::cos(kv.ArcSin(B1 / df))};
      B = {B1 / 2, -R * std::cos(kv.ArcSin(B1 / (2 * R)))};
      const double phi3 = kv.ArcSin(B2 / (2 * r1));
      H = {r1 * std::sin(phi3), -r1 * std::cos(phi3)};
      G = {L / 2, -R * std::cos(kv.ArcSin(L / (2 * R)))};
      K = {L / 2, c - (D / 2) * std::cos(kv.ArcSin(L / D))};
      AL = {-A.x, A.y};
      BL = {-B.x, B.y};
      HL = {-H.x, H.y};
      GL = {-G.x, G.y};
      KL = {-K.x, K.y};
      arcs[0] = kv.GetArcAng(A.x, A.y, O.x, O.y);
      arcs[1] = kv.GetArcAng(AL.x, AL.y, O.x, O.y) + kPi;
      // The lug ends are arcs about O. The right one goes from B out to G, the left one from GL
      // back to BL, both counter-clockwise.
      arcs[2] = kv.GetArcAng(B.x, B.y, O.x, O.y);
      arcs[3] = kv.GetArcAng(G.x, G.y, O.x, O.y);
      arcs[4] = kv.GetArcAng(K.x, K.y, Co.x, Co.y);
      arcs[5] = kv.GetArcAng(KL.x, KL.y, Co.x, Co.y) + kPi;
      arcs[6] = kv.GetArcAng(GL.x, GL.y, O.x, O.y) + kPi;
      arcs[7] = kv.GetArcAng(BL.x, BL.y, O.x, O.y) + kPi;
      return true;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      MakeActive(*lib.AcadDoc, "OBJ");
      Arc(blk, O, df / 2, arcs[0], arcs[1]);
      Line(blk, A, B);
      Line(blk, AL, BL);
      blk.AddCircle({H.x, H.y, 0}, d1 / 2);
      kv.DrawCenLineC(Point3{H.x, H.y, 0}, d1, lib.PartBlk, lib.AcadDoc);
      Arc(blk, O, R, arcs[2], arcs[3]);
      Line(blk, K, G);
      Arc(blk, Co, D / 2, arcs[4], arcs[5]);
      // The outer edge peaks c + D / 2 above O, and the centre lines take a full diameter: c = 2
      // and D = 22 give 13 and so 26.
      kv.DrawCenLineC(lib.BasePt, 2 * c + D, lib.PartBlk, lib.AcadDoc);
      blk.AddCircle({HL.x, HL.y, 0}, d1 / 2);
      kv.DrawCenLineC(Point3{HL.x, HL.y, 0}, d1, lib.PartBlk, lib.AcadDoc);
      Arc(blk, O, R, arcs[6], arcs[7]);
      Line(blk, KL, GL);
    });
  }
  part.Insert();
}

void Ring::DrawGB971(double d) {
  auto& lib = Lib01();
  PartFrame part(lib, GB971Name(d));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB971", {{"d", d}}, {"d1", "d2", "h"});
    if (!row) return;
    const double d1 = row->at("d1"), d2 = row->at("d2"), h = row->at("h");
    // Without this the side sections would have no width; d1 = 13 and d2 = 24 make them reach from
    // 6.5 to 12 on either side.
    if (!Drawable(*row, [&] { return d1 < d2; })) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      AddPartLine(blk, 0, -1.5, 0, h + 1.5, "CEN");
      MakeActive(*lib.AcadDoc, "OBJ");
      AddPartPolyline(blk, {-d1 / 2, 0, -d1 / 2, h, d1 / 2, h, d1 / 2, 0, -d1 / 2, 0}, nullptr);
      AddPartPolyline(blk, {-d2 / 2, 0, -d2 / 2, h, -d1 / 2, h, -d1 / 2, 0, -d2 / 2, 0}, nullptr);
      AddPartPolyline(blk, {d2 / 2, 0, d2 / 2, h, d1 / 2, h, d1 / 2, 0, d2 / 2, 0}, nullptr);
    });
  }
  part.Insert();
}

void Ring::DrawGB93(double d) {
  auto& lib = Lib01();
  PartFrame part(lib, GB93Name(d));
  if (!part.Found()) {
    const auto row = part.Select("GB93", {{"d", d}}, {"da", "s", "m"});
    if (!row) return;
    const double da = row->at("da"), s = row->at("s"), m = row->at("m");
    // Keeps the foot of the second slanted line, at x = m, inside the outline, whose right edge is
    // at da / 2.
    if (!Drawable(*row, [&] { return m < da / 2; })) return part.Refuse();
    const double w = 70.0 / 180 * kPi;
    CreatePartLayers(lib, {"OBJ", "CEN"});
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, 0, -1.5, 0, s + 1.5, "CEN");
      AddPartPolyline(blk, {-da / 2, 0, da / 2, 0, da / 2, s, -da / 2, s, -da / 2, 0}, "OBJ");
      // Both upper ends shift left by the same amount, so the two lines stay parallel at the
      // horizontal distance m.
      AddPartLine(blk, 0, 0, -s * std::cos(w), s, "OBJ");
      AddPartLine(blk, m, 0, m - s * std::cos(w), s, "OBJ");
    });
  }
  part.Insert();
}

void Ring::DrawGB886(double d, const std::string& series, const std::string& type) {
  auto& lib = Lib01();
  // Done ahead of the lookup, so the layers are there even when the block is found and only
  // inserted.
  CreatePartLayers(lib, {"OBJ", "CEN", "OTH", "HID"});
  PartFrame part(lib, GB886Name(d, series, type));
  if (!part.Found()) {
    const auto row =
        part.Select("GB886", {{"kind", series}, {"d", d}}, {"d0", "h"}, kBearingRefusal);
    if (!row) return;
    const double d0 = row->at("d0"), h = row->at("h");
    if (!Drawable(*row, [&] { return d < d0; })) return part.Refuse(kBearingRefusal);
    const double overshoot = 1.5 * lib.DimScale;
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -overshoot, 0, h + overshoot, 0, "CEN");
      auto upper = AddPartPolyline(blk, {0, d / 2, 0, d0 / 2, h, d0 / 2, h, d / 2, 0, d / 2}, "OBJ");
      auto hatch = blk.AddHatch(kv::cad::acHatchPatternTypePreDefined, "ANSI31", true);
      // The hatch needs its boundary before Evaluate can compute the lines. ANSI31 lines slope at
      // 45°, so the quarter turn for type "B" makes them slope the other way.
      hatch->AppendOuterLoop({upper});
      hatch->SetPatternAngle(type == "A" ? 0 : kPi / 2);
      hatch->SetPatternScale(lib.DimScale * 0.5);
      hatch->SetLayer("OTH");
      hatch->Evaluate();
      const Point3 axisStart{0, 0, 0}, axisEnd{h, 0, 0};
      // Mirror keeps the original and adds a copy below the axis. The hatch copy is cast back to
      // its own type to reach the pattern methods, and is evaluated again after its angle changes.
      upper->Mirror(axisStart, axisEnd);
      auto lower = std::dynamic_pointer_cast<kv::cad::Hatch>(hatch->Mirror(axisStart, axisEnd));
      lower->SetPatternAngle(lower->PatternAngle() + kPi);
      lower->Evaluate();
      // The end faces run across the bore and join the upper and lower sections.
      AddPartLine(blk, 0, d / 2, 0, -d / 2, "OBJ");
      AddPartLine(blk, h, d / 2, h, -d / 2, "OBJ");
    });
  }
  part.Insert();
}

}  // namespace KvCADLib01
