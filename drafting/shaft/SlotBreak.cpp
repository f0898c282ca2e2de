// The keyway slot block and the break lines across a shaft.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drafting/shaft/Shaft.h"
#include "drafting/shaft/ShaftForms.h"

namespace KvCADLib02 {

namespace cad = kv::cad;

void Shaft::Slot() {
  RunTrapped([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    auto& dlg = FrmSlot::Instance();
    if (!lib.ShowForValues(dlg)) return;
    const double L = dlg.SlotLength(), b = dlg.SlotWidth();
    dlg.Unload();

    auto& doc = *lib.AcadDoc;
    const std::string name = SlotBlockName(L, b);
    if (!doc.GetBlocks().Find(name)) {
      lib.Kv().CreateLayer("CEN", lib.AcadDoc);
      lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
      // A definition is kept only once it is complete, so a failure leaves none to reuse.
      cad::BlockBuild def(doc.GetBlocks(), {0, 0, 0}, name);
      const double r = b / 2, over = 1.5 * lib.DimScale, x2 = L - b;
      def->AddArc({0, 0, 0}, r, 3.14159 / 2, 9.42477 / 2)->SetLayer("OBJ");
      def->AddArc({x2, 0, 0}, r, -3.14159 / 2, 3.14159 / 2)->SetLayer("OBJ");
      def->AddLine({0, r, 0}, {x2, r, 0})->SetLayer("OBJ");
      def->AddLine({0, -r, 0}, {x2, -r, 0})->SetLayer("OBJ");
      def->AddLine({-r - over, 0, 0}, {L - r + over, 0, 0})->SetLayer("CEN");
      def->AddLine({0, r + over, 0}, {0, -r - over, 0})->SetLayer("CEN");
      def->AddLine({x2, r + over, 0}, {x2, -r - over, 0})->SetLayer("CEN");
      def.Commit();
    }
    const Point3 P = doc.Utility().GetPoint(std::nullopt, "请输入插入点：");
    doc.ModelSpace()->InsertBlock(P, name, 1, 1, 1, 0);
  });
}

namespace {

// The vertices as AddPolyline takes them, every Z 0.
std::vector<double> Flat(const std::vector<Point3>& at) {
  std::vector<double> xyz;
  for (const auto& p : at) xyz.insert(xyz.end(), {p.x, p.y, 0.0});
  return xyz;
}

void SetBulges(cad::Polyline2d& curve, const std::vector<double>& bulges) {
  for (size_t i = 0; i < bulges.size(); ++i) curve.SetBulge(static_cast<int>(i), bulges[i]);
}

void AddBreakCurve(AddedEntities& run, cad::Block& space, const std::vector<Point3>& at,
                   const std::vector<double>& bulges, const std::string& layer) {
  auto curve = run.Keep(space.AddPolyline(Flat(at)));
  SetBulges(*curve, bulges);
  curve->SetLayer(layer);
}

}  // namespace

void Shaft::BreakShaft() {
  RunTrapped([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    auto& dlg = FrmBreakShaft::Instance();
    if (!lib.ShowForValues(dlg)) return;
    dlg.Unload();

    auto& doc = *lib.AcadDoc;
    ShaftLine l1, l2;
    if (!PickContourPair(doc, l1, l2)) return;
    const Point3 B = doc.Utility().GetPoint(std::nullopt, "\r\n请在轮廓线上选择欲打断的位置点：");
    OrderContourPair(l1, l2);

    const double t = std::tan(3.14159 / 12);
    const bool h = l1.dir == "H";
    const Point3 &S1 = l1.S, &E1 = l1.E, &S2 = l2.S, &E2 = l2.E;
    // Positions are along the axis, `c1`, `cm`, `c2` across it (line 1, middle, line 2).
    auto pt = [h](double along, double across) {
      return h ? Point3{along, across, 0} : Point3{across, along, 0};
    };
    const double c1 = h ? S1.y : S1.x, c2 = h ? S2.y : S2.x, cm = (c1 + c2) / 2;
    const double b = h ? B.x : B.y;  // the break point moved onto line 1

    // The lens's height over its chord sets the gap; measured on the curve before any is drawn.
    cad::Polyline2d lens;
    lens.SetCoordinates(Flat({pt(b, cm), pt(b, c2)}));
    SetBulges(lens, {-t});
    Point3 lo, hi;
    lens.GetBoundingBox(lo, hi);
    const double A = h ? hi.x - lo.x : hi.y - lo.y;
    const double gap = (2 * A + 2) * lib.DimScale;
    // The second curve follows towards +X on a horizontal shaft, towards -Y on a vertical one.
    const double b2 = h ? b + gap : b - gap;
    auto along = [h](const Point3& p) { return h ? p.x : p.y; };
    const double lowEnd = std::max(along(S1), along(S2)), highEnd = std::min(along(E1), along(E2));
    const double first = std::min(b, b2), second = std::max(b, b2);
    if (!(gap > 0 && first > lowEnd && second < highEnd)) {
      Feedback("打断位置超出轮廓线范围，请重新选择！");
      return;
    }

    auto& space = *doc.ModelSpace();
    AddedEntities run;
    AddBreakCurve(run, space, {pt(b, c1), pt(b, cm), pt(b, c2)}, {-t, t}, l1.layer);
    AddBreakCurve(run, space, {pt(b, cm), pt(b, c2)}, {-t}, l1.layer);
    AddBreakCurve(run, space, {pt(b2, c1), pt(b2, cm), pt(b2, c2)}, {-t, t}, l2.layer);
    AddBreakCurve(run, space, {pt(b2, c1), pt(b2, cm)}, {t}, l2.layer);
    // The contour pieces keep the lines' far ends and meet the curves at B's Z.
    auto cut = [&](double at, double across) {
      Point3 p = pt(at, across);
      p.z = B.z;
      return p;
    };
    if (h) {
      AddLineOn(run, space, S1, cut(b, c1), l1.layer);
      AddLineOn(run, space, cut(b2, c1), E1, l1.layer);
      AddLineOn(run, space, S2, cut(b, c2), l2.layer);
      AddLineOn(run, space, cut(b2, c2), E2, l2.layer);
    } else {
      AddLineOn(run, space, E1, cut(b, c1), l1.layer);
      AddLineOn(run, space, cut(b2, c1), S1, l1.layer);
      AddLineOn(run, space, E2, cut(b, c2), l2.layer);
      AddLineOn(run, space, cut(b2, c2), S2, l2.layer);
    }
    run.Replace({l1.line, l2.line});
  });
}

}  // namespace KvCADLib02
