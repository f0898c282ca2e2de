#include "office/desk/CamData.h"

#include <cmath>

#include "office/desk/DeskFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib03::desk {

namespace vb = kv::vb;

std::pair<double, double> PolarToCartesian(double angle, double radius) {
  const double phi = angle * kPi / 180;
  return {std::cos(phi) * radius, std::sin(phi) * radius};
}

std::pair<double, double> CartesianToPolar(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  if (x == 0) return {y > 0 ? 90.0 : y < 0 ? 270.0 : 0.0, r};
  double theta = std::atan(y / x) * 180 / kPi;
  if (x > 0 && y < 0) theta += 360;
  if (x < 0) theta += 180;
  return {theta, r};
}

std::string CamNumber(double value) {
  if (value == 0) value = 0;  // no "-0.0000" for a negative zero
  std::string text = vb::Format(value, "##0.0000");
  // A full turn that rounds up is the start of the next one.
  if (text == "360.0000") text = "0.0000";
  return text;
}

CamConversion ConvertCamPoints(const std::vector<std::string>& source, CamDirection direction) {
  CamConversion out;
  out.lines.push_back(direction == CamDirection::PolarToCartesian ? "编号   x坐标   y坐标" : "编号   极角   极径");
  int number = 0;
  for (size_t n = 1; n < source.size(); ++n) {
    if (vb::Trim(source[n]).empty()) continue;
    const auto fields = vb::Split(source[n], ",");
    double value[2] = {0, 0};
    bool read = fields.size() == 3;
    for (int f = 0; read && f < 2; ++f) {
      const std::string text = vb::Trim(fields[static_cast<size_t>(f) + 1]);
      read = vb::IsNumeric(text);
      if (read) value[f] = vb::CDbl(text);
    }
    if (!read) {
      out.badLine = static_cast<int>(n) + 1;
      out.problem = fields.size() != 3 ? "应为以逗号分隔的编号和两个数值" : "数值有误";
      out.lines.clear();
      return out;
    }
    const auto [first, second] = direction == CamDirection::PolarToCartesian
                                     ? PolarToCartesian(value[0], value[1])
                                     : CartesianToPolar(value[0], value[1]);
    out.lines.push_back(std::to_string(number++) + "," + CamNumber(first) + "," + CamNumber(second));
  }
  return out;
}

}  // namespace KvCADLib03::desk
