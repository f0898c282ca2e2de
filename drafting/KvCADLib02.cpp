// KvCADLib02: the classes of the drafting tools: parts list and balloons, drawing tools,
// shafts, sheets, hole tables, parameter tables.
#include "drafting/bom/AsmTool.h"
#include "drafting/bom/BOM.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/holes/HoleDesign.h"
#include "drafting/holes/HoleGY.h"
#include "drafting/paramtables/YSB.h"
#include "drafting/shaft/Rough.h"
#include "drafting/shaft/Shaft.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/JSYQ.h"
#include "drafting/sheet/MXB.h"
#include "drafting/sheet/TableTool.h"
#include "drafting/sheet/UnitDwg.h"
#include "platform/com/Registry.h"

// Ties each class of the drafting library to the text name under which it can be requested, so the
// tools are reached by name without the caller including their headers. The names are the contract
// with callers: when a C++ class is renamed, its string has to stay as it is. A further class
// needs its header included above and its own line here, with a name not yet used.
KV_REGISTER_CLASSES(registry) {
  registry.Register<KvCADLib02::BOM>("KvCADLib02.BOM");
  registry.Register<KvCADLib02::AsmTool>("KvCADLib02.AsmTool");
  registry.Register<KvCADLib02::DrawTool>("KvCADLib02.DrawTool");
  registry.Register<KvCADLib02::Shaft>("KvCADLib02.Shaft");
  registry.Register<KvCADLib02::Rough>("KvCADLib02.Rough");
  registry.Register<KvCADLib02::Frame>("KvCADLib02.Frame");
  registry.Register<KvCADLib02::MXB>("KvCADLib02.MXB");
  registry.Register<KvCADLib02::JSYQ>("KvCADLib02.JSYQ");
  registry.Register<KvCADLib02::UnitDwg>("KvCADLib02.UnitDwg");
  registry.Register<KvCADLib02::TableTool>("KvCADLib02.TableTool");
  registry.Register<KvCADLib02::HoleDesign>("KvCADLib02.HoleDesign");
  registry.Register<KvCADLib02::HoleGY>("KvCADLib02.HoleGY");
  registry.Register<KvCADLib02::YSB>("KvCADLib02.YSB");
}
