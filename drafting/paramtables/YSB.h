#pragma once
// The parameter tables of gears, worms, chains, sprockets and racks: one command per kind.
// Each inserts the kind's table drawing at a picked upper-right corner, or edits the table the
// drawing already holds, through the kind's dialog.
#include "drafting/paramtables/Kinds.h"
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class YSB : public kv::com::DispatchOf<YSB> {
 public:
  static constexpr const char* kClassName = "YSB";
  static void DefineMembers(kv::com::ClassBuilder<YSB>& c);

  void InsertYZWGYSB();
  void InsertXXCLYSB();
  void InsertXZCLYSB();
  void InsertHCYSB();
  void InsertXCYSB();
  void InsertZCNCYSB();
  void InsertZCYSB();
  void InsertZCZCYSB();
  void InsertWLYSB();
  void InsertLTYSB();
  void InsertCTYSB();
  void InsertLLYSB();
};

// The insert-or-edit flow of one kind, with the commands' error trap.
void InsertTable(const Kind& kind);

}  // namespace KvCADLib02
