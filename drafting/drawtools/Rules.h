#pragma once
// The values the drawing tools work out from texts and numbers before they touch the drawing.
#include <string>
#include <string_view>

namespace KvCADLib02::drawtools {

// An arc length written with the decimals DIMDEC asks for ("0", "0.#" ... "0.####" beyond 3),
// trailing zeros and a trailing point dropped: 15.71, 16, 15.708, 12.
std::string ArcLengthText(double length, int dimdec);

// A chamfer note as the drawing takes it: a trailing "°" becomes the degree code "%%d", any
// other text stays whole.
std::string ChamferNote(std::string_view text);

// A dimension's measurement as text, cut (not rounded) to DIMDEC decimals, trailing zeros
// dropped; a point may remain ("25."), since the text only serves to measure a width.
std::string CutMeasurement(double measurement, int dimdec);

// The characters behind the first "." of a number's text (0 without one).
int DecimalsOf(std::string_view text);

// A deviation's text with its sign turned, its digits kept: "-0.013" gives "0.013", "0.020"
// gives "-0.020", "+0.02" gives "-0.02".
std::string NegatedText(std::string_view text);

// What a dimension gets from an upper and a lower deviation and a height ratio.
struct ToleranceSettings {
  int precision = 5;          // decimals 1 to 4, else 5
  bool suppressZeros = false;  // either deviation is zero
  double heightScale = 1;     // 1 when both texts read alike once the lower one is turned
  std::string upper, lower;   // the texts handed over; the lower one with its sign turned
  double upperValue = 0, lowerValue = 0;
};
// Raises 13 when a deviation is not a number, 5 when the ratio it needs is not positive.
ToleranceSettings DeriveTolerance(const std::string& upper, const std::string& lower,
                                  double heightRatio);

// How much deeper than the thread a tapped hole is drilled. Coarse threads by diameter, fine
// threads by their rules; a size neither covers takes the coarse depth of its diameter, or of
// the nearest diameter listed (the larger on a tie), so the drill always runs past the thread.
double ExtraDrillDepth(double d, double p, bool coarse);

}  // namespace KvCADLib02::drawtools
