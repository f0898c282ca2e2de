#include "fasteners/Lib04.h"

namespace KvCADLib04 {

Lib04Module& Lib04() {
  static Lib04Module module("KvCADLib04");
  return module;
}

void DrawThreadedShank(const Point3& P, double d, double L, double ThreadLen, double dj,
                       kv::cad::Block& Blk) {
  auto& lib = Lib04();
  const double x0 = P.x, y0 = P.y, z0 = P.z;
  const double c = d / 2 - dj / 2;
  const double xs = L > ThreadLen ? L - ThreadLen : 0;

  Blk.AddPolyline({x0, y0 + d / 2, z0,          x0 + L - c, y0 + d / 2, z0,
                   x0 + L, y0 + dj / 2, z0,      x0 + L, y0 - dj / 2, z0,
                   x0 + L - c, y0 - d / 2, z0,  x0, y0 - d / 2, z0})
      ->SetLayer("OBJ");

  auto line = [&](double xa, double ya, double xb, double yb, const char* layer) {
    lib.Pt1.x = x0 + xa;
    lib.Pt1.y = y0 + ya;
    lib.Pt2.x = x0 + xb;
    lib.Pt2.y = y0 + yb;
    Blk.AddLine(lib.Pt1, lib.Pt2)->SetLayer(layer);
  };
  line(L - c, d / 2, L - c, -d / 2, "OBJ");
  if (L > ThreadLen) line(L - ThreadLen, d / 2, L - ThreadLen, -d / 2, "OBJ");
  line(xs, dj / 2, L, dj / 2, "OTH");
  line(xs, -dj / 2, L, -dj / 2, "OTH");
}

}  // namespace KvCADLib04
