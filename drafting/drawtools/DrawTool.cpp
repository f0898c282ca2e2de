/*
 * Registers the drawing commands with the host by name, pairing each name with the DrawTool member
 * that runs it. The bodies are defined apart from this table, for example SHoleText in
 * HoleNote.cpp and the five hole outlines in HoleOutlines.cpp.
 */
#include "drafting/drawtools/DrawTool.h"

namespace KvCADLib02 {

// A declaration in the class alone compiles but is not registered by this chain, so a new command
// needs an entry here too. The string is separate from the member pointer: renaming the C++ method
// leaves the registered name as it was.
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
      .Method("CamPolarTable", &DrawTool::CamPolarTable)
      .Method("CamXYTable", &DrawTool::CamXYTable)
      .Method("AddDj", &DrawTool::AddDj)
      .Method("DrawXS", &DrawTool::DrawXS)
      .Method("AddAsmTol", &DrawTool::AddAsmTol)
      .Method("BreakCircle", &DrawTool::BreakCircle)
      .Method("JoinLine", &DrawTool::JoinLine)
      .Method("ScrewHole", &DrawTool::ScrewHole)
      .Method("SHoleText", &DrawTool::SHoleText)
      .Method("HideLayer", &DrawTool::HideLayer)
      .Method("ShowLayer", &DrawTool::ShowLayer)
      .Method("DrawWeld", &DrawTool::DrawWeld)
      .Method("CTCKHole", &DrawTool::CTCKHole)
      .Method("YZCKHole", &DrawTool::YZCKHole)
      .Method("LJCKHole", &DrawTool::LJCKHole)
      .Method("DJTKHole", &DrawTool::DJTKHole)
      .Method("LWTKHole", &DrawTool::LWTKHole)
      .Method("ArcLen", &DrawTool::ArcLen)
      .Method("Weld", &DrawTool::Weld)
      .Method("AddFa", &DrawTool::AddFa)
      .Method("DelFa", &DrawTool::DelFa);
}

}  // namespace KvCADLib02
