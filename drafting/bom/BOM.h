#pragma once
// The bill-of-materials class of KvCADLib02 as the host calls it.
#include "drafting/bom/Lib02.h"
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class BOM : public kv::com::DispatchOf<BOM> {
 public:
  static constexpr const char* kClassName = "BOM";
  static void DefineMembers(kv::com::ClassBuilder<BOM>& c);

  void AddItem();
  void AddWG();
  void AddBJ();
  void DelItem();
  void EditItem();
  void EqualY();
  void EqualX();
  void WriteBom();
  void Sms();
  void WriteDB();
  void JoinBom();
};

// The add flow after command start-up (the host is bound, KvObj made).
void AddBalloon(Lib02Module& lib);

}  // namespace KvCADLib02
