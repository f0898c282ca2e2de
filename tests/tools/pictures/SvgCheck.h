#pragma once
// Reads an SVG picture back with an XML parser of its own (pugixml), so the tests check what
// a viewer would read rather than the writer's own idea of it.
#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

struct Picture {
  explicit Picture(const std::string& text);
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok = false;  // well-formed, an <svg> root with a viewBox
  std::string error;
  pugi::xml_document xml;
  pugi::xml_node svg;
  std::array<double, 4> viewBox{};        // x y width height
  std::vector<pugi::xml_node> drawn;      // the elements inside the drawing group, in order
  double UnitsPerPixel() const { return viewBox[2] / svg.attribute("width").as_double(); }
  // The drawn elements of one tag.
  std::vector<pugi::xml_node> All(const char* tag) const;
};

// A path's data as commands with their numbers: {"M", {x, y}}, {"A", {rx, ry, rot, large,
// sweep, x, y}}, {"L", {x, y}}, {"Z", {}}.
struct PathStep {
  std::string command;
  std::vector<double> numbers;
};
std::vector<PathStep> ParsePath(const std::string& d);

// The centre of an SVG arc from `from` through the step's flags (the endpoint rules of the
// SVG specification), in SVG coordinates.
std::array<double, 2> ArcCentre(double x1, double y1, const PathStep& arc);

// The numbers of an attribute such as stroke-dasharray or viewBox.
std::vector<double> Numbers(const char* text);

// The clipped hatch lines of a picture, per hatch: the sign of dx·dy of their first line on
// screen (+1 for "\", -1 for "/"), in drawing order.
std::vector<int> HatchDirections(const Picture& p);

}  // namespace kvtest
