/*
 * Draws a bearing section as a block and inserts it in the drawing. DrawSection reuses an existing
 * definition or has SectionFrame read the table row, check its geometry and build the block
 * through the caller's draw function. That function uses SectionPen to add outlines, hatches,
 * mirror copies and centre marks. Both classes work on the same library module, whose insertion
 * point, part reference and current block link the steps.
 */
#include "fasteners/bearings/SectionFrame.h"

#include <cmath>
#include <utility>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"

namespace KvCADLib04 {

// A scale that is zero, negative, infinite or not a number counts as 1. Bores up to and including
// 17 get half: with dimScale 2, d = 17 gives 1 and d = 20 gives 2.
double BearingPatternScale(double dimScale, double d) {
  const double scale = std::isfinite(dimScale) && dimScale > 0 ? dimScale : 1;
  return d <= 17 ? scale * 0.5 : scale;
}

namespace {

// The layers come first, so they exist also when the definition is reused or refused.
Lib04Module& WithLayers(Lib04Module& lib) {
  CreatePartLayers(lib, {"OBJ", "CEN", "OTH"});
  return lib;
}

// The columns a section reads, into the row.
void Take(BearingRow& row, const SizeRow& got) {
  // The bore is not among these columns, so the caller must have set row.d already. Fields without
  // a matching column keep their value.
  for (const auto& [column, value] : got) {
    if (column == "da") row.da = value;
    else if (column == "b") row.b = value;
    else if (column == "r") row.r = value;
    else if (column == "d3") row.d3 = value;
    else if (column == "c") row.c = value;
    else if (column == "b1") row.b1 = value;
    else if (column == "r0") row.r0 = value;
    else if (column == "t") row.t = value;
  }
}

}  // namespace

SectionFrame::SectionFrame(Lib04Module& lib, std::string name) : lib_(lib), part_(WithLayers(lib), std::move(name)) {}

// False means that no definition was built and the caller must not insert. `row` is a copy, so the
// values taken from the table do not reach the caller's row.
bool SectionFrame::Make(const std::string& table, const kv::libcore::SizeKeys& keys,
                        std::initializer_list<const char*> columns, Section section, BearingRow row,
                        const std::function<void(kv::cad::Block&, const BearingRow&)>& draw) {
  try {
    const auto got = part_.Select(table, keys, columns, kBearingRefusal);
    if (!got) return false;
    Take(row, *got);
    // Only the presence of a flaw counts; its text is dropped and the user sees the general
    // refusal. The test comes before Build, so a bad row adds no geometry.
    if (SectionFlaw(section, row)) {
      part_.Refuse(kBearingRefusal);
      return false;
    }
    part_.Build([&](kv::cad::Block& blk) { draw(blk, row); });
    return true;
  } catch (const kv::forms::ScriptError&) {
    // Goes on to the caller instead of ending in the message box below.
    throw;
  } catch (const kv::vb::Error& e) {
    // The login never reaches a description: the data layer keeps none.
    kv::forms::MsgBox(e.Description(), kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
    return false;
  }
}

// The reference has to exist before it can be turned about the insertion point.
void SectionFrame::Insert(double rotation) {
  part_.Insert();
  if (rotation != 0) lib_.PartRef->Rotate(lib_.InsPt, rotation);
}

void DrawSection(Lib04Module& lib, std::string name, const std::string& table, const kv::libcore::SizeKeys& keys,
                 std::initializer_list<const char*> columns, Section section, BearingRow row,
                 const std::function<void(kv::cad::Block&, const BearingRow&)>& draw, double rotation) {
  SectionFrame frame(lib, std::move(name));
  // Make runs only when the definition was not found, so a reused block needs no table read.
  if (!frame.Found() && !frame.Make(table, keys, columns, section, row, draw)) return;
  frame.Insert(rotation);
}

// Any variant other than "A" is drawn as B.
SectionPen::SectionPen(Lib04Module& lib, kv::cad::Block& blk, const std::string& variant, double d)
    : lib_(lib), blk_(blk), a_(variant == "A"), scale_(BearingPatternScale(lib.DimScale, d)) {}

// Variant B swaps the two hatch directions: 0 becomes pi/2, and any other angle becomes 0.
// Neighbouring rings given 0 and pi/2 therefore still differ.
double SectionPen::Angle(double forA) const {
  if (a_) return forA;
  return forA == 0 ? kBearingPi / 2 : 0;
}

// The coordinates go in as flat x, y, z triples, so 9 vertices make 27 numbers, while bulges are
// set by vertex index, not by position in that array.
std::shared_ptr<kv::cad::Polyline2d> SectionPen::Outline(const Profile& p) {
  std::vector<double> xyz;
  xyz.reserve(p.size() * 3);
  for (const auto& v : p) {
    xyz.push_back(v.x);
    xyz.push_back(v.y);
    xyz.push_back(0);
  }
  auto pline = blk_.AddPolyline(xyz);
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i].bulge != 0) pline->SetBulge(static_cast<int>(i), p[i].bulge);
  pline->SetLayer("OBJ");
  return pline;
}

SectionPen::Ring SectionPen::Hatched(const Profile& p, double forA) {
  Ring ring{Outline(p), nullptr};
  ring.hatch = blk_.AddHatch(kv::cad::acHatchPatternTypePreDefined, "ANSI31", true);
  // The boundary, angle and scale must be in place before Evaluate, which computes the pattern
  // lines from them.
  ring.hatch->AppendOuterLoop({ring.outline});
  ring.hatch->SetPatternAngle(Angle(forA));
  ring.hatch->SetPatternScale(scale_);
  ring.hatch->SetLayer("OTH");
  ring.hatch->Evaluate();
  return ring;
}

std::shared_ptr<kv::cad::Entity> SectionPen::Mirror(const std::shared_ptr<kv::cad::Entity>& e, XY a, XY b) {
  return e->Mirror({a.x, a.y, 0}, {b.x, b.y, 0});
}

// Without forA the copied hatch keeps the angle that mirroring gave it; with it, the angle goes
// through the same variant swap as in Hatched and the pattern is computed again.
SectionPen::Ring SectionPen::Mirror(const Ring& ring, XY a, XY b, std::optional<double> forA) {
  Ring copy{std::dynamic_pointer_cast<kv::cad::Polyline2d>(Mirror(ring.outline, a, b)),
            std::dynamic_pointer_cast<kv::cad::Hatch>(Mirror(ring.hatch, a, b))};
  if (!copy.outline || !copy.hatch) kv::vb::Raise(kv::vb::kErrAutomation, "镜像没有得到同类的对象");
  if (forA) {
    copy.hatch->SetPatternAngle(Angle(*forA));
    copy.hatch->Evaluate();
    copy.hatch->Update();
  }
  return copy;
}

// Overwrites the module's shared Pt1 and Pt2, so do not keep other points there across a call.
std::shared_ptr<kv::cad::Line> SectionPen::Line(double x1, double y1, double x2, double y2, const char* layer) {
  lib_.Pt1 = {x1, y1, 0};
  lib_.Pt2 = {x2, y2, 0};
  auto line = blk_.AddLine(lib_.Pt1, lib_.Pt2);
  line->SetLayer(layer);
  return line;
}

std::shared_ptr<kv::cad::Arc> SectionPen::Arc(XY centre, double radius, double start, double end) {
  auto arc = blk_.AddArc({centre.x, centre.y, 0}, radius, start, end);
  arc->SetLayer("OBJ");
  return arc;
}

std::shared_ptr<kv::cad::Circle> SectionPen::Circle(XY centre, double radius) {
  auto circle = blk_.AddCircle({centre.x, centre.y, 0}, radius);
  circle->SetLayer("OBJ");
  return circle;
}

// Draws into lib_.PartBlk rather than blk_, so the two must be the same block for the marks to
// join the section.
void SectionPen::Cross(XY centre, double e) {
  lib_.KvObj.DrawCenLineC(kv::cad::Point3{centre.x, centre.y, 0}, e, lib_.PartBlk, lib_.AcadDoc);
}

}  // namespace KvCADLib04
