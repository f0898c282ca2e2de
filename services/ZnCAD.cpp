#include "services/ZnCAD.h"

#include "platform/cad/Document.h"
#include "platform/vb/Error.h"
#include "services/ConnectionObject.h"
#include "services/Database.h"
#include "services/Geometry.h"
#include "services/HeadViews.h"
#include "services/Settings.h"
#include "services/Standards.h"
#include "services/TextHelpers.h"

namespace kv::services {

using vb::Variant;
namespace g = geometry;

namespace {

const cad::LibPoint& PointObject(const Variant& v) {
  if (!v.IsObject() || !v.Get<vb::ObjectPtr>())
    throw vb::Error(vb::kErrObjectNotSet, "点对象未设置（Nothing）");
  auto* p = dynamic_cast<const cad::LibPoint*>(v.Get<vb::ObjectPtr>().get());
  if (!p) throw vb::Error(vb::kErrNoSuchMember, "点参数不是宿主的点对象（需要 x、Y、z）");
  return *p;
}

// The second host makes its points through the application's Library; a document without
// an application cannot.
const cad::Library& LibraryOf(cad::Document& doc) {
  if (!doc.GetApplication())
    throw vb::Error(vb::kErrAutomation, "图形没有所属的应用程序，无法使用 Library.CreatePoint");
  return doc.GetApplication()->Library();
}

}  // namespace

void ZnCAD::DefineMembers(com::ClassBuilder<ZnCAD>& c) {
  c.Method("GetSQLServerIP", &ZnCAD::GetSQLServerIP)
      .Method("GetUserKind", &ZnCAD::GetUserKind)
      .Method("SetCn", &ZnCAD::SetCn)
      .Method("CreateLayer", &ZnCAD::CreateLayer)
      .Method("CreateTxtStyle", &ZnCAD::CreateTxtStyle)
      .Method("ArcCos", &ZnCAD::ArcCos)
      .Method("ArcSin", &ZnCAD::ArcSin)
      .Method("DtoR", &ZnCAD::DtoR)
      .Method("RtoD", &ZnCAD::RtoD)
      .Method("GetArcAng", &ZnCAD::GetArcAng)
      .Method("DrawCenLineC", &ZnCAD::DrawCenLineC)
      .Method("GetX", &ZnCAD::GetX)
      .Method("GetY", &ZnCAD::GetY)
      .Method("DrawHeadZ", &ZnCAD::DrawHeadZ)
      .Method("DrawHeadC", &ZnCAD::DrawHeadC)
      .Method("Transfer", &ZnCAD::Transfer)
      .Method("FQSym", &ZnCAD::FQSym)
      .Method("GetCompanyName", &ZnCAD::GetCompanyName);
}

std::string ZnCAD::GetSQLServerIP() {
  return ReadSetting(Product::ZnCAD, kServerAddressValue, kServerAddressBuffer);
}
std::string ZnCAD::GetUserKind() {
  return ReadSetting(Product::ZnCAD, kUserKindValue, kUserKindBuffer);
}
std::string ZnCAD::FQSym() { return ReadZoneMark(Product::ZnCAD); }
std::string ZnCAD::GetCompanyName() {
  return ReadSetting(Product::ZnCAD, kCompanyNameValue, kCompanyNameBuffer);
}
vb::ObjectPtr ZnCAD::SetCn(const std::string& userName, const std::string& pwd) {
  return std::make_shared<ConnectionObject>(OpenSystemDatabase(Product::ZnCAD, userName, pwd));
}

void ZnCAD::CreateLayer(const std::string& layerName, const Variant& acadDoc) {
  if (auto* doc = DocumentOf(acadDoc)) CreateStandardLayer(layerName, *doc);
}
void ZnCAD::CreateTxtStyle(const std::string& tsName, const Variant& acadDoc) {
  if (auto* doc = DocumentOf(acadDoc)) CreateStandardTextStyle(tsName, *doc);
}
std::string ZnCAD::Transfer(const std::string& strSpec, int16_t kind) {
  return text::Transfer(strSpec, kind);
}

double ZnCAD::ArcCos(double x) { return g::ArcCos(x); }
double ZnCAD::ArcSin(double x) { return g::ArcSin(x); }
double ZnCAD::DtoR(double x) { return g::DtoR(x); }
double ZnCAD::RtoD(double x) { return g::RtoD(x); }
Variant ZnCAD::GetArcAng(double x1, double y1, double x, double y) {
  return Variant(g::GetArcAng(x1, y1, x, y));
}
Variant ZnCAD::GetX(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Variant(g::GetX(x1, y1, x2, y2, x3, y3));
}
Variant ZnCAD::GetY(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Variant(g::GetY(x1, y1, x2, y2, x3, y3));
}

void ZnCAD::DrawCenLineC(const Variant& insertPnt, double e, const Variant& blkObj,
                         const Variant& acadDoc) {
  const cad::LibPoint& p = PointObject(insertPnt);
  cad::Document& doc = HostDocumentOf(acadDoc);
  LibraryOf(doc);
  services::DrawCenLineC(doc, ContainerOf(blkObj), p.x, p.y, e);
}

void ZnCAD::DrawHeadZ(const Variant& orgPnt, double s1, double s2, double e, double t,
                      int16_t orient, const Variant& blkObj, const std::string& lName,
                      const Variant& acadDoc) {
  const cad::LibPoint& p = PointObject(orgPnt);
  LibraryOf(HostDocumentOf(acadDoc));
  services::DrawHeadZ(ContainerOf(blkObj), p.x, p.y, s1, s2, e, t, orient, lName);
}

void ZnCAD::DrawHeadC(const Variant& insertPnt, double s, const Variant& blkObj,
                      const Variant& acadDoc) {
  const cad::LibPoint& p = PointObject(insertPnt);
  cad::Document& doc = HostDocumentOf(acadDoc);
  LibraryOf(doc).CreatePoints();
  services::DrawHeadC(doc, ContainerOf(blkObj), p.x, p.y, p.z, s);
}

}  // namespace kv::services
