// Undercuts: a relief groove at the end of a shaft step (cut towards the axis) or at the bottom
// of a hole (cut away from it), next to the picked face.
#include <vector>

#include "drafting/shaft/Shaft.h"
#include "drafting/shaft/ShaftForms.h"

namespace KvCADLib02 {

namespace cad = kv::cad;

namespace {

void Undercut(FrmTuiDao& dlg, bool hole) {
  auto& lib = Lib02();
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  if (!lib.ShowForValues(dlg)) return;
  const double D = dlg.Depth(), W = dlg.Width();
  dlg.Unload();

  auto& doc = *lib.AcadDoc;
  ShaftLine l1, l2, face;
  if (!PickContourPair(doc, l1, l2) || !PickFace(doc, l1, face)) return;
  for (const ShaftLine* l : {&l1, &l2, &face}) l->line->Highlight(false);
  OrderContourPair(l1, l2);

  const bool h = l1.dir == "H";
  const Point3 &S1 = l1.S, &E1 = l1.E, &S2 = l2.S, &E2 = l2.E, &S3 = face.S;
  // The groove is cut at the contour lines' E ends when they lie before the face.
  const bool atEnd = h ? (S1.x + E1.x) / 2 < S3.x : (S1.y + E1.y) / 2 < S3.y;
  // Along the axis the groove is `a` long; across it, its edge runs from line 1 moved by
  // edge1 to line 2 moved by edge2, and its bottoms lie off1 and off2 from the lines.
  double a, edge1, edge2, off1, off2;
  if (hole) {
    const double G = (W - (h ? E1.y - E2.y : E1.x - E2.x)) / 2;
    a = D;
    edge1 = off1 = G;
    edge2 = off2 = -G;
  } else {
    a = W;
    edge1 = edge2 = 0;
    off1 = -D;
    off2 = D;
  }
  // p moved by `along` the axis and `across` it.
  auto move = [h](const Point3& p, double along, double across) {
    return h ? At(p, p.x + along, p.y + across) : At(p, p.x + across, p.y + along);
  };
  const Point3& end1 = atEnd ? E1 : S1;  // where each contour line meets the face
  const Point3& end2 = atEnd ? E2 : S2;
  const double in = atEnd ? -a : a;  // from the face into the contour lines

  auto& space = *doc.ModelSpace();
  AddedEntities run;
  const std::string& L3 = face.layer;
  if (atEnd) {
    AddLineOn(run, space, S1, move(E1, in, 0), l1.layer);
    AddLineOn(run, space, S2, move(E2, in, 0), l2.layer);
  } else {
    AddLineOn(run, space, move(S1, in, 0), E1, l1.layer);
    AddLineOn(run, space, move(S2, in, 0), E2, l2.layer);
  }
  AddLineOn(run, space, move(end1, in, edge1), move(end2, in, edge2), L3);
  // The groove bottoms run from the edge to the face (from the face to the edge at S ends).
  for (const auto& [p, off] : {std::pair{&end1, off1}, std::pair{&end2, off2}}) {
    if (atEnd)
      AddLineOn(run, space, move(*p, in, off), move(*p, 0, off), L3);
    else
      AddLineOn(run, space, move(*p, 0, off), move(*p, in, off), L3);
  }
  run.Replace({l1.line, l2.line});
}

}  // namespace

void Shaft::ShaftEndTuiDao() {
  RunTrapped([] { Undercut(FrmShaftEndTuiDao::Instance(), false); });
}

void Shaft::HoleEndTuiDao() {
  RunTrapped([] { Undercut(FrmHoleEndTuiDao::Instance(), true); });
}

}  // namespace KvCADLib02
