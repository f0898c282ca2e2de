#pragma once
// The assembly tools: renumbering balloons copied from another assembly, renaming a block,
// and three reports on the balloons of the drawing. They bind the running host themselves
// and report only through message boxes.
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/vb/Variant.h"

namespace KvCADLib02 {

class AsmTool : public kv::com::DispatchOf<AsmTool> {
 public:
  static constexpr const char* kClassName = "AsmTool";
  static void DefineMembers(kv::com::ClassBuilder<AsmTool>& c);

  void ReCodePart();
  void RenameBlkName();
  void BlkCount();
  void NonBlkAttrNull();
  kv::vb::Variant FindEqualItem();
};

// The free number ReCodePart gives a balloon: the first position whose sorted number differs
// from it (a number 0 counts as 1), else one past the last.
int NextFreeNumber(std::vector<int> numbers);

}  // namespace KvCADLib02
