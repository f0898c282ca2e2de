/*
 * Draws four kinds of pin as named blocks and places them in the drawing. A command method runs
 * its dialog and hands the chosen diameter and length to the worker of the same number. The worker
 * looks for a block of that name and, if there is one, goes straight to Insert; otherwise it reads
 * the size row, checks the geometry, builds the block and then inserts it. A missing or refused
 * row ends the worker before Insert. Entities given a null layer take the active one, so
 * MakeActive has to precede the lines meant for its layer.
 */
#include "smallparts/Pin.h"

#include <cmath>

#include "smallparts/Lib01.h"
#include "smallparts/PartNames.h"
#include "smallparts/PinForms.h"

namespace KvCADLib01 {

void Pin::DefineMembers(kv::com::ClassBuilder<Pin>& c) {
  c.Method("GB117", &Pin::GB117)
      .Method("GB119", &Pin::GB119)
      .Method("GB878", &Pin::GB878)
      .Method("GB118", &Pin::GB118);
}

void Pin::GB117() {
  RunCommand<FrmGB117>(Chosen, [&](const SizeChoice& c) { DrawGB117(c.d, c.L); });
}

void Pin::GB118() {
  RunCommand<FrmGB118>(Chosen, [&](const SizeChoice& c) { DrawGB118(c.d, c.L); });
}

void Pin::GB119() {
  RunCommand<FrmGB119>(Chosen, [&](const SizeChoice& c) { DrawGB119(c.d, c.L); });
}

void Pin::GB878() {
  RunCommand<FrmGB878>(Chosen, [&](const SizeChoice& c) { DrawGB878(c.d, c.L); });
}

namespace {

// The pin rows of one standard: `a` of the row of d, refused when it breaks what the outline
// needs (a > 0 and L > 2a, for GB117 also a < d/2).
std::optional<double> EndDimension(PartFrame& part, const char* kind, double d, double L) {
  const auto row = part.Select("GB117_118_119", {{"kind", std::string(kind)}, {"d", d}}, {"a"});
  if (!row) return std::nullopt;
  const double a = row->at("a");
  // GB117 alone needs a < d/2: the centre of its small dome lies (d²/4 - a²) / 2a to the right of
  // the end face, and the angles computed later count on that being positive. The kind is wrapped
  // in a string so that the text is compared, not the pointers.
  if (!Drawable(*row, [&] { return L > 2 * a && (std::string(kind) != "GB117" || a < d / 2); })) {
    // The refusal is issued here, so the callers just return on an empty result and do not refuse
    // a second time.
    part.Refuse();
    return std::nullopt;
  }
  return a;
}

// Centre, radius and two angles in radians; the arc runs counter-clockwise from start to end.
struct Arc3 {
  double x, y, r, start, end;
};

}  // namespace

// The small end face lies at x = 0 and the domes stand outside the body, so L is measured from tip
// to tip: with L = 50 and a = 2 the body spans 0 to 46 and the tips are at -2 and 48.
void Pin::DrawGB117(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, TaperOrParallelPinName("GB117", d, L));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto a = EndDimension(part, "GB117", d, L);
    if (!a) return;
    const double k = (L - 2 * *a) / 50;
    const auto& kv = lib.KvObj;
    Arc3 small{}, large{};
    // Each dome through its upper end point, its apex on the axis and its lower end point.
    const bool drawable = Drawable({{"a", *a}}, [&] {
      // With d = 10 and a = 1 the circle through (0, 5), (-1, 0) and (0, -5) has its centre at x =
      // 12 and the radius 12 + 1 = 13.
      small.x = kv.GetX(0, d / 2, -*a, 0, 0, -d / 2);
      small.y = kv.GetY(0, d / 2, -*a, 0, 0, -d / 2);
      small.r = small.x + *a;
      // Both end points lie left of this centre, hence the added kPi; those of the large dome lie
      // right of theirs and need none. The upper point comes first here and the lower one there,
      // because arcs run counter-clockwise.
      small.start = kPi + kv.GetArcAng(0, d / 2, small.x, small.y);
      small.end = kPi + kv.GetArcAng(0, -d / 2, small.x, small.y);
      const double x = L - 2 * *a, y = d / 2 + k;
      large.x = kv.GetX(x, y, L - *a, 0, x, -y);
      large.y = kv.GetY(x, y, L - *a, 0, x, -y);
      large.r = (L - *a) - large.x;
      large.start = kv.GetArcAng(x, -y, large.x, large.y);
      large.end = kv.GetArcAng(x, y, large.x, large.y);
      return true;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      MakeActive(*lib.AcadDoc, "CEN");
      AddPartLine(blk, -*a - 1.5, 0, L - *a + 1.5, 0, nullptr);
      MakeActive(*lib.AcadDoc, "OBJ");
      const double x = L - 2 * *a;
      AddPartLine(blk, 0, d / 2, 0, -d / 2, nullptr);
      AddPartLine(blk, 0, d / 2, x, d / 2 + k, nullptr);
      AddPartLine(blk, 0, -d / 2, x, -d / 2 - k, nullptr);
      AddPartLine(blk, x, d / 2 + k, x, -d / 2 - k, nullptr);
      for (const auto& dome : {small, large})
        blk.AddArc({dome.x, dome.y, 0}, dome.r, dome.start, dome.end);
    });
  }
  part.Insert();
}

// This worker does not switch the active layer: it creates the layers up front and names one for
// each entity. The outline runs from 0 to L, chamfers included.
void Pin::DrawGB118(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, TaperOrParallelPinName("GB118", d, L));
  if (!part.Found()) {
    const auto a = EndDimension(part, "GB118", d, L);
    if (!a) return;
    const double k = (L - 2 * *a) / 50;
    const double t15 = std::tan(15.0 / 180 * kPi);
    CreatePartLayers(lib, {"OBJ", "CEN"});
    part.Build([&](kv::cad::Block& blk) {
      const double A = *a;
      AddPartLine(blk, -1.5, 0, L + 1.5, 0, "CEN");
      // The last point repeats the first to close the outline. Over the same length A the small
      // end comes in by A, the large end only by A times tan 15°: 1.2 against about 0.32 for A =
      // 1.2.
      AddPartPolyline(blk,
                      {0, d / 2 - A, A, d / 2, L - A, d / 2 + k, L, d / 2 + k - A * t15,
                       L, -d / 2 - k + A * t15, L - A, -d / 2 - k, A, -d / 2, 0, -d / 2 + A,
                       0, d / 2 - A},
                      "OBJ");
      AddPartLine(blk, A, d / 2, A, -d / 2, "OBJ");
      AddPartLine(blk, L - A, d / 2 + k, L - A, -d / 2 - k, "OBJ");
    });
  }
  part.Insert();
}

// The chamfers lie outside the body: L = 40 and A = 2 put the body at 0 to 36 and the end faces at
// -2 and 38.
void Pin::DrawGB119(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, TaperOrParallelPinName("GB119", d, L));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto a = EndDimension(part, "GB119", d, L);
    if (!a) return;
    const double A = *a, x = L - 2 * A;
    // What the chamfer takes off the radius, about 0.73 for A = 2.
    const double cut = A * std::tan(lib.KvObj.DtoR(20));
    BuildPart(part, [&](kv::cad::Block& blk) {
      MakeActive(*lib.AcadDoc, "CEN");
      AddPartLine(blk, -A - 1.5, 0, L - A + 1.5, 0, nullptr);
      MakeActive(*lib.AcadDoc, "OBJ");
      AddPartLine(blk, 0, d / 2, 0, -d / 2, nullptr);
      AddPartLine(blk, 0, d / 2, x, d / 2, nullptr);
      AddPartLine(blk, 0, -d / 2, x, -d / 2, nullptr);
      AddPartLine(blk, x, d / 2, x, -d / 2, nullptr);
      AddPartLine(blk, 0, -d / 2, -A, -d / 2 + cut, nullptr);
      AddPartLine(blk, 0, d / 2, -A, d / 2 - cut, nullptr);
      AddPartLine(blk, -A, d / 2 - cut, -A, -d / 2 + cut, nullptr);
      AddPartLine(blk, x, -d / 2, L - A, -d / 2 + cut, nullptr);
      AddPartLine(blk, x, d / 2, L - A, d / 2 - cut, nullptr);
      AddPartLine(blk, L - A, d / 2 - cut, L - A, -d / 2 + cut, nullptr);
    });
  }
  part.Insert();
}

void Pin::DrawGB878(double d, double L) {
  auto& lib = Lib01();
  PartFrame part(lib, GB878Name(d, L));
  if (!part.Found()) {
    ActiveLayerScope layer(*lib.AcadDoc);
    const auto row = part.Select("GB878", {{"d", d}}, {"b", "n", "t", "x", "c"});
    if (!row) return;
    const double b = row->at("b"), n = row->at("n"), t = row->at("t"), x = row->at("x"),
                 c = row->at("c");
    // The slot depth t and the chamfer c must both fit into the plain length that b and x leave
    // free. The slot must also stay inside the end face: d = 10 and c = 1 leave a face 8 high, so
    // n has to be below 8.
    const bool drawable = Drawable(*row, [&] {
      const double free = L - b - x;
      return c < d / 2 && n / 2 < d / 2 - c && t < free && c < free;
    });
    if (!drawable) return part.Refuse();
    BuildPart(part, [&](kv::cad::Block& blk) {
      const double r = d / 2;
      MakeActive(*lib.AcadDoc, "CEN");
      AddPartLine(blk, -1.5, 0, L + 1.5, 0, nullptr);
      MakeActive(*lib.AcadDoc, "OBJ");
      // Each row is x1, y1, x2, y2. The end face at x = 0 and the chamfer edge at x = c are drawn
      // in two pieces, which leaves the slot open.
      const double obj[][4] = {
          {0, c - r, 0, -n / 2},        {0, c - r, c, -r},           {0, r - c, 0, n / 2},
          {0, r - c, c, r},             {c, r, c, n / 2},            {c, -r, c, -n / 2},
          {0, n / 2, t, n / 2},         {0, -n / 2, t, -n / 2},      {t, n / 2, t, -n / 2},
          {c, r, L - c, r},             {c, -r, L - c, -r},          {L - c, r, L - c, -r},
          {L - c, r, L, r - c},         {L - c, -r, L, c - r},       {L, r - c, L, c - r},
          {L - b, r, L - b, -r},        {L - b - x, r, L - b - x, -r}};
      for (const auto& l : obj) AddPartLine(blk, l[0], l[1], l[2], l[3], nullptr);
      MakeActive(*lib.AcadDoc, "OTH");
      // The inner thread lines and the slanting transition to them: with L = 30, b = 10 and x = 2
      // it falls from the full radius at 18 to r - c at 20.
      const double oth[][4] = {{L - b, r - c, L, r - c},
                               {L - b, c - r, L, c - r},
                               {L - b - x, r, L - b, r - c},
                               {L - b - x, -r, L - b, c - r}};
      for (const auto& l : oth) AddPartLine(blk, l[0], l[1], l[2], l[3], nullptr);
    });
  }
  part.Insert();
}

}  // namespace KvCADLib01
