#pragma once
// The curve entities, points, polylines, leaders and the opaque entity.
#include <string>
#include <vector>

#include "platform/cad/Entity.h"

namespace kv::cad {

class Line : public EntityOf<Line> {
 public:
  Line() = default;
  Line(const Point3& s, const Point3& e) : start_(s), end_(e) {}
  EntityKind Kind() const override { return EntityKind::Line; }
  Point3 StartPoint() const;
  void SetStartPoint(const Point3& p);
  Point3 EndPoint() const;
  void SetEndPoint(const Point3& p);
  double Angle() const;   // of start -> end, [0, 2π)
  double Length() const;
  double Thickness() const;
  void SetThickness(double t);
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 protected:
  std::shared_ptr<Entity> MakeFromCurve(const geom::Curve& c) const override;

 private:
  Point3 start_, end_;
  double thickness_ = 0;
};

// Counter-clockwise from StartAngle to EndAngle (radians).
class Arc : public EntityOf<Arc> {
 public:
  Arc() = default;
  Arc(const Point3& c, double r, double s, double e) : center_(c), radius_(r), start_(s), end_(e) {}
  EntityKind Kind() const override { return EntityKind::Arc; }
  Point3 Center() const;
  void SetCenter(const Point3& p);
  double Radius() const;
  void SetRadius(double r);  // <= 0 raises 5
  double StartAngle() const;
  void SetStartAngle(double a);
  double EndAngle() const;
  void SetEndAngle(double a);
  Point3 StartPoint() const;
  Point3 EndPoint() const;
  double TotalAngle() const;  // (0, 2π]
  double ArcLength() const;
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 protected:
  std::shared_ptr<Entity> MakeFromCurve(const geom::Curve& c) const override;

 private:
  Point3 center_;
  double radius_ = 1, start_ = 0, end_ = 0;
};

class Circle : public EntityOf<Circle> {
 public:
  Circle() = default;
  Circle(const Point3& c, double r) : center_(c), radius_(r) {}
  EntityKind Kind() const override { return EntityKind::Circle; }
  Point3 Center() const;
  void SetCenter(const Point3& p);
  double Radius() const;
  void SetRadius(double r);
  double Diameter() const;
  void SetDiameter(double d);
  double Circumference() const;
  double Area() const;
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 protected:
  std::shared_ptr<Entity> MakeFromCurve(const geom::Curve& c) const override;

 private:
  Point3 center_;
  double radius_ = 1;
};

// Full ellipse or elliptical arc (parameters StartParameter..EndParameter, counter-clockwise).
class Ellipse : public EntityOf<Ellipse> {
 public:
  Ellipse() = default;
  Ellipse(const Point3& c, const Point3& majorAxis, double ratio)
      : center_(c), major_(majorAxis), ratio_(ratio) {}
  EntityKind Kind() const override { return EntityKind::Ellipse; }
  Point3 Center() const;
  void SetCenter(const Point3& p);
  Point3 MajorAxis() const;  // vector from the centre
  void SetMajorAxis(const Point3& v);
  Point3 MinorAxis() const;  // vector, major rotated +90° times ratio
  double RadiusRatio() const;
  void SetRadiusRatio(double r);  // (0, 1]
  double StartParameter() const;
  void SetStartParameter(double p);
  double EndParameter() const;
  void SetEndParameter(double p);
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 private:
  Point3 center_, major_{1, 0, 0};
  double ratio_ = 1, startParam_ = 0, endParam_ = 6.283185307179586;
};

class PointEntity : public EntityOf<PointEntity> {
 public:
  PointEntity() = default;
  explicit PointEntity(const Point3& p) : pos_(p) {}
  EntityKind Kind() const override { return EntityKind::Point; }
  Point3 Coordinates() const;
  void SetCoordinates(const Point3& p);
  std::vector<geom::Curve> Curves() const override;  // a zero-length line at the point
  void TransformBy(const geom::Transform& t) override;

 private:
  Point3 pos_;
};

// One polyline vertex: position, bulge of the segment that starts here, widths of that segment.
struct PolyVertex {
  Point3 point;
  double bulge = 0;
  double startWidth = 0;
  double endWidth = 0;
  bool operator==(const PolyVertex&) const = default;
};

// Shared by the heavy 2-D polyline and the lightweight polyline. Segment i runs from vertex i
// to vertex i+1 (the last one back to vertex 0 when Closed).
class PolylineBase : public Entity {
 public:
  const std::vector<PolyVertex>& Vertices() const;
  void SetVertices(std::vector<PolyVertex> v);
  // Flat coordinate list: x,y,z per vertex (heavy) or x,y per vertex (lightweight).
  std::vector<double> Coordinates() const;
  void SetCoordinates(const std::vector<double>& flat);
  Point3 Coordinate(int index) const;
  void SetCoordinate(int index, const Point3& p);
  int NumberOfVertices() const;
  double GetBulge(int index) const;
  void SetBulge(int index, double bulge);  // index out of range raises 5
  void GetWidth(int index, double& startWidth, double& endWidth) const;
  void SetWidth(int index, double startWidth, double endWidth);
  double ConstantWidth() const;
  void SetConstantWidth(double w);
  bool Closed() const;
  void SetClosed(bool c);
  double Elevation() const;
  void SetElevation(double z);
  double Length() const;
  // The segments as curves (bulges as arcs), in order.
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 protected:
  PolylineBase() = default;
  PolylineBase(const PolylineBase&) = default;
  PolylineBase& operator=(const PolylineBase&) = default;
  virtual int CoordsPerVertex() const = 0;
  // One polyline: each segment moved to its left (arcs keep their centre and included angle),
  // straight corners meeting where the moved lines cross, other corners joined by a straight
  // piece. Self-intersections of a large offset are not trimmed.
  std::vector<std::shared_ptr<Entity>> OffsetCopies(double distance) const override;

 private:
  std::vector<PolyVertex> vertices_;
  bool closed_ = false;
  double elevation_ = 0;
  double constantWidth_ = 0;
};

// "AcDb2dPolyline": AddPolyline's heavy polyline (POLYLINE/VERTEX/SEQEND in DXF).
class Polyline2d : public EntityOf<Polyline2d, PolylineBase> {
 public:
  Polyline2d() = default;
  EntityKind Kind() const override { return EntityKind::Polyline2d; }
  // DXF extras kept for round trips: the handles of the VERTEX records and of SEQEND may be
  // stored by the reader; the writer makes new ones when they are empty.
  std::vector<std::uint64_t> vertexHandles;
  std::uint64_t seqendHandle = 0;

 protected:
  int CoordsPerVertex() const override { return 3; }
};

// "AcDbPolyline": the lightweight polyline (LWPOLYLINE).
class LwPolyline : public EntityOf<LwPolyline, PolylineBase> {
 public:
  LwPolyline() = default;
  EntityKind Kind() const override { return EntityKind::LwPolyline; }

 protected:
  int CoordsPerVertex() const override { return 2; }
};

// "AcDbLeader": vertices, the dimension style, arrowhead on/off.
class Leader : public EntityOf<Leader> {
 public:
  Leader() = default;
  EntityKind Kind() const override { return EntityKind::Leader; }
  const std::vector<Point3>& Vertices() const;
  void SetVertices(std::vector<Point3> v);
  std::vector<double> Coordinates() const;
  const std::string& StyleName() const;  // dimension style
  void SetStyleName(const std::string& name);  // unknown style raises 440
  bool ArrowheadOn() const;
  void SetArrowheadOn(bool on);
  // Handle of the annotation (DXF 340), "" when none.
  std::string annotationHandle;
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 private:
  std::vector<Point3> vertices_;
  std::string style_ = "Standard";
  bool arrow_ = true;
};

// Anything a DXF holds that the model does not interpret. It keeps every group of the record
// in file order (including 5 handle, 330 owner, 100 markers, 8 layer ...). The common members
// Layer/Color/Linetype/Visible are taken from those groups by the reader; the writer writes the
// groups back and puts the current Layer() into the group 8 (adding one after
// "100 AcDbEntity" if the record had none). ObjectName is "AcDb" + the type in mixed case
// ("SPLINE" -> "AcDbSpline", "ACAD_PROXY_ENTITY" -> "AcDbAcadProxyEntity").
class OpaqueEntity : public EntityOf<OpaqueEntity> {
 public:
  OpaqueEntity() = default;
  explicit OpaqueEntity(std::string dxfType) : dxfType_(std::move(dxfType)) {}
  EntityKind Kind() const override { return EntityKind::Opaque; }
  std::string ObjectName() const override;
  const std::string& DxfType() const { return dxfType_; }
  std::vector<Group>& Groups() { return groups_; }
  const std::vector<Group>& Groups() const { return groups_; }
  // Text style / dimension style names the record refers to, filled by the reader, so those
  // styles count as in use.
  std::vector<std::string> referencedTextStyles;
  std::vector<std::string> referencedDimStyles;
  // Following records that belong to it (e.g. VERTEX and SEQEND of a 3-D POLYLINE).
  std::vector<RawObject> trailing;
  // Points found in the groups 10/20/30 .. 18/28/38 count for extents and selection.
  std::vector<geom::Curve> Curves() const override;
  // SPLINE, SOLID, TRACE, 3DFACE, XLINE, RAY, IMAGE and WIPEOUT in the XY plane have their
  // point and vector groups transformed; any other record raises 440 (its data is not
  // understood) and stays as it was.
  void TransformBy(const geom::Transform& t) override;

 private:
  std::string dxfType_;
  std::vector<Group> groups_;
};

}  // namespace kv::cad
