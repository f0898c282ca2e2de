#pragma once
// What the fuzzer checks for every input, shared with the CI run over the checked-in corpus:
// the input reads or raises kv::vb::Error; a drawing that reads answers a pick, a crossing, a
// window and its extents (the walks over nested blocks), saves, and reads back. Anything else
// escapes: a crash for the fuzzer, a failure for the test.
#include <string>
#include <string_view>

#include "platform/dxf/Dxf.h"
#include "platform/vb/Error.h"

namespace kv::fuzz {

// True when the input read as a drawing.
inline bool ReadWalkSaveRead(std::string_view text) {
  auto doc = kv::cad::Document::Create();
  try {
    kv::dxf::ReadString(*doc, text);
  } catch (const kv::vb::Error&) {
    return false;
  }
  doc->Utility().HitTest({0, 0, 0});
  doc->Utility().HitTest({100.5, 100, 0});
  auto set = doc->SelectionSets().Add("FUZZ");
  set->Select(kv::cad::acSelectionSetCrossing, {-1, -1, 0}, {101, 101, 0});
  set->Select(kv::cad::acSelectionSetWindow, {-1e6, -1e6, 0}, {1e6, 1e6, 0});
  doc->ZoomExtents();
  const std::string saved = kv::dxf::WriteString(*doc);  // what reads can always be saved
  auto again = kv::cad::Document::Create();
  kv::dxf::ReadString(*again, saved);
  return true;
}

}  // namespace kv::fuzz
