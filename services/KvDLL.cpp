// KvDLL: the shared-services classes, created by the command libraries by ProgID.
#include "platform/com/Registry.h"
#include "services/KvCAD.h"
#include "services/KvConst.h"
#include "services/KvFTP.h"
#include "services/KvPDM.h"
#include "services/KvPublic.h"
#include "services/ZnCAD.h"

KV_REGISTER_CLASSES(registry) {
  using namespace kv::services;
  registry.Register<KvCAD>("KvDLL.KvCAD");
  registry.Register<ZnCAD>("KvDLL.ZnCAD");
  registry.Register<KvPDM>("KvDLL.KvPDM");
  registry.Register<KvPublic>("KvDLL.KvPublic");
  registry.Register<KvConst>("KvDLL.KvConst");
  registry.Register<KvFTP>("KvDLL.KvFTP");
}
