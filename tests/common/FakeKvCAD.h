#pragma once
// A stand-in for KvDLL.KvCAD in the command-library tests: the members the library calls, with
// the formulas the shared services document, registered under the real ProgID so the code
// under test reaches it exactly as it reaches the real one (CreateObject + Invoke by name).
// It opens the database file the test names, and can be told to fail while drawing a head.
#include <cmath>
#include <memory>
#include <string>

#include "common/KvCADObj.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"

namespace kv::testing {

class FakeKvCAD : public kv::com::DispatchOf<FakeKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static inline std::string DatabaseFile;  // what SetCn opens
  static inline bool FailHeads = false;    // DrawHeadZ/DrawHeadC raise 440
  static inline int Created = 0;
  static inline int Connections = 0;

  FakeKvCAD() { ++Created; }

  static void DefineMembers(kv::com::ClassBuilder<FakeKvCAD>& c) {
    c.Method("SetCn", &FakeKvCAD::SetCn)
        .Method("CreateLayer", &FakeKvCAD::CreateLayer)
        .Method("DtoR", &FakeKvCAD::DtoR)
        .Method("ArcSin", &FakeKvCAD::ArcSin)
        .Method("GetArcAng", &FakeKvCAD::GetArcAng)
        .Method("GetX", &FakeKvCAD::GetX)
        .Method("GetY", &FakeKvCAD::GetY)
        .Method("DrawCenLineC", &FakeKvCAD::DrawCenLineC)
        .Method("DrawHeadZ", &FakeKvCAD::DrawHeadZ)
        .Method("DrawHeadC", &FakeKvCAD::DrawHeadC);
  }

  // Registers the class in the process's registry once.
  static void Install() {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<FakeKvCAD>("KvDLL.KvCAD");
  }

  kv::vb::Variant SetCn(std::string user, std::string pwd) {
    (void)user;
    (void)pwd;
    auto cn = std::make_shared<kv::db::Connection>();
    cn->OpenLocalFile(DatabaseFile);
    ++Connections;
    return kv::vb::Variant(std::make_shared<kv::libcore::ConnectionObject>(cn));
  }

  void CreateLayer(std::string name, std::shared_ptr<kv::cad::Document> doc) {
    if (doc->Layers().Find(name)) return;
    auto layer = doc->Layers().Add(name);
    const int colour = name == "CEN" ? 1 : name == "HID" ? 4 : name == "OBJ" ? 7 : 3;
    layer->SetColor(colour);
    const char* linetype = name == "CEN" ? "CENTER" : name == "HID" ? "HIDDEN" : nullptr;
    if (linetype && doc->Linetypes().Find(linetype)) layer->SetLinetype(linetype);
  }

  double DtoR(double x) { return x * 3.14159 / 180; }
  double ArcSin(double x) {
    if (std::abs(x) > 1) kv::vb::Raise(kv::vb::kErrInvalidCall);
    if (std::abs(x) == 1) return x * 3.14159265358979 / 2;
    return std::atan(x / std::sqrt(1 - x * x));
  }
  double GetArcAng(double x1, double y1, double x, double y) {
    if (x1 == x) kv::vb::Raise(kv::vb::kErrDivByZero);
    return std::atan((y1 - y) / (x1 - x));
  }
  double GetY(double x1, double y1, double x2, double y2, double x3, double y3) {
    (void)x2;
    (void)y2;
    (void)x3;
    return ((x1 * x1 + y1 * y1) - (x3 * x3 + y3 * y3)) / (2 * (y1 - y3));
  }
  double GetX(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double gy = GetY(x1, y1, x2, y2, x3, y3);
    return (2 * (y1 - y2) * gy + (x2 * x2 + y2 * y2) - (x1 * x1 + y1 * y1)) / (2 * (x2 - x1));
  }

  void DrawCenLineC(kv::vb::Variant& pnt, double e, std::shared_ptr<kv::cad::Block> blk,
                    std::shared_ptr<kv::cad::Document> doc) {
    const auto p = kv::cad::PointFromVariant(pnt);
    OnLayer(*doc, "CEN", [&] {
      blk->AddLine({p.x - e / 2 - 1.5, p.y, 0}, {p.x + e / 2 + 1.5, p.y, 0});
      blk->AddLine({p.x, p.y - e / 2 - 1.5, 0}, {p.x, p.y + e / 2 + 1.5, 0});
    });
  }

  void DrawHeadZ(kv::vb::Variant& org, double s1, double s2, double e, double t, int16_t orient,
                 std::shared_ptr<kv::cad::Block> blk, std::string layer,
                 std::shared_ptr<kv::cad::Document> doc) {
    (void)doc;
    if (FailHeads) kv::vb::Raise(kv::vb::kErrAutomation, "head refused");
    const auto p = kv::cad::PointFromVariant(org);
    const double xe = p.x + (t - s2) * orient;
    for (double y : {e / 2, -e / 2, s1, -s1})
      blk->AddLine({p.x, p.y + y, 0}, {xe, p.y + y, 0})->SetLayer(layer);
    const double pairs[3][2] = {{e / 2, s1}, {s1, -s1}, {-s1, -e / 2}};
    for (const auto& pr : pairs) {
      double x1 = xe, y1 = p.y + pr[0], x2 = p.x + t * orient, y2 = p.y + (pr[0] + pr[1]) / 2,
             x3 = xe, y3 = p.y + pr[1];
      const double cy = GetY(x1, y1, x2, y2, x3, y3), cx = GetX(x1, y1, x2, y2, x3, y3);
      double a1 = GetArcAng(x1, y1, cx, cy), a3 = GetArcAng(x3, y3, cx, cy);
      if (orient != 1) {
        a1 += 3.14159;
        a3 += 3.14159;
      }
      const double r = std::hypot(x1 - cx, y1 - cy);
      auto arc = orient == 1 ? blk->AddArc({cx, cy, 0}, r, a3, a1) : blk->AddArc({cx, cy, 0}, r, a1, a3);
      arc->SetLayer(layer);
    }
  }

  void DrawHeadC(kv::vb::Variant& pnt, double s, std::shared_ptr<kv::cad::Block> blk,
                 std::shared_ptr<kv::cad::Document> doc) {
    if (FailHeads) kv::vb::Raise(kv::vb::kErrAutomation, "head refused");
    const auto p = kv::cad::PointFromVariant(pnt);
    const double a = s / std::sqrt(2 * (1 - std::cos(DtoR(120))));
    const double h = (s / 2) * std::tan(94.2477 / 180);
    OnLayer(*doc, "OBJ", [&] {
      blk->AddPolyline({p.x - s / 2, p.y + a / 2, 0, p.x, p.y + a / 2 + h, 0, p.x + s / 2, p.y + a / 2, 0,
                        p.x + s / 2, p.y - a / 2, 0, p.x, p.y - a / 2 - h, 0, p.x - s / 2, p.y - a / 2, 0,
                        p.x - s / 2, p.y + a / 2, 0});
      blk->AddCircle(p, s / 2);
    });
  }

 private:
  template <class F>
  static void OnLayer(kv::cad::Document& doc, const std::string& name, F draw) {
    const auto previous = doc.ActiveLayer();
    doc.SetActiveLayer(doc.Layers().Item(name));
    try {
      draw();
    } catch (...) {
      doc.SetActiveLayer(previous);
      throw;
    }
    doc.SetActiveLayer(previous);
  }
};

}  // namespace kv::testing
