// The deviations of one picked dimension, from the tolerance table or typed.
#include <cmath>
#include <numbers>
#include <optional>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/FrmAddTol.h"
#include "drafting/drawtools/Rules.h"
#include "drafting/drawtools/ToleranceTable.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// The zone's deviations at the dimension's size; nothing after a message.
std::optional<kv::tolerance::ZoneDeviations> LookUp(Lib02Module& lib, const cad::Dimension& dim,
                                                     const std::string& code) {
  double size = dim.Measurement();
  // Degrees with the exact pi, so a right angle is 90 and not a hair above it; the last bits of
  // the measured angle are noise, not a size.
  if (dim.ObjectName().find("Angular") != std::string::npos)
    size = std::round(size * 180 / std::numbers::pi * 1e9) / 1e9;
  std::optional<kv::tolerance::ZoneDeviations> zone;
  try {
    lib.OpenCn();
    zone = kv::tolerance::LookUpZone(*lib.Cn, size, code, kv::tolerance::ZoneKind(code));
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    lib.CloseCn();
    ShowFailure(e);
    return std::nullopt;
  }
  lib.CloseCn();
  if (!zone) Feedback("库中不存在符合条件的公差带！");
  return zone;
}

}  // namespace

void DrawTool::AddTol() {
  TrappedCommand([](Lib02Module& lib) {
    auto& dlg = FrmAddTol::Instance();
    if (!lib.ShowForValues(dlg)) return;
    EntityPtr picked;
    Point3 at;
    lib.AcadDoc->Utility().GetEntity(picked, at);
    // Once a dimension is picked the dialog's values are read, and it goes on every path.
    const UnloadAtEnd unload(dlg);
    auto dim = std::dynamic_pointer_cast<cad::Dimension>(picked);
    if (!dim) {
      Feedback("选择对象只能为尺寸，请重新选择！");
      return;
    }
    const double ratio = vb::CDbl(dlg.TxtScale.Text());
    std::string upper, lower;
    if (dlg.OptData.Value()) {
      upper = vb::Trim(dlg.TxtTP.Text());
      lower = vb::Trim(dlg.TxtTM.Text());
    } else {
      const auto zone = LookUp(lib, *dim, dlg.TxtCode.Text());
      if (!zone) return;
      upper = zone->upper;
      lower = zone->lower;
    }
    dlg.Unload();
    // Everything is worked out before the first property changes, so a failure leaves the
    // dimension as it was.
    const ToleranceSettings s = DeriveTolerance(upper, lower, ratio);
    dim->SetToleranceDisplay(cad::acTolDeviation);
    dim->SetTolerancePrecision(s.precision);
    dim->SetToleranceJustification(0);
    dim->SetToleranceSuppressTrailingZeros(s.suppressZeros);
    dim->SetToleranceHeightScale(s.heightScale);
    dim->SetToleranceUpperLimit(s.upperValue);
    dim->SetToleranceLowerLimit(s.lowerValue);
    dim->Update();
  });
}

}  // namespace KvCADLib02
