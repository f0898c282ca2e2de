// KvCADLib03: the product-data and desk-tool commands, and the command hooks (class System,
// which the host calls around every command and before every save).
// Their classes register here as they are written.
#include "office/desk/AppTool.h"
#include "office/desk/CamDataConvert.h"
#include "office/desk/Chain.h"
#include "office/desk/Ink.h"
#include "office/desk/Pulley.h"
#include "office/desk/System.h"
#include "office/desk/Tolerance.h"
#include "office/desk/VPulley.h"
#include "office/productdata/Product.h"
#include "platform/com/Registry.h"

KV_REGISTER_CLASSES(registry) {
  // The command hooks and the desk tools.
  registry.Register<KvCADLib03::System>("KvCADLib03.System");
  registry.Register<KvCADLib03::AppTool>("KvCADLib03.AppTool");
  // The desk calculators.
  registry.Register<KvCADLib03::Chain>("KvCADLib03.Chain");
  registry.Register<KvCADLib03::Pulley>("KvCADLib03.Pulley");
  registry.Register<KvCADLib03::VPulley>("KvCADLib03.VPulley");
  registry.Register<KvCADLib03::Tolerance>("KvCADLib03.Tolerance");
  registry.Register<KvCADLib03::CamDataConvert>("KvCADLib03.CamDataConvert");
  registry.Register<KvCADLib03::Ink>("KvCADLib03.Ink");
  // The product data.
  registry.Register<KvCADLib03::Product>("KvCADLib03.Product");
  registry.Register<KvCADLib03::JY>("KvCADLib03.JY");
}
