// KvCADLib02: the classes of the drafting tools: parts list and balloons, drawing tools,
// shafts, sheets, hole tables, parameter tables.
#include "drafting/bom/BOM.h"
#include "platform/com/Registry.h"

KV_REGISTER_CLASSES(registry) { registry.Register<KvCADLib02::BOM>("KvCADLib02.BOM"); }
