#pragma once
// The entity base: common members every drawing object has, as the automation model names them.
// Entities are owned by their Block (model space is a block); the model hands out shared_ptrs.
// A deleted entity is marked erased and every member then raises Error 440.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cad/CadTypes.h"

namespace kv::cad {

class Entity : public kv::vb::Object, public std::enable_shared_from_this<Entity> {
 public:
  ~Entity() override;

  virtual EntityKind Kind() const = 0;
  virtual std::string ObjectName() const { return std::string(ObjectNameOf(Kind())); }

  // Identity. Handle is hex text, unique in its document ("" until the entity is in one);
  // ObjectID is a 32-bit number stable for the session.
  std::string Handle() const;
  std::uint64_t HandleValue() const { return id_.handle; }  // 0 until in a document
  int32_t ObjectID() const;
  Block* OwnerBlock() const;        // nullptr for attribute references and detached entities
  Entity* OwnerEntity() const;      // the block reference of an attribute reference
  Document* OwnerDocument() const;  // nullptr when detached

  // Common properties. Setting a layer/linetype that the document lacks raises Error 440.
  const std::string& Layer() const;
  void SetLayer(const std::string& name);
  int Color() const;  // 0 ByBlock, 1..255, 256 ByLayer
  void SetColor(int color);
  const std::string& Linetype() const;  // "ByLayer" by default
  void SetLinetype(const std::string& name);
  double LinetypeScale() const;
  void SetLinetypeScale(double s);
  int Lineweight() const;  // -1 ByLayer (default), -2 ByBlock, -3 default, else 1/100 mm
  void SetLineweight(int lw);
  bool Visible() const;
  void SetVisible(bool v);
  bool Highlighted() const;
  void Highlight(bool on);
  void Update();  // redraw request; nothing to do in the model, but raises when erased
  // Call before writing one of an entity's public data fields (dimension definition points,
  // a reference's seqendLayer ...), so the change joins the undo record and is notified.
  void WillChange() { Touch(); }
  bool IsErased() const { return erased_; }

  // Deletes the entity from its owner; later member calls raise.
  void Delete();

  // Edits. Mirror and Copy return a new entity in the same owner; Offset returns the copies
  // (positive distance: left of a line's direction, outward for arcs and circles; 0 raises 5).
  void Move(const Point3& from, const Point3& to);
  void Rotate(const Point3& base, double angle);
  void ScaleEntity(const Point3& base, double factor);
  std::shared_ptr<Entity> Mirror(const Point3& p1, const Point3& p2);
  std::vector<std::shared_ptr<Entity>> Offset(double distance);
  std::shared_ptr<Entity> Copy();
  // Intersections with another entity as a flat x,y,z list (empty when none).
  std::vector<double> IntersectWith(const Entity& other, geom::Extend extend) const;
  // Lower-left and upper-right corner of the extents; raises 440 when the entity has none.
  void GetBoundingBox(Point3& minPoint, Point3& maxPoint) const;
  geom::Box Extents() const;  // empty box when the entity draws nothing

  // Extended data. GetXData("") gives every application's part; SetXData needs the first
  // item to be 1001 with the application name (registered automatically) and replaces that
  // application's part.
  XData GetXData(const std::string& appName) const;
  void SetXData(const XData& data);
  const XData& RawXData() const { return xdata_.get(); }  // for the file writer
  void SetRawXData(XData data);                      // for the file reader, no checks

  // The curves the entity draws, in its owner's coordinates (for selection, picking, extents).
  virtual std::vector<geom::Curve> Curves() const = 0;
  // The curves used by IntersectWith/Offset (the real geometry); default: Curves().
  virtual std::vector<geom::Curve> IntersectCurves() const { return Curves(); }
  // Applies a similarity transform to the entity's own data.
  virtual void TransformBy(const geom::Transform& t) = 0;
  // A detached copy with the same data (no handle, no owner).
  virtual std::shared_ptr<Entity> Clone() const = 0;

  // Internal plumbing for the model (undo, ownership); not for commands.
  struct Identity {
    std::uint64_t handle = 0;
    int32_t objectId = 0;
    Block* owner = nullptr;
    Entity* ownerEntity = nullptr;
    Document* doc = nullptr;
  };
  const Identity& Ident() const { return id_; }
  Identity& MutableIdent() { return id_; }
  void MarkErased(bool erased) { erased_ = erased; }
  // Copies another entity's data (same kind) keeping this identity.
  virtual void AssignData(const Entity& other) = 0;

 protected:
  Entity() = default;
  Entity(const Entity&) = default;
  Entity& operator=(const Entity&) = default;
  // Raises when erased; every public member calls it.
  void Live() const;
  // Called before a change: undo record and "modified" notification.
  void Touch();
  // Default offset: each IntersectCurves() curve offset; entities that can be rebuilt from a
  // curve override MakeFromCurve.
  virtual std::shared_ptr<Entity> MakeFromCurve(const geom::Curve& c) const;
  // The detached offset copies (Offset places them); default: one per IntersectCurves() curve.
  virtual std::vector<std::shared_ptr<Entity>> OffsetCopies(double distance) const;
  // Measures a text in the document's style (defaults when detached).
  geom::Box TextBox(const std::string& text, const std::string& style, double height,
                    double widthFactor, const Point3& insertion, double rotation) const;

 private:
  Identity id_;
  // Drawings hold millions of entities: shared names, no room for extended data that is not
  // there, small numbers packed together.
  SharedName layer_ = NameZero();
  SharedName linetype_ = NameByLayer();
  double ltscale_ = 1.0;
  XDataBox xdata_;
  std::int16_t color_ = 256;
  std::int16_t lineweight_ = -1;
  bool erased_ = false;
  bool visible_ = true;
  bool highlighted_ = false;

  friend class Block;
  friend class Document;
};
using EntityPtr = std::shared_ptr<Entity>;

// Implements Clone/AssignData for a concrete entity class.
template <class D, class Base = Entity>
class EntityOf : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Entity> Clone() const override {
    auto c = std::make_shared<D>(static_cast<const D&>(*this));
    c->MutableIdent() = {};
    c->MarkErased(false);
    return c;
  }
  void AssignData(const Entity& other) override {
    const Entity::Identity keep = this->Ident();
    const bool erased = this->IsErased();
    static_cast<D&>(*this) = dynamic_cast<const D&>(other);
    this->MutableIdent() = keep;
    this->MarkErased(erased);
  }
};

}  // namespace kv::cad
