#pragma once
// HATCH: pattern, loops and the pattern lines they are filled with.
//
// Pattern rule. The pattern lines are kept as an effective family (what a file stores with 53,
// 43/44, 45/46, 79/49). Building from the definition: each definition line at angle
// base + PatternAngle, its base point and offset rotated by PatternAngle and scaled by
// PatternScale. Mirror reflects the boundary and the pattern lines (their angle becomes
// 2θ − angle about a mirror line at θ); PatternAngle then reports the reflected family's angle
// less the definition's first line angle, reduced to [0, π) (ANSI31 at 0 mirrored about a
// horizontal line reports π/2). Setting PatternAngle or PatternScale rebuilds from the
// definition, dropping the reflection. Built in: SOLID and ANSI31 (45°, spacing 3.175).
#include <memory>
#include <string>
#include <vector>

#include "platform/cad/Entities.h"

namespace kv::cad {

// The system passes 0 for predefined patterns; a file's group 76 uses 1 for predefined and 0 for
// user-defined, so the writer and reader map between the two.
enum AcPatternType : int {
  acHatchPatternTypePreDefined = 0, acHatchPatternTypeUserDefined = 1,
  acHatchPatternTypeCustomDefined = 2
};

// One pattern definition line as a file stores it (offset in drawing coordinates).
struct HatchPatternLine {
  double angle = 0;  // radians
  Point3 base;
  Point3 offset;
  std::vector<double> dashes;  // empty: continuous
};

// A boundary loop: either a polyline path (vertices with bulges) or a list of edges.
struct HatchLoop {
  bool outer = true;            // AppendOuterLoop, else inner
  bool isPolyline = false;
  std::vector<PolyVertex> vertices;  // polyline path
  bool closed = true;                // polyline path closed flag
  std::vector<geom::Curve> edges;    // edge path: lines, arcs (CCW), ellipse arcs
  std::vector<std::string> sourceHandles;  // associated boundary objects (DXF 330)
  int flags = 1;  // DXF 92: 1 external, 2 polyline, 16 outermost ...
};

class Hatch : public EntityOf<Hatch> {
 public:
  Hatch() = default;
  Hatch(int patternType, const std::string& patternName, bool associative);
  EntityKind Kind() const override { return EntityKind::Hatch; }

  int PatternType() const;
  const std::string& PatternName() const;
  // Sets type and name; a predefined name must be known ("SOLID", "ANSI31"), else 5.
  void SetPattern(int patternType, const std::string& patternName);
  bool IsSolid() const;
  double PatternAngle() const;
  void SetPatternAngle(double a);   // rebuilds the pattern lines
  double PatternScale() const;
  void SetPatternScale(double s);   // <= 0 raises 5; rebuilds
  double PatternSpace() const;
  void SetPatternSpace(double s);
  bool PatternDouble() const;
  void SetPatternDouble(bool d);
  bool AssociativeHatch() const;
  void SetAssociativeHatch(bool a);
  int HatchStyle() const;  // 0 normal, 1 outer, 2 ignore
  void SetHatchStyle(int s);
  double Elevation() const;
  void SetElevation(double z);

  // Appends a loop made of copies of the given entities' geometry (lines, arcs, circles,
  // ellipses, polylines); anything else, an erased entity or an empty list raises 5.
  void AppendOuterLoop(const std::vector<std::shared_ptr<Entity>>& loop);
  void AppendInnerLoop(const std::vector<std::shared_ptr<Entity>>& loop);
  int NumberOfLoops() const;
  const std::vector<HatchLoop>& Loops() const;
  // For the file reader.
  void SetLoops(std::vector<HatchLoop> loops);
  // Checks every loop is closed (end meets start within 1e-6 relative to the loop size) and
  // has an area; raises 440 otherwise. Also builds the pattern lines.
  void Evaluate();
  // The effective pattern lines (empty for SOLID).
  const std::vector<HatchPatternLine>& PatternLines() const;
  // For the file reader: effective lines as stored.
  void SetPatternLinesRaw(std::vector<HatchPatternLine> lines, double angle, double scale);
  // Seed points as stored in a file.
  std::vector<Point3> seedPoints;

  std::vector<geom::Curve> Curves() const override;  // the boundary curves
  void TransformBy(const geom::Transform& t) override;
  // The pattern's definition lines for a name (scale 1, angle 0); empty for SOLID/unknown.
  static std::vector<HatchPatternLine> DefinitionOf(const std::string& name);

 private:
  void Rebuild();
  void Append(const std::vector<std::shared_ptr<Entity>>& loop, bool outer);
  int type_ = acHatchPatternTypePreDefined;
  std::string name_ = "SOLID";
  double angle_ = 0, scale_ = 1, space_ = 1;
  bool double_ = false, associative_ = false;
  int style_ = 0;
  double elevation_ = 0;
  std::vector<HatchLoop> loops_;
  std::vector<HatchPatternLine> lines_;
};

}  // namespace kv::cad
