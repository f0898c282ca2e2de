#pragma once
// KvCADLib02.Shaft: a stepped shaft drawn from typed segments, and the edits of shaft and hole
// outlines made of axis-parallel lines (chamfers, fillets, undercuts, a keyway slot, break
// lines, centre lines).
#include <string>

#include "drafting/shaft/ShaftCommon.h"
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class Shaft : public kv::com::DispatchOf<Shaft> {
 public:
  static constexpr const char* kClassName = "Shaft";
  static void DefineMembers(kv::com::ClassBuilder<Shaft>& c);

  void NewShaft();
  void ShaftChamfer();
  void HoleChamfer();
  void SingleChamfer();
  void SingleFillet();
  void LineCen();
  void ShaftEndTuiDao();
  void HoleEndTuiDao();
  void Slot();
  void BreakShaft();
  void ArcCen();
};

// The four lines of one step, each on "OBJ": left face, upper and lower contour, right face.
// P is the centre of the step's left face.
void DrawShaftStep(AddedEntities& run, kv::cad::Block& space, const Point3& P, double Length,
                   double Diameter);

// Distance from P3 to the infinite line through P1 and P2; 0 when P1 and P2 coincide.
double PointLineDistance(const Point3& P1, const Point3& P2, const Point3& P3);

// "KvCADSlot" + L + "x" + b, each as its shortest decimal text.
std::string SlotBlockName(double L, double b);

}  // namespace KvCADLib02
