#pragma once
// Cam profiles as point lists: polar (angle in degrees, radius) or Cartesian (x, y). A file's
// first line is a heading; every further line is "number, first value, second value".
#include <string>
#include <utility>
#include <vector>

namespace KvCADLib03::desk {

enum class CamDirection { PolarToCartesian, CartesianToPolar };

// (x, y) of the point at `angle` degrees and `radius`.
std::pair<double, double> PolarToCartesian(double angle, double radius);
// (angle, radius) of (x, y), the angle from 0 to below 360 degrees: 90 or 270 on the y axis,
// 0 at the origin.
std::pair<double, double> CartesianToPolar(double x, double y);
// "##0.0000": at least one digit before the point, four after it.
std::string CamNumber(double value);

struct CamConversion {
  std::vector<std::string> lines;  // the target file, heading first
  int badLine = 0;                 // the source line (from 1) that could not be read, or 0
  std::string problem;             // what is wrong with it
};
// The whole target of a source file's lines; empty lines are skipped. Stops at the first
// line that cannot be read, saying which.
CamConversion ConvertCamPoints(const std::vector<std::string>& source, CamDirection direction);

}  // namespace KvCADLib03::desk
