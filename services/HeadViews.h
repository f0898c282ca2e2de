#pragma once
// The centre-line cross and the hexagon-head views the part libraries build their blocks
// from. They add to the container they are given; the two that switch the active layer put
// the previous one back on every path, also when the host refuses an entity.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cad/Document.h"

namespace kv::services {

// Makes `layerName` the active layer for its lifetime. A missing layer raises the host's
// error before anything changes.
class ActiveLayerSwitch {
 public:
  ActiveLayerSwitch(cad::Document& doc, const std::string& layerName);
  ~ActiveLayerSwitch();
  ActiveLayerSwitch(const ActiveLayerSwitch&) = delete;
  ActiveLayerSwitch& operator=(const ActiveLayerSwitch&) = delete;

 private:
  cad::Document& doc_;
  std::shared_ptr<cad::Layer> previous_;
};

void DrawCenLineC(cad::Document& doc, cad::Block& container, double x, double y, double e);
// Orient 1: the head extends toward +X; any other value toward −X.
void DrawHeadZ(cad::Block& container, double x0, double y0, double s1, double s2, double e,
               double t, int16_t orient, const std::string& layerName);
// `s` is the width across flats; a fractional one is drawn true.
void DrawHeadC(cad::Document& doc, cad::Block& container, double x, double y, double z,
               double s);

// Argument conversion shared by KvCAD and ZnCAD: the container (Nothing raises 91, an
// object without entities 438), the document (the same), a point array (elements 0..n-1,
// else 9).
cad::Block& ContainerOf(const vb::Variant& v);
cad::Document& HostDocumentOf(const vb::Variant& v);
double Coordinate(const vb::Variant& point, int index);

}  // namespace kv::services
