#pragma once
// KvDLL.ZnCAD: the twin of KvCAD for the second host. Its settings live under the ZnCAD key,
// its local database below "ZWCAD路径", and its drawing members take the host's point
// objects (x, Y, z). No prompt input: those members exist for the first host only.
#include <cstdint>
#include <string>

#include "platform/com/Dispatch.h"

namespace kv::services {

class ZnCAD : public com::DispatchOf<ZnCAD> {
 public:
  static constexpr const char* kClassName = "ZnCAD";
  static void DefineMembers(com::ClassBuilder<ZnCAD>& c);

  std::string GetSQLServerIP();
  std::string GetUserKind();
  vb::ObjectPtr SetCn(const std::string& userName, const std::string& pwd);
  void CreateLayer(const std::string& layerName, const vb::Variant& acadDoc);
  void CreateTxtStyle(const std::string& tsName, const vb::Variant& acadDoc);
  double ArcCos(double x);
  double ArcSin(double x);
  double DtoR(double x);
  double RtoD(double x);
  vb::Variant GetArcAng(double x1, double y1, double x, double y);
  void DrawCenLineC(const vb::Variant& insertPnt, double e, const vb::Variant& blkObj,
                    const vb::Variant& acadDoc);
  vb::Variant GetX(double x1, double y1, double x2, double y2, double x3, double y3);
  vb::Variant GetY(double x1, double y1, double x2, double y2, double x3, double y3);
  void DrawHeadZ(const vb::Variant& orgPnt, double s1, double s2, double e, double t,
                 int16_t orient, const vb::Variant& blkObj, const std::string& lName,
                 const vb::Variant& acadDoc);
  void DrawHeadC(const vb::Variant& insertPnt, double s, const vb::Variant& blkObj,
                 const vb::Variant& acadDoc);
  std::string Transfer(const std::string& strSpec, int16_t kind);
  std::string FQSym();
  std::string GetCompanyName();
};

}  // namespace kv::services
