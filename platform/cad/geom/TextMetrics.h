#pragma once
// A fixed, documented text metric, so every text extent and every fitting loop is
// deterministic (real SHX/TTF outlines are not needed to place annotations).
// The tables and the rules are documented in TextMetrics.cpp beside this header.
#include <string_view>

namespace kv::cad {

struct TextExtent {
  double width = 0;    // advance width of the whole string, left to right
  double ascent = 0;   // above the baseline
  double descent = 0;  // below the baseline (positive number)
};

// Extent of one line of text drawn at `height` with `widthFactor`, in the font of `fontFile`
// (with `bigFontFile` for CJK characters; an empty big font uses the font's own CJK advance).
// Control codes %%c %%d %%p %%% count as one glyph each; %%u and %%o have no width.
// Strictly increasing in widthFactor for any non-empty text (a text of only %%u/%%o is 0 wide).
// A height or width factor of 0 or less measures as an empty extent; a non-finite one raises
// kv::vb::Error 5.
TextExtent MeasureText(std::string_view text, std::string_view fontFile,
                       std::string_view bigFontFile, double height, double widthFactor);

}  // namespace kv::cad
