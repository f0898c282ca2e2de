/*
 * Turns numbers and typed texts into dimension texts, tolerance settings and drilling depths,
 * keeping no state between calls. DeriveTolerance counts decimals with DecimalsOf and turns the
 * lower deviation with NegatedText. ExtraDrillDepth tries the fine-thread rules first and ends in
 * CoarseExtraOf, so a size that is not listed still gets a depth.
 */
#include "drafting/drawtools/Rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;

std::string ArcLengthText(double length, int dimdec) {
  static const char* const kPictures[] = {"0", "0.#", "0.##", "0.###"};
  // A negative `dimdec` gets four decimals too, so the table is never read outside 0 to 3.
  const char* picture = dimdec >= 0 && dimdec <= 3 ? kPictures[dimdec] : "0.####";
  std::string text = vb::Format(length, picture);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string ChamferNote(std::string_view text) {
  // The sign may take several bytes, so its whole length is compared and cut: "1x45°" gives
  // "1x45%%d".
  static constexpr std::string_view kDegree = "°";
  if (text.size() >= kDegree.size() && text.substr(text.size() - kDegree.size()) == kDegree)
    return std::string(text.substr(0, text.size() - kDegree.size())) + "%%d";
  return std::string(text);
}

std::string CutMeasurement(double measurement, int dimdec) {
  std::string m = vb::CStr(measurement);
  // `p` counts from 1, so the first `dimdec + p` characters hold the point and `dimdec` digits:
  // 25.678 with 2 has p = 3 and keeps "25.67".
  const auto p = static_cast<int>(vb::InStr(m, "."));
  if (p > 0 && static_cast<int>(vb::Len(m)) > dimdec + p) m = vb::Left(m, dimdec + p);
  while (!m.empty() && m.back() == '0' && m.find('.') != std::string::npos) m.pop_back();
  return m;
}

int DecimalsOf(std::string_view text) {
  const auto p = static_cast<int>(vb::InStr(text, "."));
  return p == 0 ? 0 : static_cast<int>(vb::Len(text)) - p;
}

std::string NegatedText(std::string_view text) {
  if (!text.empty() && text.front() == '-') return std::string(text.substr(1));
  if (!text.empty() && text.front() == '+') return "-" + std::string(text.substr(1));
  return "-" + std::string(text);
}

ToleranceSettings DeriveTolerance(const std::string& upper, const std::string& lower,
                                  double heightRatio) {
  ToleranceSettings s;
  s.upperValue = vb::CDbl(upper);
  const double lowerRead = vb::CDbl(lower);
  s.suppressZeros = s.upperValue == 0 || lowerRead == 0;
  const int n = std::max(DecimalsOf(upper), DecimalsOf(lower));
  s.upper = upper;
  // A zero keeps its text, or "0" would become "-0".
  s.lower = lowerRead != 0 ? NegatedText(lower) : lower;
  s.lowerValue = lowerRead != 0 ? -lowerRead : lowerRead;
  s.precision = n >= 1 && n <= 4 ? n : 5;
  // The texts are compared, not the values: "0.02" with "-0.02" turns into equal texts and takes
  // 1, so the ratio passed in is then neither used nor checked.
  s.heightScale = s.upper == s.lower ? 1 : heightRatio;
  if (!(s.heightScale > 0))
    throw vb::Error(vb::kErrInvalidCall, "公差文字高度比例必须大于 0");
  return s;
}

namespace {

struct CoarseExtra {
  double d, extra;
};
constexpr CoarseExtra kCoarse[] = {{3, 3},   {4, 4},   {4.5, 5}, {5, 5},   {6, 6},
                                   {8, 8},   {10, 9},  {12, 11}, {14, 12}, {16, 12},
                                   {18, 15}, {20, 15}, {22, 15}, {24, 18}, {30, 21}};

struct FineRule {
  double p;  // 0: any pitch
  std::initializer_list<double> diameters;
  double extra;
};
// The first rule that fits wins. 8 with pitch 1 gives 6, while 14 with pitch 1.5 is in no rule and
// falls back to the coarse 12.
const FineRule kFine[] = {{0, {4, 5}, 3},
                          {0.75, {6, 8, 10}, 5},
                          {1, {8, 10, 12, 16, 20, 24, 30}, 6},
                          {1.25, {10, 12}, 8},
                          {1.5, {12, 16, 20, 24, 30}, 9},
                          {2, {20, 24, 30}, 12}};

double CoarseExtraOf(double d) {
  const CoarseExtra* best = &kCoarse[0];
  for (const auto& c : kCoarse) {
    const double gap = std::fabs(c.d - d), bestGap = std::fabs(best->d - d);
    // For 7 both 6 and 8 are 1 away, and the larger one gives 8. Above 30 the last entry applies.
    if (gap < bestGap || (gap == bestGap && c.d > best->d)) best = &c;
  }
  return best->extra;
}

}  // namespace

double ExtraDrillDepth(double d, double p, bool coarse) {
  if (!coarse) {
    for (const auto& rule : kFine) {
      if (rule.p != 0 && rule.p != p) continue;
      if (std::find(rule.diameters.begin(), rule.diameters.end(), d) != rule.diameters.end())
        return rule.extra;
    }
  }
  return CoarseExtraOf(d);
}

}  // namespace KvCADLib02::drawtools
