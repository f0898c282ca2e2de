// Slotted set screws (GB71, GB75) and hexagon socket set screws (GB78, GB79, GB80).
#include <cmath>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"

namespace KvCADLib04 {

namespace {

constexpr double kPi = 3.14159;

// The socket seen from the side: flats, corner curves and the 120° cone at its bottom.
struct Socket {
  double e, s1, s2, h, t;
};

Socket SocketOf(const kv::libcore::KvCADObj& kv, double w, double t) {
  Socket k{};
  const double R = w / std::sqrt((1 - std::cos(kv.DtoR(120))) + (1 - std::cos(kv.DtoR(120))));
  k.e = 2 * (R * std::sin(kv.DtoR(30)) + R / 2);
  k.s1 = k.e / 2 - w / (2 * std::tan(kPi / 3));
  k.s2 = ((k.e - w) / 2) * std::tan(kv.DtoR(30));
  k.h = (k.e / 2) / std::tan(188.4954 / 180);
  k.t = t;
  return k;
}

void DrawSocketSide(Lib04Module& lib, kv::cad::Block& blk, const Socket& k) {
  lib.KvObj.DrawHeadZ({0, 0, 0}, k.s1, k.s2, k.e, k.t, 1, lib.PartBlk, "HID", lib.AcadDoc);
  AddPartLine(blk, k.t - k.s2, -k.e / 2, k.t - k.s2 + k.h, 0, "HID");
  AddPartLine(blk, k.t - k.s2, k.e / 2, k.t - k.s2 + k.h, 0, "HID");
}

// Looking onto the socket end: the hexagon with its circle, the outer diameter, three
// quarters of the thread root, and the centre lines.
void DrawSocketEnd(Lib04Module& lib, kv::cad::Block& blk, double w, double d, double dj) {
  lib.KvObj.DrawHeadC(lib.BasePt, w, lib.PartBlk, lib.AcadDoc);
  blk.AddCircle(lib.BasePt, d / 2)->SetLayer("OBJ");
  blk.AddArc(lib.BasePt, dj / 2, -kPi / 2, kPi)->SetLayer("OTH");
  lib.KvObj.DrawCenLineC(lib.BasePt, d, lib.PartBlk, lib.AcadDoc);
}

}  // namespace

void Bolt::DrawGB71(double d, double L) {
  auto& lib = Lib04();
  PartFrame part(lib, PartBlockId("GB71", d, L, ""));
  if (!part.Found()) {
    const auto row = part.LookUp("GB71_78_80", "GB71", d, {"dt", "n", "t"});
    if (!row) return;
    const double dt = row->at("dt"), n = row->at("n"), t = row->at("t"), dj = row->at("dj");
    const double c = (d - dj) / 2;
    const double xc = L - (d - dt) / 2;
    const double xe = xc + c;

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -1.5, 0, L + 1.5, 0, "CEN");
      AddPartPolyline(blk, {0, -dj / 2, 0, -n / 2, t, -n / 2, t, n / 2, 0, n / 2, 0, dj / 2,
                            c, d / 2, xc, d / 2, L, dt / 2, L, -dt / 2, xc, -d / 2, c, -d / 2,
                            0, -dj / 2},
                      "OBJ");
      AddPartLine(blk, xc, d / 2, xc, -d / 2, "OBJ");
      AddPartLine(blk, c, d / 2, c, n / 2, "OBJ");
      AddPartLine(blk, c, -d / 2, c, -n / 2, "OBJ");
      AddPartLine(blk, 0, dj / 2, xe, dj / 2, "OTH");
      AddPartLine(blk, 0, -dj / 2, xe, -dj / 2, "OTH");
      AddPartLine(blk, xe, dj / 2, xe, -dj / 2, "OTH");
    });
  }
  part.Insert();
}

void Bolt::DrawGB75(double d, double L) {
  auto& lib = Lib04();
  PartFrame part(lib, PartBlockId("GB75", d, L, ""));
  if (!part.Found()) {
    const auto row = part.LookUp("GB75_79", "GB75", d, {"dp", "s", "t", "z"});
    if (!row) return;
    const double dp = row->at("dp"), s = row->at("s"), t = row->at("t"), z = row->at("z"),
                 dj = row->at("dj");
    const double c = (d - dj) / 2;

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -1.5, 0, L + 1.5, 0, "CEN");
      AddPartPolyline(blk, {0, -dj / 2, 0, -s / 2, t, -s / 2, t, s / 2, 0, s / 2, 0, dj / 2,
                            c, d / 2, L - z, d / 2, L - z, -d / 2, c, -d / 2, 0, -dj / 2},
                      "OBJ");
      AddPartPolyline(blk, {L - z, dp / 2, L, dp / 2, L, -dp / 2, L - z, -dp / 2, L - z, dp / 2},
                      "OBJ");
      AddPartLine(blk, c, d / 2, c, s / 2, "OBJ");
      AddPartLine(blk, c, -d / 2, c, -s / 2, "OBJ");
      AddPartLine(blk, 0, dj / 2, L - z, dj / 2, "OTH");
      AddPartLine(blk, 0, -dj / 2, L - z, -dj / 2, "OTH");
    });
  }
  part.Insert();
}

void Bolt::DrawGB78(double d, double L, const std::string& ViewCode) {
  DrawSocketSetScrew("GB78", d, L, ViewCode);
}

void Bolt::DrawGB79(double d, double L, const std::string& ViewCode) {
  DrawSocketSetScrew("GB79", d, L, ViewCode);
}

void Bolt::DrawGB80(double d, double L, const std::string& ViewCode) {
  DrawSocketSetScrew("GB80", d, L, ViewCode);
}

void Bolt::DrawSocketSetScrew(const char* word, double d, double L, const std::string& ViewCode) {
  auto& lib = Lib04();
  const std::string standard = word;
  const bool front = ViewCode == "Z";
  PartFrame part(lib, front ? PartBlockId(standard, d, L, "Z")
                            : PartBlockId(standard, d, std::nullopt, "C"));
  if (!part.Found()) {
    const bool dog = standard == "GB79";
    const auto row = dog ? part.LookUp("GB75_79", standard, d, {"dp", "s", "t", "z", "djz"})
                         : part.LookUp("GB71_78_80", standard, d, {"dt", "n", "t"});
    if (!row) return;
    const double w = dog ? row->at("s") : row->at("n");
    const double t = row->at("t"), dj = row->at("dj");
    const double c = (d - dj) / 2;
    const Socket socket = SocketOf(lib.KvObj, w, t);

    if (front && standard == "GB80") {
      // The thread roots end where the minor diameter meets the point chamfer, which needs
      // the cup narrower than the minor diameter.
      const double dt = row->at("dt");
      if (!(dt < dj)) {
        part.Refuse();
        return;
      }
    }

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      if (!front) {
        DrawSocketEnd(lib, blk, w, d, dj);
        return;
      }
      AddPartLine(blk, -1.5, 0, L + 1.5, 0, "CEN");
      if (standard == "GB78") {
        const double dt = row->at("dt");
        const double xc = L - (d - dt) / 2;
        const double xe = xc + c;
        AddPartPolyline(blk, {0, -dj / 2, 0, dj / 2, c, d / 2, xc, d / 2, L, dt / 2, L, -dt / 2,
                              xc, -d / 2, c, -d / 2, 0, -dj / 2},
                        "OBJ");
        AddPartLine(blk, xc, d / 2, xc, -d / 2, "OBJ");
        AddPartLine(blk, c, d / 2, c, -d / 2, "OBJ");
        AddPartLine(blk, 0, dj / 2, xe, dj / 2, "OTH");
        AddPartLine(blk, 0, -dj / 2, xe, -dj / 2, "OTH");
        AddPartLine(blk, xe, dj / 2, xe, -dj / 2, "OTH");
      } else if (dog) {
        const double dp = row->at("dp"), z = row->at("z"), djz = row->at("djz");
        AddPartPolyline(blk, {0, -d / 2 + djz, 0, d / 2 - djz, djz, d / 2, L - z, d / 2, L - z, -d / 2,
                              djz, -d / 2, 0, -d / 2 + djz},
                        "OBJ");
        AddPartLine(blk, djz, d / 2, djz, -d / 2, "OBJ");
        AddPartLine(blk, L - z, d / 2, L - z, -d / 2, "OBJ");
        AddPartPolyline(blk, {L - z, dp / 2, L, dp / 2, L, -dp / 2, L - z, -dp / 2}, "OBJ");
        AddPartLine(blk, 0, d / 2 - djz, L - z, d / 2 - djz, "OTH");
        AddPartLine(blk, 0, -d / 2 + djz, L - z, -d / 2 + djz, "OTH");
      } else {
        const double dt = row->at("dt");
        const double a = (dt / 2) * std::sin(lib.KvObj.DtoR(30));
        AddPartLine(blk, 0, -dj / 2, 0, dj / 2, "OBJ");
        AddPartLine(blk, 0, dj / 2, c, d / 2, "OBJ");
        AddPartLine(blk, 0, -dj / 2, c, -d / 2, "OBJ");
        AddPartLine(blk, c, d / 2, c, -d / 2, "OBJ");
        AddPartLine(blk, c, d / 2, L - a, d / 2, "OBJ");
        AddPartLine(blk, c, -d / 2, L - a, -d / 2, "OBJ");
        AddPartLine(blk, L - a, d / 2, L - a, -d / 2, "OBJ");
        AddPartLine(blk, L - a, d / 2, L, dt / 2, "OBJ");
        AddPartLine(blk, L - a, -d / 2, L, -dt / 2, "OBJ");
        AddPartLine(blk, L, dt / 2, L, -dt / 2, "OBJ");
        // V: the minor diameter on the point chamfer from (L, dt/2) to (L - a, d/2).
        const double vx = L - a * (dj - dt) / (d - dt), vy = dj / 2;
        AddPartLine(blk, 0, dj / 2, vx, vy, "OTH");
        AddPartLine(blk, 0, -dj / 2, vx, -vy, "OTH");
        AddPartLine(blk, vx, vy, vx, -vy, "OTH");
        DrawSocketSide(lib, blk, socket);
        AddPartLine(blk, L, dt / 2, L - a, 0, "HID");
        AddPartLine(blk, L, -dt / 2, L - a, 0, "HID");
        return;
      }
      DrawSocketSide(lib, blk, socket);
    });
  }
  part.Insert();
}

}  // namespace KvCADLib04
