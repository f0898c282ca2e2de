#pragma once
// Entities as numbers, for tests that compare a drawn part with its worked example entity by
// entity: lines (x1 y1 x2 y2), arcs (cx cy r start end), circles (cx cy r), polylines (x y
// bulge of each vertex), hatches (pattern angle, pattern scale, loops; kind "hatch NAME").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/cad/Block.h"

namespace kv::testing {

struct Shape {
  std::string kind;
  std::string layer;
  std::vector<double> v;
};

inline Shape ShapeOf(const kv::cad::Entity& e) {
  Shape s;
  s.layer = e.Layer();
  if (auto* line = dynamic_cast<const kv::cad::Line*>(&e)) {
    s.kind = "line";
    const auto a = line->StartPoint(), b = line->EndPoint();
    s.v = {a.x, a.y, b.x, b.y};
  } else if (auto* arc = dynamic_cast<const kv::cad::Arc*>(&e)) {
    s.kind = "arc";
    s.v = {arc->Center().x, arc->Center().y, arc->Radius(), arc->StartAngle(), arc->EndAngle()};
  } else if (auto* circle = dynamic_cast<const kv::cad::Circle*>(&e)) {
    s.kind = "circle";
    s.v = {circle->Center().x, circle->Center().y, circle->Radius()};
  } else if (auto* pline = dynamic_cast<const kv::cad::PolylineBase*>(&e)) {
    s.kind = "polyline";
    const auto xyz = pline->Coordinates();
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
      s.v.push_back(xyz[i]);
      s.v.push_back(xyz[i + 1]);
      s.v.push_back(pline->GetBulge(static_cast<int>(i / 3)));
    }
  } else if (auto* hatch = dynamic_cast<const kv::cad::Hatch*>(&e)) {
    s.kind = "hatch " + hatch->PatternName();
    s.v = {hatch->PatternAngle(), hatch->PatternScale(), static_cast<double>(hatch->NumberOfLoops())};
  } else {
    s.kind = "other";
  }
  return s;
}

// What a hatch mirrored about a horizontal or an upright line reports as its pattern angle
// when the angle is not set again: -pi/2 - angle, within [0, pi).
inline double MirroredPatternAngle(double angle) {
  const double r = std::fmod(-M_PI / 2 - angle, M_PI);
  return r < 0 ? r + M_PI : r;
}

// The entities of a definition in their order.
inline std::vector<Shape> ShapesOf(const kv::cad::Block& blk) {
  std::vector<Shape> out;
  for (const auto& e : blk) out.push_back(ShapeOf(*e));
  return out;
}

// Compares kinds, layers and every number within tol (an arc's angles modulo a full turn);
// reports the first difference.
inline ::testing::AssertionResult SameShapes(const std::vector<Shape>& want, const std::vector<Shape>& got,
                                             double tol = 1e-6) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << want.size() << " entities wanted, " << got.size() << " drawn";
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& w = want[i];
    const auto& g = got[i];
    if (w.kind != g.kind || w.layer != g.layer || w.v.size() != g.v.size())
      return ::testing::AssertionFailure() << "entity " << i + 1 << ": wanted " << w.kind << " on " << w.layer
                                           << " (" << w.v.size() << " numbers), drawn " << g.kind << " on "
                                           << g.layer << " (" << g.v.size() << ")";
    for (size_t j = 0; j < w.v.size(); ++j) {
      double diff = std::abs(w.v[j] - g.v[j]);
      // An arc's angles are the same modulo a full turn.
      if (w.kind == "arc" && j >= 3) diff = std::min(std::fmod(diff, 2 * M_PI), 2 * M_PI - std::fmod(diff, 2 * M_PI));
      if (!(diff <= tol))
        return ::testing::AssertionFailure() << "entity " << i + 1 << " (" << w.kind << ") number " << j + 1
                                             << ": wanted " << w.v[j] << ", drawn " << g.v[j];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kv::testing
