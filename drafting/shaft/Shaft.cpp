/*
 * Registers the shaft commands and carries out three of them: a stepped shaft built from typed
 * lengths and diameters, and centre lines midway between two parallel lines or two concentric
 * arcs. New entities go into an AddedEntities guard, which deletes them again unless Commit is
 * reached. The stepped shaft commits each step on its own and adds its axis and end view last. The
 * centre-line commands share a frame that regenerates the view on failure, and they draw only
 * after their two picks have been found to match.
 */
#include "drafting/shaft/Shaft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void Shaft::DefineMembers(kv::com::ClassBuilder<Shaft>& c) {
  c.Method("NewShaft", &Shaft::NewShaft)
      .Method("ShaftChamfer", &Shaft::ShaftChamfer)
      .Method("HoleChamfer", &Shaft::HoleChamfer)
      .Method("SingleChamfer", &Shaft::SingleChamfer)
      .Method("SingleFillet", &Shaft::SingleFillet)
      .Method("LineCen", &Shaft::LineCen)
      .Method("ShaftEndTuiDao", &Shaft::ShaftEndTuiDao)
      .Method("HoleEndTuiDao", &Shaft::HoleEndTuiDao)
      .Method("Slot", &Shaft::Slot)
      .Method("BreakShaft", &Shaft::BreakShaft)
      .Method("ArcCen", &Shaft::ArcCen);
}

// P lies on the axis, so P (0, 0), length 40 and diameter 30 give corners at (0, ±15) and (40,
// ±15). Neighbouring steps each draw their own face at the X they share.
void DrawShaftStep(AddedEntities& run, cad::Block& space, const Point3& P, double Length,
                   double Diameter) {
  const double r = Diameter / 2;
  AddLineOn(run, space, At(P, P.x, P.y - r), At(P, P.x, P.y + r), "OBJ");
  AddLineOn(run, space, At(P, P.x, P.y + r), At(P, P.x + Length, P.y + r), "OBJ");
  AddLineOn(run, space, At(P, P.x, P.y - r), At(P, P.x + Length, P.y - r), "OBJ");
  AddLineOn(run, space, At(P, P.x + Length, P.y - r), At(P, P.x + Length, P.y + r), "OBJ");
}

void Shaft::NewShaft() {
  RunTrapped([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    auto& doc = *lib.AcadDoc;
    doc.SetVariable("LTSCALE", vb::Variant(lib.DimScale));
    lib.Kv().CreateLayer("OBJ", lib.AcadDoc);
    lib.Kv().CreateLayer("CEN", lib.AcadDoc);
    auto& util = doc.Utility();
    auto& space = *doc.ModelSpace();
    const double ds = lib.DimScale;

    // Diameters seen from the left end: a step is recorded when no recorded one is larger, so 30,
    // 50, 40, 60 leaves 30, 50, 60. The list never decreases, which is why its last entry is the
    // largest.
    std::vector<double> visible;
    Point3 P = util.GetPoint(std::nullopt, "\r\n请输入轴段左侧中心插入点：");
    const double x0 = P.x;
    for (;;) {
      const auto length =
          PlainNumber(util.GetString(false, "\r指定当前轴段长度（按<回车>退出）："));
      if (!length) break;
      const double diameter = util.GetReal("\r指定当前轴段直径：");
      AddedEntities step;
      DrawShaftStep(step, space, P, *length, diameter);
      // Committed per step, so ending a later prompt with Esc keeps the steps already drawn; the
      // axis and end view are then not added.
      step.Commit();
      P.x += *length;
      if (std::none_of(visible.begin(), visible.end(), [&](double d) { return d > diameter; }))
        visible.push_back(diameter);
    }
    if (visible.empty()) return;

    AddedEntities closing;
    AddLineOn(closing, space, At(P, x0 - 1.5 * ds, P.y), At(P, P.x + 1.5 * ds, P.y), "CEN");
    const double maxR = visible.back() / 2;
    // P now stands at the shaft's right end, and the largest circle begins 20 * ds beyond it: with
    // ds 1, an end at X 100 and a largest diameter of 60, the centre is at X 150.
    const Point3 C = At(P, P.x + maxR + 20 * ds, P.y);
    for (const double d : visible) closing.Keep(space.AddCircle(C, d / 2))->SetLayer("OBJ");
    const double reach = maxR + 1.5 * ds;
    AddLineOn(closing, space, At(C, C.x - reach, C.y), At(C, C.x + reach, C.y), "CEN");
    AddLineOn(closing, space, At(C, C.x, C.y - reach), At(C, C.x, C.y + reach), "CEN");
    closing.Commit();
  });
}

// Finds the foot (fx, fy) of the perpendicular from P3 and measures to it, in X and Y only. dx
// runs from P2 to P1, against dy, and the minus signs in both formulas rely on that.
double PointLineDistance(const Point3& P1, const Point3& P2, const Point3& P3) {
  const double dy = P2.y - P1.y, dx = P1.x - P2.x;
  const double D = dy * dy + dx * dx;
  if (D <= 0) return 0;
  const double fx = (dy * dy * P1.x + dx * dx * P3.x - dy * (P3.y - P1.y) * dx) / D;
  const double fy = (dx * dx * P1.y + dy * dy * P3.y - dy * (P3.x - P1.x) * dx) / D;
  return std::sqrt((P3.y - fy) * (P3.y - fy) + (P3.x - fx) * (P3.x - fx));
}

namespace {

// A pick of the one kind a centre-line command takes, highlighted; any other kind is refused
// with the message, and what was picked before it is no longer highlighted.
template <class T>
std::shared_ptr<T> PickOnly(cad::Utility& util, const char* prompt, const char* objectName,
                            const char* refusal, const cad::EntityPtr& earlier = nullptr) {
  cad::EntityPtr e;
  Point3 pick;
  util.GetEntity(e, pick, std::string("\r\n") + prompt);
  auto typed = std::dynamic_pointer_cast<T>(e);
  if (!typed || !cad::NamesEqual(e->ObjectName(), objectName)) {
    Feedback(refusal);
    if (earlier) earlier->Highlight(false);
    return nullptr;
  }
  typed->Highlight(true);
  return typed;
}

// The frame of the two centre-line commands: a failure, Esc included, regenerates the view so
// that nothing stays highlighted.
void CentreCommand(const std::function<void(Lib02Module&, cad::Utility&)>& body) {
  auto& lib = Lib02();
  // The cleanup runs only when the body throws; a body that returns early has to drop its
  // highlights itself.
  RunTrapped(
      [&] {
        kv::libcore::AttachCad(lib);
        lib.Kv().CreateLayer("CEN", lib.AcadDoc);
        lib.ReadDimScale();
        body(lib, lib.AcadDoc->Utility());
      },
      [&] {
        if (lib.AcadDoc) lib.AcadDoc->Regen(0);
      });
}

}  // namespace

void Shaft::LineCen() {
  CentreCommand([](Lib02Module& lib, cad::Utility& util) {
    constexpr const char* kNotALine = "选择对象只能为直线，请重新选择！";
    const auto l1 = PickOnly<cad::Line>(util, "请选择第一条直线：", "AcDBLine", kNotALine);
    if (!l1) return;
    const auto l2 = PickOnly<cad::Line>(util, "请选择第二条直线：", "AcDBLine", kNotALine, l1);
    if (!l2) return;
    const Point3 S1 = l1->StartPoint(), E1 = l1->EndPoint();
    const Point3 S2 = l2->StartPoint(), E2 = l2->EndPoint();
    auto unhighlight = [&] {
      l1->Highlight(false);
      l2->Highlight(false);
    };

    const double A1 = l1->Angle(), A2 = l2->Angle();
    // Parallel lines differ in angle by 0, or by π when they were drawn in opposite directions.
    if (std::fabs(A1 - A2) > 0.001 && std::fabs(3.14159 - std::fabs(A1 - A2)) > 0.001) {
      Feedback("选中的两条直线斜率不同，请重新选择");
      unhighlight();
      return;
    }
    const double dist = PointLineDistance(S2, E2, S1);
    if (dist == 0) {
      // No offset can come of it: the host refuses a distance of 0.
      Feedback("选中的两条直线重合，请重新选择");
      unhighlight();
      return;
    }
    bool positive;
    if (std::fabs(S1.x - E1.x) < 0.001) {
      positive = S2.x > S1.x;
    } else {
      const double k = (E1.y - S1.y) / (E1.x - S1.x), b = E1.y - k * E1.x;
      positive = S2.y - k * S2.x - b >= 0;
    }
    const double s = positive ? 1 : -1;
    const double d = (A1 >= 9.42477 / 2 || A1 < 3.14159 / 2) ? s : -s;

    AddedEntities run;
    auto made = l1->Offset(d * dist / 2);
    for (const auto& m : made) run.Keep(m);
    auto cen = std::dynamic_pointer_cast<cad::Line>(made.front());
    const Point3 S = cen->StartPoint(), E = cen->EndPoint();
    const Point3 M{(S.x + E.x) / 2, (S.y + E.y) / 2, S.z};
    const double L = cen->Length();
    lib.ReadDimScale();
    // Scaling about the midpoint adds 1.5 * DimScale at each end: L 60 and DimScale 2 give 66 / 60
    // = 1.1, which is 3 more at either end.
    cen->ScaleEntity(M, (3 * lib.DimScale + L) / L);
    cen->SetLayer("CEN");
    run.Commit();
    unhighlight();
  });
}

void Shaft::ArcCen() {
  CentreCommand([](Lib02Module& lib, cad::Utility& util) {
    constexpr const char* kNotAnArc = "选择对象只能为圆弧，请重新选择！";
    const auto a1 = PickOnly<cad::Arc>(util, "请选择第一条圆弧：", "AcDBArc", kNotAnArc);
    if (!a1) return;
    const auto a2 = PickOnly<cad::Arc>(util, "请选择第二条圆弧：", "AcDBArc", kNotAnArc, a1);
    if (!a2) return;
    const Point3 C1 = a1->Center(), C2 = a2->Center();
    const double R1 = a1->Radius(), SA1 = a1->StartAngle(), EA1 = a1->EndAngle();
    const double R2 = a2->Radius(), SA2 = a2->StartAngle(), EA2 = a2->EndAngle();

    if (!(std::fabs(C1.x - C2.x) + std::fabs(C1.y - C2.y) < 0.001)) {
      Feedback("选中的两条圆弧圆心不同，请重新选择");
    } else if (std::fabs(EA1 - EA2) + std::fabs(SA1 - SA2) < 0.001) {
      // The centre arc runs at the mean radius, 25 between radii 20 and 30, over the first arc's
      // angles.
      AddedEntities run;
      run.Keep(lib.AcadDoc->ModelSpace()->AddArc(C1, (R1 + R2) / 2, SA1, EA1))->SetLayer("CEN");
      run.Commit();
    } else {
      Feedback("选中的两条圆弧起始角或终止角不同，请重新选择");
    }
    a1->Highlight(false);
    a2->Highlight(false);
  });
}

// The name depends on the sizes alone: 20 and 6 give "KvCADSlot20x6", and equal sizes give the
// same name.
std::string SlotBlockName(double L, double b) {
  return "KvCADSlot" + vb::CStr(L) + "x" + vb::CStr(b);
}

}  // namespace KvCADLib02
