/*
 * Finds a scale in the fixed list and fills a combo box in the same order, so box positions match
 * DrawingScaleIndex.
 */
#include "drafting/sheet/DrawingScaleList.h"

#include "platform/forms/Controls.h"

namespace KvCADLib02 {

int DrawingScaleIndex(double scale) {
  for (size_t i = 0; i < kDrawingScaleList.size(); ++i)
    if (kDrawingScaleList[i].value == scale) return static_cast<int>(i);
  return -1;
}

void FillDrawingScales(kv::forms::ComboBox& box) {
  box.Clear();
  for (const auto& s : kDrawingScaleList) box.AddItem(s.entry);
}

}  // namespace KvCADLib02
