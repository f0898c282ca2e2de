#pragma once
// The library module of KvCADLib01 (rings, pins, keys, nuts and rivets): the core variables
// and the part-block working state, plus the frame every one of its sixteen commands runs.
#include <functional>
#include <string>

#include "common/PartBlock.h"
#include "platform/cad/Document.h"
#include "platform/vb/Error.h"

namespace KvCADLib01 {

using kv::cad::Point3;
using kv::libcore::ActiveLayerScope;
using kv::libcore::AddPartLine;
using kv::libcore::AddPartPolyline;
using kv::libcore::CreatePartLayers;
using kv::libcore::kBearingRefusal;
using kv::libcore::kInsertPrompt;
using kv::libcore::kRefusal;
using kv::libcore::MakeActive;
using kv::libcore::PartFrame;
using kv::libcore::SizeRow;
using kv::libcore::SizeText;

// The pi of the drawings.
inline constexpr double kPi = 3.14159;

class Lib01Module : public kv::libcore::PartModule {
 public:
  using PartModule::PartModule;
};

// This library's one module object.
Lib01Module& Lib01();

// Every command: AttachCad (and DIMSCALE when the part needs it), the dialog, the values it
// accepted, then the worker. A run-time error ends the command quietly, and the connection
// the dialog opened is closed however it ends.
template <class Dlg, class Values, class Draw>
void RunCommand(Values values, Draw draw, bool readDimScale = false) {
  auto& lib = Lib01();
  kv::libcore::Quietly([&] {
    kv::libcore::CommandData data(lib);
    kv::libcore::AttachCad(lib);
    if (readDimScale) lib.ReadDimScale();
    auto& dlg = Dlg::Instance();
    if (!lib.ShowForValues(dlg)) return;
    const auto chosen = values(dlg);
    dlg.Unload();
    draw(chosen);
  });
}

// Steps 7 and 8 for the parts that make sure of "OBJ", "CEN", "OTH" and "HID", in that order:
// the layers, then the definition holding what `draw` adds.
void BuildPart(PartFrame& part, const std::function<void(kv::cad::Block&)>& draw);

// Every value of the row is a positive number (a dimension).
bool AllPositive(const SizeRow& row);

// Whether a part can be drawn from `row`: every value positive, and `derive`, which works
// out the points and says whether they meet the drawing's conditions, true. An arithmetic
// error in it (a ratio outside the arc sine's domain, a slope with no run) means no.
template <class F>
bool Drawable(const SizeRow& row, F derive) {
  if (!AllPositive(row)) return false;
  try {
    return derive();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
    return false;
  }
}

}  // namespace KvCADLib01
