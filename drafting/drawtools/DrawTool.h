#pragma once
// The drawing-tool class of KvCADLib02 as the host calls it. Every member is a command without
// arguments; the order of DefineMembers is the order of the class's interface.
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class DrawTool : public kv::com::DispatchOf<DrawTool> {
 public:
  static constexpr const char* kClassName = "DrawTool";
  static void DefineMembers(kv::com::ClassBuilder<DrawTool>& c);

  // Layers and purge.
  void PurgeAll();
  void ToObj();
  void ToCEN();
  void ToHID();
  void ToOTH();
  void ToPHA();
  void ToDIM();
  void HideLayer();
  void ShowLayer();
  // Centre lines, section and view symbols, datum.
  void CreateCenLine();
  void DrawSection();
  void DrawXS();
  void BenchMark();
  // Dimension tolerances and fits, chamfer note.
  void AddTol();
  void AddAsmTol();
  void AddDj();
  // Circle break and line join.
  void BreakCircle();
  void JoinLine();
  // Cam drawings and tables from data files.
  void CamPolarTable();
  void CamXYTable();
  // Threaded holes and their note; countersinks, counterbores and through holes.
  void ScrewHole();
  void SHoleText();
  void CTCKHole();
  void YZCKHole();
  void LJCKHole();
  void DJTKHole();
  void LWTKHole();
  // Weld symbols and weld beads.
  void Weld();
  void DrawWeld();
  // Arc length and diameter prefix.
  void ArcLen();
  void AddFa();
  void DelFa();
};

}  // namespace KvCADLib02
