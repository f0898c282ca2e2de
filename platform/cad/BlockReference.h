#pragma once
// INSERT: a reference to a block definition, with its attribute references.
#include <memory>
#include <string>
#include <vector>

#include "platform/cad/Entity.h"
#include "platform/cad/Text.h"

namespace kv::cad {

class BlockReference : public EntityOf<BlockReference> {
 public:
  BlockReference() = default;
  EntityKind Kind() const override { return EntityKind::BlockReference; }

  // The definition is held, not its name: renaming the definition renames the reference.
  std::shared_ptr<Block> Definition() const;
  // For the file reader and the model: binds to a definition (no checks).
  void SetDefinition(std::shared_ptr<Block> def);
  std::string Name() const;
  // Re-points the reference to another definition of this document (missing raises 440).
  // The attribute references stay as they are.
  void SetName(const std::string& name);

  Point3 InsertionPoint() const;
  void SetInsertionPoint(const Point3& p);
  double XScaleFactor() const;
  void SetXScaleFactor(double s);  // 0 raises 5
  double YScaleFactor() const;
  void SetYScaleFactor(double s);
  double ZScaleFactor() const;
  void SetZScaleFactor(double s);
  double Rotation() const;
  void SetRotation(double a);
  // MINSERT columns/rows as read from a file (1 = plain insert).
  int columnCount = 1, rowCount = 1;
  double columnSpacing = 0, rowSpacing = 0;

  bool HasAttributes() const;
  // The attribute references in definition order.
  std::vector<std::shared_ptr<Attribute>> GetAttributes() const;
  // For the file reader: appends an attribute reference (the handle may be given).
  std::shared_ptr<Attribute> AppendAttribute(std::shared_ptr<Attribute> a,
                                             const std::string& handle = {});
  std::shared_ptr<Attribute> AppendAttribute(std::shared_ptr<Attribute> a, std::uint64_t handle);
  // SEQEND after the attributes: its handle and layer (kept for DXF; the layer follows the
  // reference's unless set).
  std::uint64_t seqendHandle = 0;
  std::string seqendLayer;

  // Copies of the definition's entities through the insertion transform, added to the
  // reference's owner after it (attribute definitions come as attribute definitions; the
  // attribute references' values go, as the host's explode does). The reference stays: the
  // caller deletes it. Refused (5) for a reference scaled unevenly or inserted in rows and
  // columns, whose copies no similarity can place; nothing is added then.
  std::vector<std::shared_ptr<Entity>> Explode();

  // Transform from definition coordinates (relative to the definition's origin) to the owner's.
  geom::Transform InsertTransform() const;

  // Curves of the definition's contents through the insertion transform, nested references
  // included (to a depth of 32), then the visible attribute references' boxes. A reference
  // whose nesting would give more than a million curves raises 7; extents, selections and
  // picks do not need its curves (see Nesting.h).
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;  // also moves the attribute references
  // Attribute references are copied too (new objects); AssignData keeps the current ones.
  std::shared_ptr<Entity> Clone() const override;
  void AssignData(const Entity& other) override;

 private:
  std::shared_ptr<Block> def_;
  Point3 insertion_;
  double xs_ = 1, ys_ = 1, zs_ = 1, rotation_ = 0;
  std::vector<std::shared_ptr<Attribute>> attributes_;
  friend class Block;
  friend class Document;
  friend class Entity;
  friend class Blocks;
  friend class NestedWalk;
};

}  // namespace kv::cad
