#pragma once
// Pictures of drawings: the entities of a block (model space or any definition) as an SVG
// document of a fixed size in pixels, for the dialog pictures, tree icons and charts that
// generators write at build time. The document depends on nothing but the block and the
// options, so the same drawing always gives the same bytes.
//
// What is drawn, in the block's order, one SVG element per entity (a dimension two, a
// reference what its definition holds):
//   line                 <line>
//   arc                  <path> "M ... A ..."
//   circle               <circle>
//   ellipse              <ellipse> (rotated), or <path> for an elliptical arc
//   polyline             <path>, bulges as arcs, "Z" when closed; a constant width > the pen
//                        becomes the stroke width
//   point                a small filled <circle>
//   text, attribute      <text> at the fixed text metric's box: baseline start, height as the
//                        font size, stretched to the measured width (textLength)
//   multi-line text      <text> with one <tspan> per paragraph, formatting codes dropped
//   hatch                <path> of its loops, filled (even-odd): a light grey for patterns,
//                        the layer's colour for SOLID; pattern lines only with patternLines
//   dimension            its lines and arrows as <path>, its displayed text as <text>
//   block reference      its definition through the insertion transform, nested up to 32
//                        levels, then its visible attribute references
//   anything else        the curves the drawing model gives it, as <path>
// Invisible entities and entities on a layer that is off or frozen are left out. Inside a
// reference an entity on layer "0" takes the reference's layer. Attribute definitions are
// drawn (as their tag) only when their own block is drawn, never through a reference.
//
// Coordinates are drawing units with y negated (SVG's y runs down). The viewBox is the
// extents of what is drawn, widened to the picture's aspect ratio, plus the margin; an empty
// block gives a viewBox one unit across around its origin. Pens are given in pixels and
// written in drawing units, so every picture of a given size has the same pen whatever the
// drawing's size. Numbers are written with as many decimals as make 1/100 of a pixel (at
// most 9), trailing zeros dropped.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/Block.h"

namespace kv::pictures {

struct Pen {
  std::string colour = "#000000";  // "#rrggbb"
  double width = 1;                // pixels
  std::vector<double> dashes;      // pixels: dash, gap, dash, gap ...; empty is a solid line
};

// Layers by upper-case name: "OBJ" black and wide, "CEN" red dash-dot, "HID" dashed,
// "PHA" grey dash-dot-dot.
std::map<std::string, Pen> DefaultLayerPens();

struct SvgOptions {
  int width = 240;   // pixels, 1 to 4096
  int height = 160;  // pixels, 1 to 4096
  double margin = 8;  // pixels on every side, less than half of either size
  std::string background = "#ffffff";  // empty: transparent
  std::string hatchFill = "#d9d9d9";   // patterned hatches
  // Also draw a patterned hatch's lines (solid, in its layer's pen, clipped to its loops) over
  // its fill, as a <clipPath> and a <g> of <line>s: for pictures where the hatch's direction
  // is what they show.
  bool patternLines = false;
  std::map<std::string, Pen> layers = DefaultLayerPens();  // by upper-case layer name
  Pen thin{"#808080", 0.75, {}};  // every layer not named (dimensions, thin lines, "0")

  // The pen of a layer, its name compared without regard to ASCII letter case.
  const Pen& PenOf(std::string_view layer) const;
};

// The SVG document of the block's entities. Options out of range raise kv::vb::Error 5
// naming the option; nothing in the block can make the document malformed (texts are
// escaped, bytes that are not UTF-8 become U+FFFD, control characters are dropped).
std::string RenderSvg(const kv::cad::Block& block, const SvgOptions& options = {});

// RenderSvg written to `file` through the replacement guard (the old file stays whole when
// anything fails).
void WriteSvg(const std::filesystem::path& file, const kv::cad::Block& block,
              const SvgOptions& options = {});

}  // namespace kv::pictures
