// Hexagon head bolts (GB5782, GB5783) and the hexagon socket head cap screw (GB70).
#include <cmath>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"

namespace KvCADLib04 {

namespace {
constexpr double kPi = 3.14159;
}

double GB5782ThreadLength(double d, double L, double b) {
  struct LongThread { double d, upTo125, above125; };
  static constexpr LongThread kRules[] = {{16, 38, 44}, {20, 46, 52}, {24, 54, 60}, {30, 66, 72}};
  for (const auto& rule : kRules)
    if (d == rule.d) return L <= 125 ? rule.upTo125 : rule.above125;
  return b;
}

void Bolt::DrawGB5782(double d, double L, const std::string& ViewCode) {
  DrawHexBolt("GB5782", d, L, ViewCode);
}

void Bolt::DrawGB5783(double d, double L, const std::string& ViewCode) {
  DrawHexBolt("GB5783", d, L, ViewCode);
}

void Bolt::DrawHexBolt(const char* word, double d, double L, const std::string& ViewCode) {
  auto& lib = Lib04();
  const bool front = ViewCode == "Z";
  PartFrame part(lib, front ? PartBlockId(word, d, L, "Z") : PartBlockId(word, d, std::nullopt, "C"));
  if (!part.Found()) {
    const bool fullThread = std::string(word) == "GB5783";
    const auto row = part.LookUp("GB5782_5783", word, d, {"b", "k", "s"});
    if (!row) return;
    const double k = row->at("k"), s = row->at("s"), dj = row->at("dj");
    const double threadLen = fullThread ? L : GB5782ThreadLength(d, L, row->at("b"));

    const auto& kv = lib.KvObj;
    const double c120 = std::sqrt((1 - std::cos(kv.DtoR(120))) + (1 - std::cos(kv.DtoR(120))));
    const double e = 2 * (s / c120 * std::sin(kv.DtoR(30)) + s / c120 / 2);
    const double s1 = e / 2 - s / (2 * std::tan(kPi / 3));
    const double s2 = ((e - s) / 2) / std::tan(kv.DtoR(60));

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      if (front) {
        AddPartLine(blk, -k - 1.5, 0, L + 1.5, 0, "CEN");
        DrawThreadedShank(lib.BasePt, d, L, threadLen, dj, blk);
        kv.DrawHeadZ(lib.BasePt, s1, s2, e, k, -1, lib.PartBlk, "OBJ", lib.AcadDoc);
        AddPartLine(blk, 0, e / 2, 0, -e / 2, "OBJ");
        const double top = e / 2 - (e / 2 - s1) / 2;
        AddPartLine(blk, -k, top, -k, -top, "OBJ");
      } else {
        kv.DrawHeadC(lib.BasePt, s, lib.PartBlk, lib.AcadDoc);
        kv.DrawCenLineC(lib.BasePt, e, lib.PartBlk, lib.AcadDoc);
      }
    });
  }
  part.Insert();
}

void Bolt::DrawGB70(double d, double L, const std::string& ViewCode) {
  auto& lib = Lib04();
  const bool front = ViewCode == "Z";
  PartFrame part(lib, front ? PartBlockId("GB70", d, L, "Z") : PartBlockId("GB70", d, std::nullopt, "C"));
  if (!part.Found()) {
    const auto row = part.LookUp("GB70", "", d, {"b", "dk", "k", "s", "t"});
    if (!row) return;
    const double b = row->at("b"), dk = row->at("dk"), k = row->at("k"), s = row->at("s"),
                 t = row->at("t"), dj = row->at("dj");

    const auto& kv = lib.KvObj;
    const double R = s / std::sqrt((1 - std::cos(kv.DtoR(120))) + (1 - std::cos(kv.DtoR(120))));
    const double e = 2 * (R * std::sin(kv.DtoR(30)) + R / 2);
    const double s1 = e / 2 - s / (2 * std::tan(kPi / 3));
    const double s2 = ((e - s) / 2) * std::tan(kv.DtoR(30));
    const double h = (e / 2) / std::tan(188.4954 / 180);

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      if (front) {
        AddPartLine(blk, -k - 1.5, 0, L + 1.5, 0, "CEN");
        DrawThreadedShank(lib.BasePt, d, L, b, dj, blk);
        AddPartPolyline(blk, {0, dk / 2, -k, dk / 2, -k, -dk / 2, 0, -dk / 2, 0, dk / 2}, "OBJ");
        kv.DrawHeadZ({-k, 0, 0}, s1, s2, e, t, 1, lib.PartBlk, "HID", lib.AcadDoc);
        const double x = -k + t - s2;
        AddPartLine(blk, x, -e / 2, x + h, 0, "HID");
        AddPartLine(blk, x, e / 2, x + h, 0, "HID");
      } else {
        kv.DrawHeadC(lib.BasePt, s, lib.PartBlk, lib.AcadDoc);
        blk.AddCircle(lib.BasePt, dk / 2)->SetLayer("OBJ");
        kv.DrawCenLineC(lib.BasePt, dk, lib.PartBlk, lib.AcadDoc);
      }
    });
  }
  part.Insert();
}

}  // namespace KvCADLib04
