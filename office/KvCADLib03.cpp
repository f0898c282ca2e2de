// KvCADLib03: the product-data and desk-tool commands, and the command hooks (class System,
// which the host calls around every command and before every save).
// Their classes register here as they are written; until then the library loads and offers
// nothing, so the install tree and the library list already have their final shape.
#include "platform/com/Registry.h"

KV_REGISTER_CLASSES(registry) { (void)registry; }
