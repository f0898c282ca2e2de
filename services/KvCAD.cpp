#include "services/KvCAD.h"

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

void KvCAD::DefineMembers(com::ClassBuilder<KvCAD>& c) {
  c.Property("Application", &KvCAD::ApplicationGet, &KvCAD::ApplicationSet)
      .Method("SPrompt", &KvCAD::SPrompt)
      .Method("FPrompt", &KvCAD::FPrompt)
      .Method("GetAngle", &KvCAD::GetAngle)
      .Method("GetCorner", &KvCAD::GetCorner)
      .Method("GetDistancePlanar", &KvCAD::GetDistancePlanar)
      .Method("GetEntity", &KvCAD::GetEntity)
      .Method("GetNumber", &KvCAD::GetNumber)
      .Method("GetPoint", &KvCAD::GetPoint)
      .Method("GetString", &KvCAD::GetString)
      .Method("GetSubEntity", &KvCAD::GetSubEntity)
      .Method("GetSQLServerIP", &KvCAD::GetSQLServerIP)
      .Method("GetUserKind", &KvCAD::GetUserKind)
      .Method("FQSym", &KvCAD::FQSym)
      .Method("GetCompanyName", &KvCAD::GetCompanyName)
      .Method("SetCn", &KvCAD::SetCn)
      .Method("CreateLayer", &KvCAD::CreateLayer)
      .Method("CreateTxtStyle", &KvCAD::CreateTxtStyle)
      .Method("Transfer", &KvCAD::Transfer)
      .Method("ArcCos", &KvCAD::ArcCos)
      .Method("ArcSin", &KvCAD::ArcSin)
      .Method("DtoR", &KvCAD::DtoR)
      .Method("RtoD", &KvCAD::RtoD)
      .Method("GetArcAng", &KvCAD::GetArcAng)
      .Method("GetX", &KvCAD::GetX)
      .Method("GetY", &KvCAD::GetY)
      .Method("DrawCenLineC", &KvCAD::DrawCenLineC)
      .Method("DrawHeadZ", &KvCAD::DrawHeadZ)
      .Method("DrawHeadC", &KvCAD::DrawHeadC);
}

Variant KvCAD::ApplicationGet() const {
  throw vb::Error(vb::kErrInvalidCall, "KvCAD.Application 只能设置，不能读取");
}

void KvCAD::ApplicationSet(const vb::ObjectPtr& app) { app_ = app; }

void KvCAD::SPrompt(const std::string& message) { Doc().Utility().Prompt(message); }
void KvCAD::FPrompt(const std::string& message) { Doc().Utility().Prompt("\r\n" + message); }

std::string KvCAD::GetSQLServerIP() {
  return ReadSetting(Product::KvCAD, kServerAddressValue, kServerAddressBuffer);
}
std::string KvCAD::GetUserKind() {
  return ReadSetting(Product::KvCAD, kUserKindValue, kUserKindBuffer);
}
std::string KvCAD::FQSym() { return ReadZoneMark(Product::KvCAD); }
std::string KvCAD::GetCompanyName() {
  return ReadSetting(Product::KvCAD, kCompanyNameValue, kCompanyNameBuffer);
}

vb::ObjectPtr KvCAD::SetCn(const std::string& userName, const std::string& pwd) {
  return std::make_shared<ConnectionObject>(OpenSystemDatabase(Product::KvCAD, userName, pwd));
}

void KvCAD::CreateLayer(const std::string& layerName, const Variant& acadDoc) {
  if (auto* doc = DocumentOf(acadDoc)) CreateStandardLayer(layerName, *doc);
}
void KvCAD::CreateTxtStyle(const std::string& tsName, const Variant& acadDoc) {
  if (auto* doc = DocumentOf(acadDoc)) CreateStandardTextStyle(tsName, *doc);
}
std::string KvCAD::Transfer(const std::string& strSpec, int16_t kind) {
  return text::Transfer(strSpec, kind);
}

double KvCAD::ArcCos(double x) { return g::ArcCos(x); }
double KvCAD::ArcSin(double x) { return g::ArcSin(x); }
double KvCAD::DtoR(double x) { return g::DtoR(x); }
double KvCAD::RtoD(double x) { return g::RtoD(x); }
Variant KvCAD::GetArcAng(double x1, double y1, double x, double y) {
  return Variant(g::GetArcAng(x1, y1, x, y));
}
Variant KvCAD::GetX(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Variant(g::GetX(x1, y1, x2, y2, x3, y3));
}
Variant KvCAD::GetY(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Variant(g::GetY(x1, y1, x2, y2, x3, y3));
}

void KvCAD::DrawCenLineC(const Variant& insertPnt, double e, const Variant& blkObj,
                         const Variant& acadDoc) {
  const double x = Coordinate(insertPnt, 0), y = Coordinate(insertPnt, 1);
  services::DrawCenLineC(HostDocumentOf(acadDoc), ContainerOf(blkObj), x, y, e);
}

void KvCAD::DrawHeadZ(const Variant& orgPnt, double s1, double s2, double e, double t,
                      int16_t orient, const Variant& blkObj, const std::string& lName,
                      const Variant& acadDoc) {
  (void)acadDoc;  // the entities carry their layer themselves
  const double x0 = Coordinate(orgPnt, 0), y0 = Coordinate(orgPnt, 1);
  services::DrawHeadZ(ContainerOf(blkObj), x0, y0, s1, s2, e, t, orient, lName);
}

void KvCAD::DrawHeadC(const Variant& insertPnt, double s, const Variant& blkObj,
                      const Variant& acadDoc) {
  const double x = Coordinate(insertPnt, 0), y = Coordinate(insertPnt, 1),
               z = Coordinate(insertPnt, 2);
  services::DrawHeadC(HostDocumentOf(acadDoc), ContainerOf(blkObj), x, y, z, s);
}

}  // namespace kv::services
