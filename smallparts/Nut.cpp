#include "smallparts/Nut.h"

#include <cmath>

#include "platform/db/Dialect.h"
#include "smallparts/Lib01.h"
#include "smallparts/PartNames.h"
#include "smallparts/NutForms.h"

namespace KvCADLib01 {

void Nut::DefineMembers(kv::com::ClassBuilder<Nut>& c) {
  c.Method("GB617072", &Nut::GB617072).Method("GB812", &Nut::GB812).Method("GB810", &Nut::GB810);
}

void Nut::GB617072() {
  RunCommand<FrmGB617072>([](const FrmGB617072& dlg) { return dlg.Choice(); },
                          [&](const NutChoice& n) { DrawGB617072(n.d, n.view, n.type); });
}

void Nut::GB812() {
  RunCommand<FrmGB812>([](const FrmRoundNut& dlg) { return dlg.Choice(); },
                       [&](const NutChoice& n) { DrawGB812(n.d, n.angle, n.view); });
}

void Nut::GB810() {
  RunCommand<FrmGB810>([](const FrmRoundNut& dlg) { return dlg.Choice(); },
                       [&](const NutChoice& n) { DrawGB810(n.d, n.angle, n.view); });
}

void Nut::DrawGB617072(double d, const std::string& view, const std::string& type) {
  auto& lib = Lib01();
  const bool thin = type == "B";
  PartFrame part(lib, HexNutName(d, view, type));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB6170_6172", {{"kind", std::string(thin ? "GB6172" : "GB6170")}, {"d", d}},
                                 {"m", "s", "dj"});
    if (!row) return;
    const double m = row->at("m"), s = row->at("s"), dj = row->at("dj");
    const auto& kv = lib.KvObj;
    double e = 0, s1 = 0, s2 = 0;
    const bool drawable = Drawable(*row, [&] {
      const double k = std::sqrt(2 - 2 * std::cos(kv.DtoR(120)));
      e = 2 * (s / k * std::sin(kv.DtoR(30)) + s / k / 2);
      s1 = e / 2 - s / (2 * std::tan(kPi / 3));
      s2 = (e - s) / 2 * std::tan(kv.DtoR(30));
      return dj < d && d < s;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      if (view == "Z") {
        const double h = e / 2 - (e / 2 - s1) / 2;
        MakeActive(*lib.AcadDoc, "CEN");
        AddPartLine(blk, -m - 1.5, 0, 1.5, 0, nullptr);
        MakeActive(*lib.AcadDoc, "OBJ");
        AddPartLine(blk, 0, h, 0, -h, nullptr);
        AddPartLine(blk, -m, h, -m, -h, nullptr);
        for (const int16_t orient : {1, -1})
          kv.DrawHeadZ(Point3{-m / 2, 0, 0}, s1, s2, e, m / 2, orient, lib.PartBlk, "OBJ", lib.AcadDoc);
      } else {
        kv.DrawHeadC(lib.BasePt, s, lib.PartBlk, lib.AcadDoc);
        MakeActive(*lib.AcadDoc, "OBJ");
        blk.AddCircle(lib.BasePt, dj / 2);
        MakeActive(*lib.AcadDoc, "OTH");
        blk.AddArc(lib.BasePt, d / 2, -kPi / 2, kPi);
        kv.DrawCenLineC(lib.BasePt, e, lib.PartBlk, lib.AcadDoc);
      }
    });
  }
  part.Insert();
}

void Nut::DrawGB812(double d, double angle, const std::string& view) {
  DrawRoundNut("GB812", d, angle, view);
}

void Nut::DrawGB810(double d, double angle, const std::string& view) {
  DrawRoundNut("GB810", d, angle, view);
}

namespace {

// A closed outline of x, y pairs on the active layer, its y negated when `lower`.
std::shared_ptr<kv::cad::Polyline2d> Outline(kv::cad::Block& blk, std::vector<double> xy, bool lower) {
  std::vector<double> xyz;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    xyz.push_back(xy[i]);
    xyz.push_back(lower ? -xy[i + 1] : xy[i + 1]);
    xyz.push_back(0);
  }
  return blk.AddPolyline(xyz);
}

}  // namespace

void Nut::DrawRoundNut(const char* kind, double d, double angle, const std::string& view) {
  auto& lib = Lib01();
  const bool small = std::string(kind) == "GB810";
  const bool front = view == "Z";
  PartFrame part(lib, RoundNutName(kind, d, angle, view));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    if (!lib.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    // The row whose size text is this nominal diameter, the "×" and its pitch.
    const std::string nominal = lib.Cn->SqlDialect().Like("\"d\"", "? || '×%'");
    const kv::db::Params pattern{kv::vb::Variant(kv::db::Dialect::LikeEscape(SizeText(d)))};
    const kv::libcore::SizeKeys keys{{"kind", std::string(kind)}};
    const auto row = small ? part.Select("GB810_812", keys, {"dk", "m", "n", "t", "c", "dj"}, kRefusal, nominal, pattern)
                           : part.Select("GB810_812", keys, {"dk", "d1", "m", "n", "t", "c", "dj"}, kRefusal,
                                         nominal, pattern);
    if (!row) return;
    const double dk = row->at("dk"), m = row->at("m"), n = row->at("n"), t = row->at("t"),
                 c = row->at("c"), dj = row->at("dj");
    const double d1 = small ? dk - 2 * c : row->at("d1");  // GB810: the chamfer diameter dc
    const auto& kv = lib.KvObj;
    double outer = 0, inner = 0, tan30 = 0;
    const bool drawable = Drawable(*row, [&] {
      if (!(n < dk && dj < d && d < dk - 2 * t)) return false;
      if (small ? !(n < d1) : !(d < d1 && d1 < dk && (dk - d1) / 2 > t)) return false;
      outer = kv.ArcSin(n / dk);
      if (small) inner = kv.ArcSin(n / d1);
      tan30 = std::tan(kv.DtoR(30));
      return true;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      auto& doc = *lib.AcadDoc;
      if (front) {
        const double q = (dk / 2) * std::cos(outer), r = dk / 2 - t;
        MakeActive(doc, "CEN");
        AddPartLine(blk, -dk / 2 - 1.5, 0, dk / 2 + 1.5, 0, nullptr);
        AddPartLine(blk, 0, -dk / 2 - 1.5, 0, dk / 2 + 1.5, nullptr);
        MakeActive(doc, "OBJ");
        if (!small) blk.AddCircle(lib.BasePt, d1 / 2);
        blk.AddCircle(lib.BasePt, dj / 2);
        // The circle of diameter `dia` between the four slots, a slot taking 2·gap of it.
        auto quarters = [&](double dia, double gap) {
          const double ends[][2] = {{gap, kPi / 2 - gap},
                                    {kPi / 2 + gap, kPi - gap},
                                    {gap + kPi, 9.42477 / 2 - gap},
                                    {9.42477 / 2 + gap, 6.28318 - gap}};
          for (const auto& e : ends) blk.AddArc(lib.BasePt, dia / 2, e[0], e[1]);
        };
        quarters(dk, outer);
        if (small) quarters(d1, inner);
        AddPartPolyline(blk, {q, n / 2, r, n / 2, r, -n / 2, q, -n / 2}, nullptr);
        AddPartPolyline(blk, {n / 2, q, n / 2, r, -n / 2, r, -n / 2, q}, nullptr);
        AddPartPolyline(blk, {-q, n / 2, -r, n / 2, -r, -n / 2, -q, -n / 2}, nullptr);
        AddPartPolyline(blk, {n / 2, -q, n / 2, -r, -n / 2, -r, -n / 2, -q}, nullptr);
        MakeActive(doc, "OTH");
        blk.AddArc(lib.BasePt, d / 2, -kv.DtoR(80), kv.DtoR(170));
      } else {
        auto hatch = blk.AddHatch(kv::cad::acHatchPatternTypePreDefined, "ANSI31", true);
        MakeActive(doc, "OBJ");
        const double u = (dk - d1) / 2;
        std::vector<double> band, body;
        if (small) {
          band = {0, d1 / 2, c, dk / 2, m - c, dk / 2, m, d1 / 2, 0, d1 / 2};
          body = {0, d / 2, 0, d1 / 2, m, d1 / 2, m, d / 2, 0, d / 2};
        } else {
          const double slot = dk / 2 - t, x = m - (u - t) * tan30;
          band = {0, slot, 0, dk / 2 - c, c, dk / 2, m - u * tan30, dk / 2, x, slot, 0, slot};
          body = {0, d / 2, 0, slot, x, slot, m, d1 / 2, m, d / 2, 0, d / 2};
        }
        for (const bool lower : {false, true}) {
          Outline(blk, band, lower);
          hatch->AppendOuterLoop({Outline(blk, body, lower)});
          hatch->SetPatternAngle(kv.DtoR(angle));
          hatch->SetLayer("OTH");
          hatch->Evaluate();
        }
      }
    });
  }
  part.Insert();
}

}  // namespace KvCADLib01
