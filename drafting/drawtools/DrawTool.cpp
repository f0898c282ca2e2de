#include "drafting/drawtools/DrawTool.h"

namespace KvCADLib02 {

void DrawTool::DefineMembers(kv::com::ClassBuilder<DrawTool>& c) {
  c.Method("PurgeAll", &DrawTool::PurgeAll)
      .Method("ToObj", &DrawTool::ToObj)
      .Method("ToCEN", &DrawTool::ToCEN)
      .Method("ToHID", &DrawTool::ToHID)
      .Method("ToOTH", &DrawTool::ToOTH)
      .Method("ToPHA", &DrawTool::ToPHA)
      .Method("ToDIM", &DrawTool::ToDIM)
      .Method("CreateCenLine", &DrawTool::CreateCenLine)
      .Method("DrawSection", &DrawTool::DrawSection)
      .Method("BenchMark", &DrawTool::BenchMark)
      .Method("AddTol", &DrawTool::AddTol)
      // CamPolarTable, CamXYTable go here.
      .Method("AddDj", &DrawTool::AddDj)
      .Method("DrawXS", &DrawTool::DrawXS)
      .Method("AddAsmTol", &DrawTool::AddAsmTol)
      .Method("BreakCircle", &DrawTool::BreakCircle)
      .Method("JoinLine", &DrawTool::JoinLine)
      // ScrewHole, SHoleText go here.
      .Method("HideLayer", &DrawTool::HideLayer)
      .Method("ShowLayer", &DrawTool::ShowLayer)
      // DrawWeld, CTCKHole, YZCKHole, LJCKHole, DJTKHole, LWTKHole go here.
      .Method("ArcLen", &DrawTool::ArcLen)
      // Weld goes here.
      .Method("AddFa", &DrawTool::AddFa)
      .Method("DelFa", &DrawTool::DelFa);
}

}  // namespace KvCADLib02
