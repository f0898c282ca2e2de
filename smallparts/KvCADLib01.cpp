// KvCADLib01: the small standard parts (Ring, Pin, Key, Nut, Rivet).
#include "platform/com/Registry.h"
#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/Rivet.h"

KV_REGISTER_CLASSES(registry) {
  registry.Register<KvCADLib01::Ring>("KvCADLib01.Ring");
  registry.Register<KvCADLib01::Pin>("KvCADLib01.Pin");
  registry.Register<KvCADLib01::Key>("KvCADLib01.Key");
  registry.Register<KvCADLib01::Nut>("KvCADLib01.Nut");
  registry.Register<KvCADLib01::Rivet>("KvCADLib01.Rivet");
}
