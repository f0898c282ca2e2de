// KvCADLib04: the bolts, screws and bearings.
#include "fasteners/bearings/Bearing.h"
#include "fasteners/bolts/Bolt.h"
#include "platform/com/Registry.h"

KV_REGISTER_CLASSES(registry) {
  registry.Register<KvCADLib04::Bolt>("KvCADLib04.Bolt");
  registry.Register<KvCADLib04::Bearing>("KvCADLib04.Bearing");
}
