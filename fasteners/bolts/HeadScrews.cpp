// Countersunk and domed heads: GB819, the square neck bolts (GB14, GB801), GB818 and GB2673.
#include <cmath>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"

namespace KvCADLib04 {

namespace {
constexpr double kPi = 3.14159;
}

void Bolt::DrawGB819(double d, double L) {
  auto& lib = Lib04();
  PartFrame part(lib, PartBlockId("GB819", d, L, ""));
  if (!part.Found()) {
    const auto row = part.LookUp("GB819", "", d, {"k", "dk"});
    if (!row) return;
    const double k = row->at("k"), dk = row->at("dk"), dj = row->at("dj");
    const double a = (dk - d) / 2;

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -k - 1.5, 0, L - k + 1.5, 0, "CEN");
      AddPartLine(blk, 0, -d / 2, 0, d / 2, "OBJ");
      AddPartLine(blk, 0, d / 2, L - k, d / 2, "OBJ");
      AddPartLine(blk, L - k, d / 2, L - k, -d / 2, "OBJ");
      AddPartLine(blk, 0, -d / 2, L - k, -d / 2, "OBJ");
      AddPartLine(blk, 0, d / 2, -a, dk / 2, "OBJ");
      AddPartLine(blk, 0, -d / 2, -a, -dk / 2, "OBJ");
      AddPartLine(blk, -a, -dk / 2, -a, dk / 2, "OBJ");
      AddPartLine(blk, -a, dk / 2, -k, dk / 2, "OBJ");
      AddPartLine(blk, -a, -dk / 2, -k, -dk / 2, "OBJ");
      AddPartLine(blk, -k, dk / 2, -k, -dk / 2, "OBJ");
      AddPartLine(blk, 0, dj / 2, L - k, dj / 2, "OTH");
      AddPartLine(blk, 0, -dj / 2, L - k, -dj / 2, "OTH");
    });
  }
  part.Insert();
}

void Bolt::DrawGB14801(double d, double L, const std::string& ViewCode, const std::string& StdCode) {
  auto& lib = Lib04();
  CreatePartLayers(lib);  // first of all: they exist even when the block is reused
  const bool front = ViewCode == "Z";
  PartFrame part(lib, front ? PartBlockId(StdCode, d, L, ViewCode)
                            : PartBlockId(StdCode, d, std::nullopt, ViewCode));
  if (!part.Found()) {
    const auto row = part.LookUp("GB14_801", StdCode, d, {"dk", "k", "c", "f", "b"});
    if (!row) return;
    const double dk = row->at("dk"), k = row->at("k"), c = row->at("c"), f = row->at("f"),
                 b = row->at("b"), dj = row->at("dj");
    const double D = 2 * std::sqrt((d / 2) * (d / 2) + (d / 2) * (d / 2));
    // The dome is an arc through its rim and its top only while it rises above the rim and
    // stays lower than half its width: level with the rim there is no circle, below it the
    // arc would bulge the wrong way.
    if (front && !(k - c > 0 && k - c < dk / 2)) {
      part.Refuse();
      return;
    }

    const auto& kv = lib.KvObj;
    struct ArcPlan { double cx, cy, r, start, end; };
    // The arc through P1, P2, P3 (P1 and P3 share their x), radius to the named point.
    auto through = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
      ArcPlan a{};
      a.cx = kv.GetX(x1, y1, x2, y2, x3, y3);
      a.cy = kv.GetY(x1, y1, x2, y2, x3, y3);
      return a;
    };
    auto angle = [&](const ArcPlan& a, double x, double y) { return kv.GetArcAng(x, y, a.cx, a.cy); };

    ArcPlan dome{}, upper{}, lower{};
    double t = 0;
    if (front) {
      t = (D - d) / 2 * std::tan(47.12385 / 180);
      dome = through(-c, dk / 2, -k, 0, -c, -dk / 2);
      dome.r = std::hypot(-k - dome.cx, 0 - dome.cy);
      dome.start = kPi + angle(dome, -c, dk / 2);
      dome.end = kPi + angle(dome, -c, -dk / 2);
      upper = through(f - t, D / 2, f, D / 4, f - t, 0);
      upper.r = std::hypot(f - t - upper.cx, D / 2 - upper.cy);
      upper.start = angle(upper, f - t, 0);
      upper.end = angle(upper, f - t, D / 2);
      lower = through(f - t, -D / 2, f, -D / 4, f - t, 0);
      lower.r = std::hypot(f - t - lower.cx, -D / 2 - lower.cy);
      lower.start = angle(lower, f - t, -D / 2);
      lower.end = angle(lower, f - t, 0);
    }

    part.Build([&](kv::cad::Block& blk) {
      auto arc = [&](const ArcPlan& a) {
        blk.AddArc({a.cx, a.cy, 0}, a.r, a.start, a.end)->SetLayer("OBJ");
      };
      if (front) {
        AddPartLine(blk, -k - 1.5, 0, L + 1.5, 0, "CEN");
        AddPartLine(blk, 0, dk / 2, 0, -dk / 2, "OBJ");
        AddPartLine(blk, -c, dk / 2, -c, -dk / 2, "OBJ");
        AddPartLine(blk, -c, dk / 2, 0, dk / 2, "OBJ");
        AddPartLine(blk, -c, -dk / 2, 0, -dk / 2, "OBJ");
        arc(dome);
        AddPartLine(blk, 0, D / 2, f - t, D / 2, "OBJ");
        AddPartLine(blk, 0, -D / 2, f - t, -D / 2, "OBJ");
        arc(upper);
        arc(lower);
        AddPartLine(blk, f - t, D / 2, f, d / 2, "OBJ");
        AddPartLine(blk, f - t, -D / 2, f, -d / 2, "OBJ");
        AddPartLine(blk, f, d / 2, f, -d / 2, "OBJ");
        AddPartLine(blk, f, d / 2, L, d / 2, "OBJ");
        AddPartLine(blk, f, -d / 2, L, -d / 2, "OBJ");
        AddPartLine(blk, L, d / 2, L, -d / 2, "OBJ");
        AddPartLine(blk, L, dj / 2, L - b, dj / 2, "OTH");
        AddPartLine(blk, L, -dj / 2, L - b, -dj / 2, "OTH");
        AddPartLine(blk, L - b, d / 2, L - b, -d / 2, "OBJ");
        AddPartLine(blk, L - b, dj / 2, L - b - t, d / 2, "OBJ");
        AddPartLine(blk, L - b, -dj / 2, L - b - t, -d / 2, "OBJ");
      } else {
        blk.AddCircle(lib.BasePt, d / 2)->SetLayer("HID");
        blk.AddCircle(lib.BasePt, dk / 2)->SetLayer("OBJ");
        AddPartLine(blk, -D / 2, 0, 0, D / 2, "HID");
        AddPartLine(blk, -D / 2, 0, 0, -D / 2, "HID");
        AddPartLine(blk, D / 2, 0, 0, D / 2, "HID");
        AddPartLine(blk, D / 2, 0, 0, -D / 2, "HID");
        kv.DrawCenLineC(lib.BasePt, dk, lib.PartBlk, lib.AcadDoc);
      }
    });
  }
  part.Insert();
}

void Bolt::DrawGB818(double d, double L) {
  auto& lib = Lib04();
  PartFrame part(lib, PartBlockId("GB818", d, L, ""));
  if (!part.Found()) {
    const auto row = part.LookUp("GB818", "", d, {"c", "da", "t", "rf", "k", "dk"});
    if (!row) return;
    const double c = row->at("c"), da = row->at("da"), t = row->at("t"), rf = row->at("rf"),
                 k = row->at("k"), dk = row->at("dk"), dj = row->at("dj");
    // The dome circle must span the head, the notch and the shank, and the recess cone must
    // open towards the head.
    const double xd = rf - k - (d <= 2 * rf ? std::sqrt(rf * rf - d * d / 4) : 0);
    if (!(dk < 2 * rf && c < 2 * rf && d <= 2 * rf && xd < 0)) {
      part.Refuse();
      return;
    }
    const auto& kv = lib.KvObj;
    const double alpha1 = kv.ArcSin(dk / (rf + rf));
    const double alpha2 = kv.ArcSin(c / (rf + rf));
    const kv::cad::Point3 C{rf - k, 0, 0};

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -k - 1.5, 0, L + 1.5, 0, "CEN");
      auto upper = blk.AddArc(C, rf, kPi - alpha1, kPi - alpha2);
      upper->SetLayer("OBJ");
      auto lowerArc = blk.AddArc(C, rf, kPi + alpha2, kPi + alpha1);
      lowerArc->SetLayer("OBJ");
      const auto E = upper->EndPoint(), S3 = lowerArc->StartPoint();
      const auto S2 = upper->StartPoint(), E3 = lowerArc->EndPoint();
      blk.AddPolyline({E.x, E.y, E.z, E.x + 0.8 * c, E.y, E.z, E.x + 0.8 * c, E.y - c, E.z,
                       S3.x, S3.y, S3.z})
          ->SetLayer("OBJ");
      blk.AddPolyline({S2.x, S2.y, S2.z, 0, dk / 2, S2.z, 0, -dk / 2, S2.z, E3.x, E3.y, E3.z})
          ->SetLayer("OBJ");
      AddPartLine(blk, xd, d / 2, 0, 0, "HID");
      const double len = AddPartLine(blk, xd, -d / 2, 0, 0, "HID")->Length();
      const double h = t * std::tan(kv.ArcSin(d / (2 * len)));
      AddPartLine(blk, -t, h, -t, -h, "HID");
      const double xf = (da - d) / 2;
      auto fillets = AddPartPolyline(
          blk, {0, da / 2, xf, d / 2, L, d / 2, L, -d / 2, xf, -d / 2, 0, -da / 2}, "OBJ");
      fillets->SetBulge(0, 0.5);
      fillets->SetBulge(4, 0.5);
      AddPartLine(blk, xf, d / 2, xf, -d / 2, "OBJ");
      AddPartLine(blk, xf, dj / 2, L, dj / 2, "OTH");
      AddPartLine(blk, xf, -dj / 2, L, -dj / 2, "OTH");
    });
  }
  part.Insert();
}

void Bolt::DrawGB2673(double d, double L) {
  auto& lib = Lib04();
  PartFrame part(lib, PartBlockId("GB2673", d, L, ""));
  if (!part.Found()) {
    const auto row = part.LookUp("GB2673", "", d, {"k", "dk", "a", "t", "b", "r"});
    if (!row) return;
    const double k = row->at("k"), dk = row->at("dk"), a = row->at("a"), t = row->at("t"),
                 b = row->at("b"), r = row->at("r"), dj = row->at("dj");
    // The neck arcs exist only when their chord is shorter than their diameter.
    if (!(a < 2 * r)) {
      part.Refuse();
      return;
    }
    const double theta = lib.KvObj.ArcSin(a / (r + r));
    const double down = (3.0 / 2) * kPi, up = kPi / 2;

    part.CreateLayers();
    part.Build([&](kv::cad::Block& blk) {
      AddPartLine(blk, -k - 1.5, 0, L - k + 1.5, 0, "CEN");
      blk.AddArc({a / 2, d / 2 + r * std::cos(theta), 0}, r, down - theta, down + theta)
          ->SetLayer("OBJ");
      blk.AddArc({a / 2, -d / 2 - r * std::cos(theta), 0}, r, up - theta, up + theta)
          ->SetLayer("OBJ");
      AddPartPolyline(blk, {-k, d / 2, -k + t, d / 2, 0, 0, -k + t, -d / 2, -k, -d / 2}, "HID");
      AddPartLine(blk, -k + t, d / 2, -k + t, -d / 2, "HID");
      AddPartPolyline(blk, {-k, dk / 2, -k + b, dk / 2, 0, d / 2, 0, -d / 2, -k + b, -dk / 2,
                            -k, -dk / 2, -k, dk / 2},
                      "OBJ");
      AddPartLine(blk, -k + b, dk / 2, -k + b, -dk / 2, "OBJ");
      AddPartPolyline(blk, {a, d / 2, L - k, d / 2, L - k, -d / 2, a, -d / 2, a, d / 2}, "OBJ");
      AddPartLine(blk, a, dj / 2, L - k, dj / 2, "OTH");
      AddPartLine(blk, a, -dj / 2, L - k, -dj / 2, "OTH");
    });
  }
  part.Insert();
}

}  // namespace KvCADLib04
