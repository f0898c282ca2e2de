#pragma once
// Helpers shared by the model's sources; not part of the public API.
#include <string>

#include "platform/cad/CadTypes.h"

namespace kv::cad {

XData MergeXData(const XData& current, const XData& data, Document* doc);
XData XDataPart(const XData& all, const std::string& appName);
// Four lines of the rectangle through the corners, counter-clockwise.
std::vector<geom::Curve> RectangleCurves(const Point3 corners[4]);
// Reflection-aware angle of a transformed direction.
double TransformAngle(const geom::Transform& t, double angle);
double UniformScale(const geom::Transform& t);

}  // namespace kv::cad
