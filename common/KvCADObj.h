#pragma once
// Typed calls on the shared-services object KvDLL.KvCAD, made late-bound by member name as the
// command libraries have always made them (they never link KvDLL). The one place that knows
// how the arguments travel, so a change of the services' calling form touches this file only.
#include <memory>
#include <string>

#include "platform/cad/Document.h"
#include "platform/db/Connection.h"
#include "platform/vb/Variant.h"

namespace kv::libcore {

// An open connection as a late-bound value: what KvCAD.SetCn hands back.
class ConnectionObject : public kv::vb::Object {
 public:
  explicit ConnectionObject(std::shared_ptr<kv::db::Connection> cn) : Connection(std::move(cn)) {}
  std::shared_ptr<kv::db::Connection> Connection;
};

class KvCADObj {
 public:
  KvCADObj() = default;
  explicit KvCADObj(kv::vb::ObjectPtr object) : obj_(std::move(object)) {}
  // CreateObject("KvDLL.KvCAD"); raises 429 when the services library is not loaded.
  static KvCADObj Create();

  bool IsNothing() const { return !obj_; }
  const kv::vb::ObjectPtr& Object() const { return obj_; }

  // The caller owns the connection and closes it.
  std::shared_ptr<kv::db::Connection> SetCn(const std::string& userName, const std::string& pwd) const;
  void CreateLayer(const std::string& layerName, const std::shared_ptr<kv::cad::Document>& doc) const;
  double DtoR(double x) const;
  double ArcSin(double x) const;
  double GetArcAng(double x1, double y1, double x, double y) const;
  double GetX(double x1, double y1, double x2, double y2, double x3, double y3) const;
  double GetY(double x1, double y1, double x2, double y2, double x3, double y3) const;
  void DrawCenLineC(const kv::cad::Point3& insertPnt, double e, const std::shared_ptr<kv::cad::Block>& blk,
                    const std::shared_ptr<kv::cad::Document>& doc) const;
  void DrawHeadZ(const kv::cad::Point3& orgPnt, double s1, double s2, double e, double t, int orient,
                 const std::shared_ptr<kv::cad::Block>& blk, const std::string& layerName,
                 const std::shared_ptr<kv::cad::Document>& doc) const;
  void DrawHeadC(const kv::cad::Point3& insertPnt, double s, const std::shared_ptr<kv::cad::Block>& blk,
                 const std::shared_ptr<kv::cad::Document>& doc) const;

 private:
  kv::vb::Variant Call(const char* member, kv::vb::Array args) const;
  kv::vb::ObjectPtr obj_;
};

}  // namespace kv::libcore
