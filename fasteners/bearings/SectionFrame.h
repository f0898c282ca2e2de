#pragma once
// The frame the ten bearing section procedures share: the layers, the block name and its
// reuse, the size row and its refusal, the definition built whole or not at all, and the
// insertion; and the pen they draw with: ring profiles, their hatches and mirror copies by
// the variant's angles and the scale rule, lines, arcs, circles and centre-line crosses.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "fasteners/Lib04.h"
#include "fasteners/bearings/BearingGeometry.h"
#include "platform/cad/Block.h"

namespace KvCADLib04 {

using kv::libcore::kBearingRefusal;

// The hatch pattern scale: DimScale (1 when it is no positive number), halved up to bore 17.
double BearingPatternScale(double dimScale, double d);

class SectionFrame {
 public:
  // Steps 1 to 3: the layers "OBJ", "CEN", "OTH", the name, a definition of that name.
  SectionFrame(Lib04Module& lib, std::string name);

  bool Found() const { return part_.Found(); }

  // Steps 4 to 8: the row of `table` meeting `keys`, its `columns` read into `row` (which
  // brings the bore); the refusal when there is none or `section` cannot be drawn from it;
  // then the definition that `draw` fills. A run-time failure on the way is said under
  // "出错信息" and leaves no definition. True when the definition stands.
  bool Make(const std::string& table, const kv::libcore::SizeKeys& keys, std::initializer_list<const char*> columns,
            Section section, BearingRow row,
            const std::function<void(kv::cad::Block&, const BearingRow&)>& draw);

  // Step 9: the insertion point, one reference, then turned by `rotation` about that point.
  void Insert(double rotation = 0);

 private:
  Lib04Module& lib_;
  PartFrame part_;
};

// The whole frame: a definition of the name reused, else made (Make), then inserted.
void DrawSection(Lib04Module& lib, std::string name, const std::string& table, const kv::libcore::SizeKeys& keys,
                 std::initializer_list<const char*> columns, Section section, BearingRow row,
                 const std::function<void(kv::cad::Block&, const BearingRow&)>& draw, double rotation = 0);

class SectionPen {
 public:
  SectionPen(Lib04Module& lib, kv::cad::Block& blk, const std::string& variant, double d);

  // A hatch angle: `forA` (0 or pi/2) for variant "A", the other one for any other variant.
  double Angle(double forA) const;

  struct Ring {
    std::shared_ptr<kv::cad::Polyline2d> outline;
    std::shared_ptr<kv::cad::Hatch> hatch;
  };
  // The profile as a polyline, its bulges set, on "OBJ".
  std::shared_ptr<kv::cad::Polyline2d> Outline(const Profile& p);
  // The profile and its ANSI31 hatch: angle, scale, "OTH", evaluated.
  Ring Hatched(const Profile& p, double forA);
  // Copies of the outline and then the hatch mirrored about the line a-b; the hatch copy's
  // angle is set again when `forA` is given, else it keeps what the mirror gives it.
  Ring Mirror(const Ring& ring, XY a, XY b, std::optional<double> forA);
  std::shared_ptr<kv::cad::Entity> Mirror(const std::shared_ptr<kv::cad::Entity>& e, XY a, XY b);

  std::shared_ptr<kv::cad::Line> Line(double x1, double y1, double x2, double y2, const char* layer = "OBJ");
  std::shared_ptr<kv::cad::Arc> Arc(XY centre, double radius, double start, double end);
  std::shared_ptr<kv::cad::Circle> Circle(XY centre, double radius);
  // The centre-line cross of a circle of diameter e (KvCAD.DrawCenLineC, on "CEN").
  void Cross(XY centre, double e);

  kv::cad::Block& Blk() { return blk_; }

 private:
  Lib04Module& lib_;
  kv::cad::Block& blk_;
  bool a_;
  double scale_;
};

}  // namespace KvCADLib04
