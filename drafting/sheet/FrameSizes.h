#pragma once
// The twenty sheet sizes: their frame drawings (GB/T 14689 basic and lengthened formats) and
// the points the frame and title-block commands write at. Paper millimetres, frame at the
// origin. The frame generator in tools/ draws from the same rows, so a drawing and the points
// the commands use cannot drift apart.
#include <array>
#include <string_view>

namespace KvCADLib02 {

struct SheetSize {
  const char* size;      // as the frame dialog lists it ("A1x2.5")
  const char* frame;     // the drawing's file stem and block name ("A1x2W")
  double width, height;  // the trimmed sheet
  double margin;         // c: the frame line's distance from the edge (25 on the left)
  double companyX, companyY;  // centre of the company-name text
  double titleX, titleY;      // lower-left corner of the title block
  double titleT;              // base of the upper-left code box
};

inline constexpr std::array<SheetSize, 20> kSheetSizes{{
    {"A0", "A0", 1189, 841, 10, 1149, 47.5, 999, 10, 819},
    {"A1", "A1", 841, 594, 10, 801, 47.5, 651, 10, 572},
    {"A1x2.5", "A1x2W", 1486, 841, 10, 1446, 47.5, 1296, 10, 819},
    {"A1x3", "A1x3", 1783, 841, 10, 1743, 47.5, 1593, 10, 819},
    {"A1x4", "A1x4", 2378, 841, 10, 2338, 47.5, 2188, 10, 819},
    {"A2", "A2", 594, 420, 10, 554, 47.5, 404, 10, 398},
    {"A2x2.5", "A2x2W", 1051, 594, 10, 1011, 47.5, 861, 10, 572},
    {"A2x3", "A2x3", 1261, 594, 10, 1221, 47.5, 1071, 10, 572},
    {"A2x4", "A2x4", 1682, 594, 10, 1642, 47.5, 1492, 10, 572},
    {"A2x5", "A2x5", 2102, 594, 10, 2062, 47.5, 1912, 10, 572},
    {"A3", "A3", 420, 297, 5, 385, 42.5, 235, 5, 280},
    {"A3x3", "A3x3", 891, 420, 10, 851, 47.5, 701, 10, 398},
    {"A3x4", "A3x4", 1189, 420, 10, 1149, 47.5, 999, 10, 398},
    {"A3x5", "A3x5", 1486, 420, 10, 1446, 47.5, 1296, 10, 398},
    {"A3x6", "A3x6", 1783, 420, 10, 1743, 47.5, 1593, 10, 398},
    {"A4", "A4", 210, 297, 5, 175, 42.5, 25, 5, 280},
    {"A4x3", "A4x3", 630, 297, 5, 595, 42.5, 445, 5, 280},
    {"A4x4", "A4x4", 841, 297, 5, 806, 42.5, 656, 5, 280},
    {"A4x5", "A4x5", 1051, 297, 5, 1016, 42.5, 866, 5, 280},
    {"A4x6", "A4x6", 1261, 297, 5, 1226, 42.5, 1076, 5, 280},
}};

// The row of a size as listed, or nullptr.
inline const SheetSize* SheetBySize(std::string_view size) {
  for (const auto& s : kSheetSizes)
    if (size == s.size) return &s;
  return nullptr;
}

// The row of a frame block name (case as written), or nullptr.
inline const SheetSize* SheetByFrame(std::string_view frame) {
  for (const auto& s : kSheetSizes)
    if (frame == s.frame) return &s;
  return nullptr;
}

// The title block is this wide and high; its cells are laid out by the frame drawings.
inline constexpr double kTitleWidth = 180;
inline constexpr double kTitleHeight = 45;

}  // namespace KvCADLib02
