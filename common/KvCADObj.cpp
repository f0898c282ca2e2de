#include "common/KvCADObj.h"

#include "platform/com/Registry.h"

namespace kv::libcore {

using kv::vb::Variant;

namespace {
Variant PointArg(const kv::cad::Point3& p) { return kv::cad::VariantFromPoint(p); }
}  // namespace

KvCADObj KvCADObj::Create() { return KvCADObj(kv::com::CreateObject("KvDLL.KvCAD")); }

Variant KvCADObj::Call(const char* member, kv::vb::Array args) const {
  // Every argument is a variable of its own, so by-reference parameters have somewhere to write.
  return kv::com::Invoke(obj_, member, args);
}

std::shared_ptr<kv::db::Connection> KvCADObj::SetCn(const std::string& userName,
                                                    const std::string& pwd) const {
  const Variant result = Call("SetCn", {Variant(userName), Variant(pwd)});
  auto holder = std::dynamic_pointer_cast<ConnectionObject>(result.AsObject());
  if (!holder || !holder->Connection)
    throw kv::vb::Error(kv::vb::kErrTypeMismatch, "KvCAD.SetCn 没有返回数据库连接");
  return holder->Connection;
}

void KvCADObj::CreateLayer(const std::string& layerName,
                           const std::shared_ptr<kv::cad::Document>& doc) const {
  Call("CreateLayer", {Variant(layerName), Variant(doc)});
}

double KvCADObj::DtoR(double x) const { return Call("DtoR", {Variant(x)}).AsDouble(); }
double KvCADObj::ArcSin(double x) const { return Call("ArcSin", {Variant(x)}).AsDouble(); }

double KvCADObj::GetArcAng(double x1, double y1, double x, double y) const {
  return Call("GetArcAng", {Variant(x1), Variant(y1), Variant(x), Variant(y)}).AsDouble();
}

double KvCADObj::GetX(double x1, double y1, double x2, double y2, double x3, double y3) const {
  return Call("GetX", {Variant(x1), Variant(y1), Variant(x2), Variant(y2), Variant(x3), Variant(y3)})
      .AsDouble();
}

double KvCADObj::GetY(double x1, double y1, double x2, double y2, double x3, double y3) const {
  return Call("GetY", {Variant(x1), Variant(y1), Variant(x2), Variant(y2), Variant(x3), Variant(y3)})
      .AsDouble();
}

void KvCADObj::DrawCenLineC(const kv::cad::Point3& insertPnt, double e,
                            const std::shared_ptr<kv::cad::Block>& blk,
                            const std::shared_ptr<kv::cad::Document>& doc) const {
  Call("DrawCenLineC", {PointArg(insertPnt), Variant(e), Variant(blk), Variant(doc)});
}

void KvCADObj::DrawHeadZ(const kv::cad::Point3& orgPnt, double s1, double s2, double e, double t,
                         int orient, const std::shared_ptr<kv::cad::Block>& blk,
                         const std::string& layerName,
                         const std::shared_ptr<kv::cad::Document>& doc) const {
  Call("DrawHeadZ", {PointArg(orgPnt), Variant(s1), Variant(s2), Variant(e), Variant(t),
                     Variant(static_cast<int16_t>(orient)), Variant(blk), Variant(layerName),
                     Variant(doc)});
}

void KvCADObj::DrawHeadC(const kv::cad::Point3& insertPnt, double s,
                         const std::shared_ptr<kv::cad::Block>& blk,
                         const std::shared_ptr<kv::cad::Document>& doc) const {
  Call("DrawHeadC", {PointArg(insertPnt), Variant(s), Variant(blk), Variant(doc)});
}

}  // namespace kv::libcore
