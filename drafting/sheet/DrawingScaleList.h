#pragma once
// The fifteen drawing scales the sheet dialogs offer, in their fixed order, each with the
// DimScale it stands for (1:n is n, n:1 is 1/n).
#include <array>

namespace kv::forms {
class ComboBox;
}

namespace KvCADLib02 {

struct DrawingScale {
  const char* entry;
  double value;
};

inline constexpr std::array<DrawingScale, 15> kDrawingScaleList{{
    {"1:1", 1},   {"1:2", 2},     {"1:5", 5},     {"1:10", 10}, {"2:1", 0.5},
    {"5:1", 0.2}, {"1:1.5", 1.5}, {"1:2.5", 2.5}, {"1:3", 3},   {"1:4", 4},
    {"1:6", 6},   {"2.5:1", 0.4}, {"4:1", 0.25},  {"1:20", 20}, {"1:50", 50},
}};

// The position of the entry whose value equals `scale` exactly, -1 when none does.
int DrawingScaleIndex(double scale);

// Clears the box and adds the entries in list order; selects nothing.
void FillDrawingScales(kv::forms::ComboBox& box);

}  // namespace KvCADLib02
