#include "services/KvConst.h"

namespace kv::services {

void KvConst::DefineMembers(com::ClassBuilder<KvConst>& c) {
  c.Property("GetPDMVersion", &KvConst::GetPDMVersion)
      .Property("GetKvCADVersion", &KvConst::GetKvCADVersion)
      .Property("GetZnCADVersion", &KvConst::GetZnCADVersion);
}

}  // namespace kv::services
