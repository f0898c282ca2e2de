/*
 * Reads SVG text back into values that tests can compare: elements, number lists, path steps, arc
 * centres and hatch directions. Constructing a Picture does the parsing and sets ok as its last
 * step, so callers check ok before using the nodes, which are handles into the document the
 * Picture owns. The path and number readers expect tokens separated by white space. Path steps
 * then feed the arc calculation, which turns the endpoint form back into a centre.
 */
#include "tests/tools/pictures/SvgCheck.h"

#include <cmath>
#include <sstream>

namespace kvtest {

Picture::Picture(const std::string& text) {
  const auto result = xml.load_string(text.c_str());
  if (!result) {
    error = result.description();
    return;
  }
  svg = xml.child("svg");
  // On a missing root pugixml returns an empty attribute, so Numbers gives an empty list and the
  // test below covers both cases.
  const auto box = Numbers(svg.attribute("viewBox").value());
  if (!svg || box.size() != 4) {
    error = "no <svg> root with a viewBox";
    return;
  }
  for (size_t i = 0; i < 4; ++i) viewBox[i] = box[i];
  for (auto node : svg.child("g").children())
    if (node.type() == pugi::node_element) drawn.push_back(node);
  ok = true;
}

std::vector<pugi::xml_node> Picture::All(const char* tag) const {
  std::vector<pugi::xml_node> out;
  for (const auto& n : drawn)
    if (std::string(n.name()) == tag) out.push_back(n);
  return out;
}

std::vector<double> Numbers(const char* text) {
  std::vector<double> out;
  std::istringstream in(text ? text : "");
  for (double v; in >> v;) out.push_back(v);
  return out;
}

std::vector<PathStep> ParsePath(const std::string& d) {
  std::vector<PathStep> steps;
  std::istringstream in(d);
  for (std::string token; in >> token;) {
    if (std::isalpha(static_cast<unsigned char>(token[0])))
      steps.push_back({token, {}});
    else if (!steps.empty())
      steps.back().numbers.push_back(std::stod(token));
  }
  return steps;
}

std::array<double, 2> ArcCentre(double x1, double y1, const PathStep& arc) {
  const double rx = arc.numbers.at(0), ry = arc.numbers.at(1), phi = arc.numbers.at(2) * M_PI / 180;
  const bool large = arc.numbers.at(3) != 0, sweep = arc.numbers.at(4) != 0;
  const double x2 = arc.numbers.at(5), y2 = arc.numbers.at(6);
  const double c = std::cos(phi), s = std::sin(phi);
  const double xp = c * (x1 - x2) / 2 + s * (y1 - y2) / 2, yp = -s * (x1 - x2) / 2 + c * (y1 - y2) / 2;
  const double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const double den = rx * rx * yp * yp + ry * ry * xp * xp;
  // Rounding can push the quotient slightly below zero, hence the max. For radius 10 from (10, 0)
  // to (0, -10) with both flags 0, xp = yp = 5, num and den are 5000 and k is -1, which puts the
  // centre at (0, 0).
  const double k = (large == sweep ? -1 : 1) * std::sqrt(std::max(0.0, num / den));
  const double cxp = k * rx * yp / ry, cyp = -k * ry * xp / rx;
  return {c * cxp - s * cyp + (x1 + x2) / 2, s * cxp + c * cyp + (y1 + y2) / 2};
}

std::vector<int> HatchDirections(const Picture& p) {
  std::vector<int> out;
  for (const auto& n : p.drawn) {
    if (std::string(n.name()) != "g" || !n.attribute("clip-path")) continue;
    const auto line = n.child("line");
    if (!line) continue;
    const double dx = line.attribute("x2").as_double() - line.attribute("x1").as_double();
    const double dy = line.attribute("y2").as_double() - line.attribute("y1").as_double();
    // A horizontal or vertical line has a product of zero and counts as -1.
    out.push_back(dx * dy > 0 ? 1 : -1);
  }
  return out;
}

}  // namespace kvtest
