// Roughness symbols on the extension and dimension lines of rotated and aligned dimensions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drafting/shaft/Rough.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// The measurement as the dimension prints it with DIMDEC decimals ("12", ".5"); empty for
// precisions the rule does not know.
std::string MeasureText(double measurement, int dimDec) {
  static const char* const kPictures[] = {"#.#", "#.##", "#.###", "#.####"};
  if (dimDec < 1 || dimDec > 4) return {};
  std::string text = vb::Format(measurement, kPictures[dimDec - 1]);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Width of a text as the drawing writes it: a temporary text, measured and deleted.
double MeasuredWidth(cad::Document& doc, const std::string& text, const Point3& at, double height) {
  if (text.empty()) return 0;
  AddedEntities temporary;
  auto probe = temporary.Keep(doc.ModelSpace()->AddText(text, at, height));
  Point3 lo, hi;
  probe->GetBoundingBox(lo, hi);
  return hi.x - lo.x;
}

}  // namespace

RoughPlace OnRotatedDimension(Lib02Module& lib, cad::Dimension& dim, const Point3& P) {
  auto& doc = *lib.AcadDoc;
  const int dimDec = vb::CInt(doc.GetVariable("DIMDEC").AsDouble());
  const double dimTxt = doc.GetVariable("DIMTxt").AsDouble();
  lib.DimScale = doc.GetVariable("DIMSCALE").AsDouble();
  const Point3 textPos = dim.TextPosition();
  const double M = dim.Measurement();
  const double textWidth =
      MeasuredWidth(doc, MeasureText(M, dimDec), textPos, dimTxt * lib.DimScale);
  Point3 boxMin, boxMax;
  dim.GetBoundingBox(boxMin, boxMax);
  const double arrow = dim.ArrowheadSize(), gap = dim.TextGap();
  // Measured along X when the dimension line lies along X: judged by its angle, as a box width
  // compared exactly would fail on rounding and on dimensions other programs wrote.
  const double turns = std::round(dim.rotation / std::numbers::pi);
  const bool alongX = std::fabs(dim.rotation - turns * std::numbers::pi) < 1e-9;

  // lo and hi are the box along the measured direction; `p` and `text` the pick's and the
  // text's coordinate along it, `pc` the pick's across it.
  double& lo = alongX ? boxMin.x : boxMin.y;
  double& hi = alongX ? boxMax.x : boxMax.y;
  const double text = alongX ? textPos.x : textPos.y;
  const double p = alongX ? P.x : P.y, pc = alongX ? P.y : P.x;
  if (hi - lo > M + 0.5) {
    // Arrows outside: each reaches 2 arrows beyond its extension line, the text stands beyond
    // one of them.
    const double textSpan = textWidth + 2 * gap;
    if (std::fabs(text - lo) < std::fabs(text - hi)) {
      hi -= 2 * arrow;
      lo += 2 * arrow + textSpan;
    } else {
      hi -= 2 * arrow + textSpan;
      lo += 2 * arrow;
    }
  }
  const double line = alongX ? textPos.y - gap - dimTxt / 2 : textPos.x + gap + dimTxt / 2;
  double nearest = std::fabs(hi - p);
  if (nearest > std::fabs(lo - p)) nearest = std::fabs(lo - p);
  if (nearest > std::fabs(line - pc)) nearest = std::fabs(line - pc);

  // The symbol faces the side of the pick: across an extension line (left or right of a
  // vertical one, above or below a horizontal one), or across the dimension line.
  auto across = [&](bool beyond, bool extensionVertical) {
    if (extensionVertical) return beyond ? 4.712385 : 1.570795;
    return beyond ? 0.0 : 3.14159;
  };
  RoughPlace at{P, 0};
  double& tipAlong = alongX ? at.tip.x : at.tip.y;
  double& tipAcross = alongX ? at.tip.y : at.tip.x;
  if (std::fabs(hi - p) == nearest) {
    at.SymbolAngle = across(p > hi, alongX);
    tipAlong = hi;
  } else if (std::fabs(lo - p) == nearest) {
    at.SymbolAngle = across(p > lo, alongX);
    tipAlong = lo;
  } else {
    at.SymbolAngle = across(pc > line, !alongX);
    tipAcross = line;
  }
  return at;
}

namespace {

// A candidate line of an aligned dimension: y = s·x + b, or y = b, or x = b.
struct Candidate {
  enum Kind { Sloped, Horizontal, Vertical } kind;
  double s = 0, b = 0;
};

Candidate Through(const Point3& p, double s) {
  if (s == 0) return {Candidate::Horizontal, 0, p.y};
  return {Candidate::Sloped, s, p.y - s * p.x};
}

}  // namespace

std::optional<RoughPlace> OnAlignedDimension(Lib02Module& lib, cad::Dimension& dim,
                                             const Point3& P) {
  auto& doc = *lib.AcadDoc;
  const double tolerance = doc.GetVariable("PICKBOX").AsDouble();
  Point3 E1 = dim.ExtLine1Point(), E2 = dim.ExtLine2Point();
  if (E1.x > E2.x) std::swap(E1, E2);
  Point3 textPos = dim.TextPosition();
  const double offset = dim.TextHeight() / 2 + dim.TextGap();

  Candidate lines[3];
  if (E1.x == E2.x) {
    // Measured straight up: horizontal extension lines, a vertical dimension line.
    lines[0] = {Candidate::Horizontal, 0, E1.y};
    lines[1] = {Candidate::Horizontal, 0, E2.y};
    lines[2] = {Candidate::Vertical, 0, textPos.x + offset};
  } else {
    const double slope = (E2.y - E1.y) / (E2.x - E1.x);
    textPos.y -= offset / std::cos(std::atan(slope));
    if (slope == 0) {
      // Measured along X: the extension lines stand upright.
      lines[0] = {Candidate::Vertical, 0, E1.x};
      lines[1] = {Candidate::Vertical, 0, E2.x};
      lines[2] = {Candidate::Horizontal, 0, textPos.y};
    } else {
      lines[0] = Through(E1, std::tan(std::atan(slope) + 3.14159 / 2));
      lines[1] = Through(E2, std::tan(std::atan(slope) - 3.14159 / 2));
      lines[2] = Through(textPos, slope);
    }
  }

  for (const Candidate& c : lines) {
    RoughPlace at{P, 0};
    switch (c.kind) {
      case Candidate::Sloped: {
        if (!(std::fabs((P.y - c.b) / c.s - P.x) < tolerance)) continue;
        const double D = P.y - c.s * P.x - c.b;
        at.SymbolAngle = D < 0 ? std::atan(c.s) + 3.14159 : std::atan(c.s);
        at.tip.y = c.b + c.s * P.x;
        return at;
      }
      case Candidate::Horizontal:
        if (!(std::fabs(P.y - c.b) < tolerance)) continue;
        at.SymbolAngle = P.y - c.b < 0 ? 3.14159 : 0;
        at.tip.y = c.b;
        return at;
      case Candidate::Vertical:
        if (!(std::fabs(P.x - c.b) < tolerance)) continue;
        return OnLine({c.b, 0, P.z}, {c.b, 1, P.z}, P);
    }
  }
  return std::nullopt;
}

}  // namespace KvCADLib02
