#include "fasteners/bearings/Bearing.h"

#include <cmath>

#include "fasteners/Lib04.h"
#include "fasteners/bearings/BearingGeometry.h"
#include "fasteners/bearings/FrmBearSeries.h"
#include "fasteners/bearings/SectionFrame.h"

namespace KvCADLib04 {

void Bearing::DefineMembers(kv::com::ClassBuilder<Bearing>& c) {
  c.Method("Bear60000", &Bearing::Bear60000)
      .Method("Bear60000N", &Bearing::Bear60000N)
      .Method("Bear51000", &Bearing::Bear51000)
      .Method("Bear70000", &Bearing::Bear70000)
      .Method("Bear10000", &Bearing::Bear10000)
      .Method("Bear00000", &Bearing::Bear00000)
      .Method("BearGZ", &Bearing::BearGZ)
      .Method("Bear30000", &Bearing::Bear30000)
      .Method("BearSLGZ", &Bearing::BearSLGZ)
      .Method("BearYZGZ", &Bearing::BearYZGZ);
}

std::string BearingName(const std::string& prefix, const std::string& series, const std::string& variant, double d,
                        std::optional<double> b, bool withoutInnerRing) {
  return prefix + series + variant + SizeText(d) + (b ? SizeText(*b) : std::string()) + (withoutInnerRing ? "N" : "");
}

namespace {

// AttachCad, DIMSCALE, the series dialog, then the section procedure with the accepted
// choice. Errors before the drawing end the command quietly (a cancelled insertion pick
// too); the connection the dialog opened is closed however it ends.
template <class Dlg, class Draw>
void SeriesCommand(Draw draw) {
  auto& lib = Lib04();
  kv::libcore::Quietly([&] {
    kv::libcore::CommandData data(lib);
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    auto& dlg = Dlg::Instance();
    if (!lib.ShowForValues(dlg)) return;
    const BearingChoice choice = dlg.Choice();
    dlg.Unload();
    draw(choice);
  });
}

constexpr double kPi = kBearingPi;
constexpr double kHalf = kPi / 2;

kv::vb::Variant Text(const char* s) { return kv::vb::Variant(std::string(s)); }

// The rows of 轴承结构参数 of one type.
kv::libcore::SizeKeys StructureKeys(const char* kind, const std::string& series, double d) {
  return {{"类型", Text(kind)}, {"系列号", kv::vb::Variant(series)}, {"d", kv::vb::Variant(d)}};
}

kv::libcore::SizeKeys SeriesKeys(const std::string& series, double d) {
  return {{"系列号", kv::vb::Variant(series)}, {"d", kv::vb::Variant(d)}};
}

BearingRow Bore(double d) {
  BearingRow row;
  row.d = d;
  return row;
}

// The first point where two construction lines meet, both taken as endless lines.
XY Meet(const kv::cad::Entity& a, const kv::cad::Entity& b) {
  const auto xyz = a.IntersectWith(b, kv::cad::geom::Extend::ExtendBoth);
  if (xyz.size() < 3) kv::vb::Raise(kv::vb::kErrAutomation, "圆锥滚子轴承的构造线不相交");
  return {xyz[0], xyz[1]};
}

std::shared_ptr<kv::cad::Entity> First(const std::vector<std::shared_ptr<kv::cad::Entity>>& copies) {
  if (copies.empty()) kv::vb::Raise(kv::vb::kErrAutomation, "偏移没有得到对象");
  return copies.front();
}

// The deep groove bearings' faces between the rings, upper and lower, and the visible arcs
// of the ball of radius `ball` about (b/2, Rm), mirrored below the axis.
void FacesAndBall(SectionPen& pen, double b, double Rm, double k, double ball) {
  pen.Line(0, Rm - k, 0, Rm + k);
  pen.Line(0, -Rm + k, 0, -Rm - k);
  pen.Line(b, Rm - k, b, Rm + k);
  pen.Line(b, -Rm + k, b, -Rm - k);
  pen.Mirror(pen.Arc({b / 2, Rm}, ball, 150.0 / 180 * kPi, 210.0 / 180 * kPi), {0, 0}, {b, 0});
  pen.Mirror(pen.Arc({b / 2, Rm}, ball, -kPi / 6, kPi / 6), {0, 0}, {b, 0});
}

}  // namespace

void Bearing::Bear60000() {
  SeriesCommand<FrmBear60000>([&](const BearingChoice& c) { DrawBear60000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::Bear60000N() {
  SeriesCommand<FrmBear60000N>([&](const BearingChoice& c) { DrawBear60000N(c.d, c.Series, c.HatchVariant); });
}

void Bearing::Bear51000() {
  SeriesCommand<FrmBear51000>([&](const BearingChoice& c) { DrawBear51000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::Bear70000() {
  SeriesCommand<FrmBear70000>([&](const BearingChoice& c) { DrawBear70000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::Bear10000() {
  SeriesCommand<FrmBear10000>([&](const BearingChoice& c) { DrawBear10000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::Bear00000() {
  SeriesCommand<FrmBear00000>([&](const BearingChoice& c) { DrawBear00000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::BearGZ() {
  SeriesCommand<FrmBearGZ>(
      [&](const BearingChoice& c) { DrawBearGZ(c.d, c.b, c.Series, c.HatchVariant, c.InnerRing, c.bothRings); });
}

void Bearing::Bear30000() {
  SeriesCommand<FrmBear30000>([&](const BearingChoice& c) { DrawBear30000(c.d, c.Series, c.HatchVariant); });
}

void Bearing::BearSLGZ() {
  SeriesCommand<FrmBearSLGZ>([&](const BearingChoice& c) { DrawBearSLGZ(c.d, c.Series, c.HatchVariant); });
}

void Bearing::BearYZGZ() {
  SeriesCommand<FrmBearYZGZ>([&](const BearingChoice& c) { DrawBearYZGZ(c.d, c.Series, c.HatchVariant); });
}

void Bearing::DrawBear60000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("Bear60000", Series, HatchVariant, d), "轴承结构参数", StructureKeys("60000", Series, d),
              {"da", "b", "r"}, Section::DeepGroove, Bore(d), [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = DeepGroove(row);
                const double b = row.b, Rm = g.Rm, k = g.k;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Cross({b / 2, Rm}, b);
                pen.Cross({b / 2, -Rm}, b);
                const auto outer = pen.Hatched(g.outer, 0);
                const auto inner = pen.Mirror(outer, {0, Rm}, {b, Rm}, std::nullopt);
                pen.Mirror(inner, {0, 0}, {b, 0}, kHalf);
                pen.Mirror(outer, {0, 0}, {b, 0}, 0.0);
                FacesAndBall(pen, b, Rm, k, g.H / 4);
              });
}

void Bearing::DrawBear60000N(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("Bear60000N", Series, HatchVariant, d), "轴承60000N", SeriesKeys(Series, d),
              {"da", "b", "r", "d3", "c", "b1", "r0"}, Section::SnapRing, Bore(d),
              [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = SnapRing(row);
                const double b = row.b, Rm = g.Rm, k = g.k;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Cross({b / 2, Rm}, b);
                pen.Cross({b / 2, -Rm}, b);
                pen.Mirror(pen.Hatched(g.outer, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                FacesAndBall(pen, b, Rm, k, g.H / 4);
              });
}

void Bearing::DrawBear51000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(
      lib, BearingName("Bear8000", Series, HatchVariant, d), "轴承结构参数", StructureKeys("51000", Series, d),
      {"da", "b", "r"}, Section::Thrust, Bore(d),
      [&](kv::cad::Block& blk, const BearingRow& row) {
        const auto g = Thrust(row);
        const double b = row.b, mid = -b / 2;
        SectionPen pen(lib, blk, HatchVariant, d);
        pen.Cross({g.Rm, mid}, g.w / 4);
        pen.Cross({-g.Rm, mid}, g.w / 4);
        const auto upper = pen.Hatched(g.washer, 0);
        const auto lower = pen.Mirror(upper, {0, mid}, {d / 2, mid}, std::nullopt);
        pen.Mirror(lower, {0, 0}, {0, b}, kHalf);
        pen.Mirror(upper, {0, 0}, {0, b}, 0.0);
        pen.Circle({g.Rm, mid}, g.w / 8);
        pen.Circle({-g.Rm, mid}, g.w / 8);
      },
      // The axis lies along the block's Y axis: the reference is turned, also when reused.
      kPi / 2);
}

void Bearing::DrawBear70000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("Bear70000", Series, HatchVariant, d), "轴承结构参数", StructureKeys("70000", Series, d),
              {"da", "b", "r"}, Section::AngularContact, Bore(d), [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = Angular(row);
                const double b = row.b, yc = g.yc;
                const double up = yc + g.rho * g.cs, down = yc - g.rho * g.cs, top = d / 2 + (3.0 / 4) * g.h;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Cross({b / 2, yc}, b);
                pen.Cross({b / 2, -yc}, b);
                pen.Mirror(pen.Hatched(g.outer, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Line(0, up, 0, down);
                pen.Line(0, -up, 0, -down);
                pen.Line(b, down, b, top);
                pen.Line(b, -down, b, -top);
                pen.Mirror(pen.Arc({b / 2, yc}, g.rho, 150.0 / 180 * kPi, 210.0 / 180 * kPi), {0, 0}, {b, 0});
                pen.Mirror(pen.Arc({b / 2, yc}, g.rho, -kPi / 6, kPi / 2), {0, 0}, {b, 0});
              });
}

void Bearing::DrawBear10000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("Bear10000", Series, HatchVariant, d), "轴承结构参数", StructureKeys("10000", Series, d),
              {"da", "b", "r"}, Section::SelfAligning, Bore(d), [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = SelfAligning(row);
                const double b = row.b, ball = g.t / 6, face = row.da / 2 - row.r;
                SectionPen pen(lib, blk, HatchVariant, d);
                for (const XY c : {XY{b / 2 - ball, g.Rp}, XY{b / 2 + ball, g.Rp}, XY{b / 2 - ball, -g.Rp},
                                   XY{b / 2 + ball, -g.Rp}}) {
                  pen.Cross(c, g.t / 3);
                  pen.Circle(c, ball);
                }
                // The spherical raceway: an arc of radius R through both ends.
                auto outer = g.outer;
                outer[0].bulge = -std::tan(lib.KvObj.ArcSin(b / (2 * g.R)) / 2);
                pen.Mirror(pen.Hatched(outer, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Line(0, g.h, 0, face);
                pen.Line(b, g.h, b, face);
                pen.Line(0, -g.h, 0, -face);
                pen.Line(b, -g.h, b, -face);
              });
}

void Bearing::DrawBear00000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(
      lib, BearingName("Bear00000", Series, HatchVariant, d), "轴承结构参数", StructureKeys("00000", Series, d),
      {"da", "b", "r"}, Section::DoubleRowAngular, Bore(d), [&](kv::cad::Block& blk, const BearingRow& row) {
        const auto g = DoubleRowAngular(row);
        const double b = row.b, yc = g.yc, rho = g.rho, face = row.da / 2 - row.r;
        SectionPen pen(lib, blk, HatchVariant, d);
        for (const XY c : {XY{b / 2 - rho, yc}, XY{b / 2 + rho, yc}, XY{b / 2 - rho, -yc}, XY{b / 2 + rho, -yc}}) {
          pen.Cross(c, g.h / 3);
          pen.Circle(c, rho);
        }
        const auto outer = pen.Hatched(g.outer, 0);
        const auto inner = pen.Mirror(outer, {0, yc}, {b, yc}, std::nullopt);
        pen.Mirror(inner, {0, 0}, {b, 0}, kHalf);
        pen.Mirror(outer, {0, 0}, {b, 0}, 0.0);
        pen.Line(0, yc - g.k, 0, face);
        pen.Line(b, yc - g.k, b, face);
        pen.Line(0, -yc + g.k, 0, -face);
        pen.Line(b, -yc + g.k, b, -face);
      });
}

void Bearing::DrawBear30000(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("Bear30000", Series, HatchVariant, d), "轴承30000", SeriesKeys(Series, d),
              {"da", "b", "c", "t", "r"}, Section::Tapered, Bore(d), [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = Tapered(row);
                const double da = row.da, b = row.b, c = row.c, t = row.t, r = row.r, h = g.h, yc = g.yc;
                const kv::cad::Point3 C0{g.C0.x, g.C0.y, 0};
                SectionPen pen(lib, blk, HatchVariant, d);
                // The roller's axis and sides, its end faces, the faces and rib tops they meet.
                const auto A = pen.Line(r, yc, t, yc);
                A->Rotate(C0, g.theta);
                const auto S1 = First(A->Offset(h / 4));
                const auto S2 = First(S1->Offset(-h / 2));
                const auto N = pen.Line(t / 2, da / 2, t / 2, d / 2);
                N->Rotate(C0, g.theta);
                const auto F1 = First(N->Offset(g.w));
                const auto F2 = First(N->Offset(-g.w));
                const auto V0 = pen.Line(0, 0, 0, da / 2);
                const auto Vc = pen.Line(c, d / 2, c, da / 2);
                const auto Hq = pen.Line(t - b, d / 2 + h / 4, t, d / 2 + h / 4);
                const auto Hp = pen.Line(t, yc, 0, yc);
                const std::vector<XY> P = {Meet(*S1, *F1), Meet(*S1, *F2), Meet(*S2, *F2), Meet(*S2, *F1),
                                           Meet(*V0, *S1), Meet(*Vc, *S1), Meet(*Hq, *F2), Meet(*Hp, *F1)};
                for (const auto& e : {std::shared_ptr<kv::cad::Entity>(V0), std::shared_ptr<kv::cad::Entity>(Vc),
                                      std::shared_ptr<kv::cad::Entity>(Hq), std::shared_ptr<kv::cad::Entity>(Hp), S1,
                                      S2, std::shared_ptr<kv::cad::Entity>(N), F1, F2})
                  e->Delete();
                const auto p = TaperedProfilesOf(row, P);
                pen.Mirror(pen.Hatched(p.cup, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(p.cone, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Mirror(pen.Outline(p.roller), {0, 0}, {t, 0});
                A->SetLayer("CEN");
                pen.Mirror(A, {0, 0}, {t, 0});
                pen.Line(0, d / 2, 0, da / 2 - r);
                pen.Line(0, -d / 2, 0, -da / 2 + r);
                pen.Mirror(pen.Line(P[7].x, P[7].y, c, da / 2 - r), {0, 0}, {t, 0});
              });
}

void Bearing::DrawBearGZ(double d, double b, const std::string& Series, const std::string& HatchVariant, bool InnerRing,
                         bool bothRings) {
  auto& lib = Lib04();
  BearingRow sizes = Bore(d);
  sizes.b = b;
  const kv::libcore::SizeKeys keys = {{"系列号", kv::vb::Variant(Series)},
                                      {"d", kv::vb::Variant(d)},
                                      {"b", kv::vb::Variant(b)},
                                      {"有无内圈", Text(InnerRing ? "Y" : "N")}};
  DrawSection(lib, BearingName("BearGZ", Series, HatchVariant, d, b, bothRings && !InnerRing), "轴承滚针", keys,
              {"da", "r"}, Section::Needle, sizes, [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = Needle(row);
                const double m = g.m, e = g.e, x1 = b / 4, x2 = 3 * b / 4;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Line(x1, m, x2, m, "CEN");
                pen.Line(x1, -m, x2, -m, "CEN");
                pen.Mirror(pen.Hatched(g.outer, 0), {0, 0}, {b, 0}, 0.0);
                if (InnerRing) pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Line(x1, m - e, x1, m + e);
                pen.Line(x2, m - e, x2, m + e);
                pen.Line(x1, -m + e, x1, -m - e);
                pen.Line(x2, -m + e, x2, -m - e);
                pen.Line(x1, m - e, x2, m - e);
                pen.Line(x1, -m + e, x2, -m + e);
                if (InnerRing) {
                  pen.Line(0, m - e, 0, m);
                  pen.Line(b, m - e, b, m);
                  pen.Line(0, -m + e, 0, -m);
                  pen.Line(b, -m + e, b, -m);
                }
              });
}

void Bearing::DrawBearSLGZ(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("BearSLGZ", Series, HatchVariant, d), "轴承结构参数",
              StructureKeys("双列圆柱滚子", Series, d), {"da", "b", "r"}, Section::DoubleRowCylindrical, Bore(d),
              [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = DoubleRowCylindrical(row);
                const double b = row.b, h = g.h, face = row.da / 2 - row.r;
                const double left = (b - h) / 2, right = (b + h) / 2, rib = d / 2 + 3 * h / 8;
                const double floor = d / 2 + h / 4, race = d / 2 + 3 * h / 4, axis = d / 2 + h / 2;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Mirror(pen.Hatched(g.outer, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Line(0, rib, 0, face);
                pen.Line(b, rib, b, face);
                pen.Line(0, -rib, 0, -face);
                pen.Line(b, -rib, b, -face);
                pen.Line(left, rib, left, race);
                pen.Line(b / 2, floor, b / 2, race);
                pen.Line(right, rib, right, race);
                pen.Line(b / 2, -floor, b / 2, -race);
                pen.Line(left, -rib, left, -race);
                pen.Line(right, -rib, right, -race);
                pen.Line(left - 1.5, axis, right + 1.5, axis, "CEN");
                pen.Line(left - 1.5, -axis, right + 1.5, -axis, "CEN");
              });
}

void Bearing::DrawBearYZGZ(double d, const std::string& Series, const std::string& HatchVariant) {
  auto& lib = Lib04();
  DrawSection(lib, BearingName("BearYZGZ", Series, HatchVariant, d), "轴承结构参数",
              StructureKeys("圆柱滚子", Series, d), {"da", "b", "r"}, Section::Cylindrical, Bore(d),
              [&](kv::cad::Block& blk, const BearingRow& row) {
                const auto g = Cylindrical(row);
                const double b = row.b, h = g.h;
                const double left = b / 2 - h / 4, right = b / 2 + h / 4, rib = d / 2 + h / 2 + h / 8;
                const double race = d / 2 + h / 4, face = race - Tan15() * (b / 2 - h / 4), axis = d / 2 + h / 2;
                SectionPen pen(lib, blk, HatchVariant, d);
                pen.Mirror(pen.Hatched(g.outer, 0), {0, 0}, {b, 0}, 0.0);
                pen.Mirror(pen.Hatched(g.inner, kHalf), {0, 0}, {b, 0}, kHalf);
                pen.Line(0, rib, 0, face);
                pen.Line(b, rib, b, face);
                pen.Line(0, -rib, 0, -face);
                pen.Line(b, -rib, b, -face);
                pen.Line(left, race, left, rib);
                pen.Line(right, race, right, rib);
                pen.Line(left, -race, left, -rib);
                pen.Line(right, -race, right, -rib);
                pen.Line(left - 1.5, axis, right + 1.5, axis, "CEN");
                pen.Line(left - 1.5, -axis, right + 1.5, -axis, "CEN");
              });
}

}  // namespace KvCADLib04
