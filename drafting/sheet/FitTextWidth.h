#pragma once
// Narrowing a text until it fits a width: the frame's company name, the hole tables' codes,
// names and remarks.
namespace kv::cad {
class TextBase;
}

namespace KvCADLib02 {

inline constexpr double kWidthFactorStep = 0.05;
// Below this a text is no longer legible; one that still does not fit stays as wide.
inline constexpr double kMinWidthFactor = 0.05;

// While the text's extent along X is at least `limit`, lowers its width factor by 0.05, never
// below 0.05 (at most 13 steps from 0.7). A text that draws nothing is left alone.
void FitTextWidth(kv::cad::TextBase& text, double limit);

// `paperLimit` × `scale` taken to a whole number, a half going to the even neighbour
// (54 × 0.25 gives 14, 54 × 0.4 gives 22); kept in a double, so no scale overflows it.
double ScaledWidthLimit(double paperLimit, double scale);

}  // namespace KvCADLib02
