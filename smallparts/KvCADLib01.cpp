// KvCADLib01: the small standard parts (Ring, Pin, Key, Nut, Rivet).
// Their classes register here as they are written; until then the library loads and offers
// nothing, so the install tree and the library list already have their final shape.
#include "platform/com/Registry.h"

KV_REGISTER_CLASSES(registry) { (void)registry; }
