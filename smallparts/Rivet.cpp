/*
 * Draws three kinds of rivet in side view as named blocks. Each command passes the diameter and
 * length from its dialog to a worker, which reuses a block of that name or reads the size row,
 * checks it, builds the block and inserts it. The two countersunk kinds share CountersunkBody, and
 * GB870 adds a dome to it. Refused sizes return before Insert, so they leave no part in the
 * drawing.
 */
#include "smallparts/Rivet.h"

#include <cmath>

#include "smallparts/Lib01.h"
#include "smallparts/PartNames.h"
#include "smallparts/RivetForms.h"

namespace KvCADLib01 {

void Rivet::DefineMembers(kv::com::ClassBuilder<Rivet>& c) {
  c.Method("GB867", &Rivet::GB867).Method("GB869", &Rivet::GB869).Method("GB870", &Rivet::GB870);
}

void Rivet::GB867() {
  RunCommand<FrmGB867>(Chosen, [&](const SizeChoice& c) { DrawGB867(c.d, c.L); });
}

void Rivet::GB869() {
  RunCommand<FrmGB869>(Chosen, [&](const SizeChoice& c) { DrawGB869(c.d, c.L); });
}

void Rivet::GB870() {
  RunCommand<FrmGB870>(Chosen, [&](const SizeChoice& c) { DrawGB870(c.d, c.L); });
}

namespace {

struct Arc3 {
  double x = 0, y = 0, r = 0, start = 0, end = 0;
};

// The countersunk rivet without its dome: centre line, the outline of rim, countersink and
// shank, and the two edges. With `onLayers` every entity gets its layer; otherwise "CEN" and
// then "OBJ" are made active and the entities take them.
void CountersunkBody(Lib01Module& lib, kv::cad::Block& blk, double d, double L, double dk,
                     double b, bool onLayers) {
  // The countersink is as long as it is deep, a 45° flank: with dk = 10, d = 6 and b = 0.5 it
  // drops by 2 and meets the shank at x = 2.5.
  const double x = b + (dk - d) / 2;
  if (!onLayers) MakeActive(*lib.AcadDoc, "CEN");
  AddPartLine(blk, -1.5, 0, L + 1.5, 0, onLayers ? "CEN" : nullptr);
  if (!onLayers) MakeActive(*lib.AcadDoc, "OBJ");
  const char* obj = onLayers ? "OBJ" : nullptr;
  // Nine points for eight corners, the last one closing the outline.
  AddPartPolyline(blk,
                  {0, dk / 2, b, dk / 2, x, d / 2, L, d / 2, L, -d / 2, x, -d / 2, b, -dk / 2,
                   0, -dk / 2, 0, dk / 2},
                  obj);
  AddPartLine(blk, b, dk / 2, b, -dk / 2, obj);
  AddPartLine(blk, x, d / 2, x, -d / 2, obj);
}

// The rows of GB867_869 and GB870: refused when the countersunk head leaves no shank.
bool HasShank(double d, double L, double dk, double b) { return b + (dk - d) / 2 < L; }

}  // namespace

// The head lies left of x = 0, so L counts the shank alone, unlike the countersunk kinds, where L
// includes the head.
void Rivet::DrawGB867(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, RivetName("GB867", d, L));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB867_869", {{"kind", std::string("GB867")}, {"d", d}}, {"dk", "b"});
    if (!row) return;
    const double dk = row->at("dk"), b = row->at("b");
    const auto& kv = lib.KvObj;
    Arc3 head;
    const bool drawable = Drawable(*row, [&] {
      // A head lower than half its width is less than a semicircle and has its centre at positive
      // x. With dk = 16 and b = 4 the centre is at 6 and the radius is 6 + 4 = 10.
      if (!(b < dk / 2)) return false;
      head.x = kv.GetX(0, dk / 2, -b, 0, 0, -dk / 2);
      head.y = kv.GetY(0, dk / 2, -b, 0, 0, -dk / 2);
      head.r = head.x + b;
      // Subtracting from kPi mirrors the angle about the y direction, so the lower rim point
      // supplies the start and the upper one the end of the counter-clockwise arc.
      head.start = kPi - kv.GetArcAng(0, -dk / 2, head.x, head.y);
      head.end = kPi - kv.GetArcAng(0, dk / 2, head.x, head.y);
      return true;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      MakeActive(*lib.AcadDoc, "CEN");
      AddPartLine(blk, -b - 1.5, 0, L + 1.5, 0, nullptr);
      MakeActive(*lib.AcadDoc, "OBJ");
      AddPartLine(blk, 0, dk / 2, 0, -dk / 2, nullptr);
      AddPartLine(blk, 0, d / 2, L, d / 2, nullptr);
      AddPartLine(blk, 0, -d / 2, L, -d / 2, nullptr);
      AddPartLine(blk, L, d / 2, L, -d / 2, nullptr);
      blk.AddArc({head.x, head.y, 0}, head.r, head.start, head.end);
    });
  }
  part.Insert();
}

void Rivet::DrawGB869(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, RivetName("GB869", d, L));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB867_869", {{"kind", std::string("GB869")}, {"d", d}}, {"dk", "b"});
    if (!row) return;
    const double dk = row->at("dk"), b = row->at("b");
    // The countersink has to end before x = L, otherwise the outline would run back on itself.
    if (!Drawable(*row, [&] { return HasShank(d, L, dk, b); })) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) { CountersunkBody(lib, blk, d, L, dk, b, false); });
  }
  part.Insert();
}

void Rivet::DrawGB870(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, RivetName("GB870", d, L));
  if (!part.Found()) {
    const auto row = part.Select("GB870", {{"d", d}}, {"dk", "b", "k", "w"});
    if (!row) return;
    // The part of the head that rises beyond the rim plane; k = 3 and w = 2 leave a dome of 1.
    const double dk = row->at("dk"), b = row->at("b"), dome = row->at("k") - row->at("w");
    const auto& kv = lib.KvObj;
    Arc3 head;
    const bool drawable = Drawable(*row, [&] {
      // A dome that is not positive has no arc, and one of dk / 2 or more would bring its centre
      // to the rim plane or beyond. The shank is checked here too, as CountersunkBody does no
      // checks itself.
      if (!(dome > 0 && dome < dk / 2 && HasShank(d, L, dk, b))) return false;
      head.x = kv.GetX(0, dk / 2, -dome, 0, 0, -dk / 2);
      head.y = kv.GetY(0, dk / 2, -dome, 0, 0, -dk / 2);
      // Distance from the centre to the upper rim point: dk = 10 and a dome of 1 put the centre at
      // 12, and the root of 144 + 25 is 13.
      head.r = std::sqrt(head.x * head.x + (dk / 2 - head.y) * (dk / 2 - head.y));
      head.start = kv.GetArcAng(0, dk / 2, head.x, head.y) + kPi;
      head.end = kv.GetArcAng(0, -dk / 2, head.x, head.y) + kPi;
      return true;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      // Layers are named for each entity here, so the active layer is neither switched nor relied
      // on.
      CountersunkBody(lib, blk, d, L, dk, b, true);
      blk.AddArc({head.x, head.y, 0}, head.r, head.start, head.end)->SetLayer("OBJ");
    });
  }
  part.Insert();
  // Comes after Insert because it applies to the inserted reference, and it runs for a reused
  // block as well as for a new one.
  lib.PartRef->SetLayer("OBJ");
}

}  // namespace KvCADLib01
