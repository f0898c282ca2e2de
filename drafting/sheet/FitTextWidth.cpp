#include "drafting/sheet/FitTextWidth.h"

#include "platform/cad/Text.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

void FitTextWidth(kv::cad::TextBase& text, double limit) {
  auto width = [&text] {
    const auto box = text.Extents();
    return box.Empty() ? 0.0 : box.max.x - box.min.x;
  };
  while (width() >= limit) {
    // Each step lands on its decimal (0.3, not 0.29999999999999988), so a text exactly as wide
    // as the limit at a step is judged the same on every machine.
    const double next = kv::vb::Round(text.ScaleFactor() - kWidthFactorStep, 12);
    if (next < kMinWidthFactor) break;
    text.SetScaleFactor(next);
  }
}

double ScaledWidthLimit(double paperLimit, double scale) {
  return kv::vb::Round(paperLimit * scale, 0);
}

}  // namespace KvCADLib02
