#pragma once
// Block definitions. Model space ("*Model_Space") and paper space ("*Paper_Space") are blocks
// too, so every Add* method works on all three alike. Entities are kept in creation order.
// New entities take the document's current layer (CLAYER), colour 256 (ByLayer), linetype
// "ByLayer"; texts, attributes and mtext take the current text style (TEXTSTYLE); dimensions
// and leaders the current dimension style (DIMSTYLE).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cad/BlockReference.h"
#include "platform/cad/Dimension.h"
#include "platform/cad/Entities.h"
#include "platform/cad/Hatch.h"
#include "platform/cad/Text.h"

namespace kv::cad {

class Block : public kv::vb::Object, public std::enable_shared_from_this<Block> {
 public:
  const std::string& Name() const;
  // Renames the definition (validated, unique case-insensitively; layouts and anonymous
  // "*" blocks cannot be renamed: 440). References follow, since they hold the definition.
  void SetName(const std::string& name);
  Point3 Origin() const;
  void SetOrigin(const Point3& p);
  bool IsLayout() const;      // model or paper space
  bool IsModelSpace() const;
  bool IsPaperSpace() const;
  bool IsXRef() const;        // flag 4 as read
  bool IsErased() const { return erased_; }
  const std::string& Handle() const;  // the BLOCK_RECORD's handle
  int32_t ObjectID() const;
  Document* OwnerDocument() const { return doc_; }

  // Entities in creation order.
  int Count() const;
  std::shared_ptr<Entity> Item(int index) const;  // 0-based, out of range raises 9
  const std::vector<std::shared_ptr<Entity>>& Entities() const;
  auto begin() const { return entities_.begin(); }
  auto end() const { return entities_.end(); }

  // The automation members (angles radians, counter-clockwise).
  std::shared_ptr<Line> AddLine(const Point3& start, const Point3& end);
  std::shared_ptr<Arc> AddArc(const Point3& center, double radius, double startAngle,
                              double endAngle);
  std::shared_ptr<Circle> AddCircle(const Point3& center, double radius);
  std::shared_ptr<Ellipse> AddEllipse(const Point3& center, const Point3& majorAxis,
                                      double radiusRatio);
  // Heavy 2-D polyline from x,y,z triples (at least 2 vertices; a length not a multiple of 3
  // raises 5).
  std::shared_ptr<Polyline2d> AddPolyline(const std::vector<double>& xyz);
  // Lightweight polyline from x,y pairs.
  std::shared_ptr<LwPolyline> AddLightWeightPolyline(const std::vector<double>& xy);
  std::shared_ptr<PointEntity> AddPoint(const Point3& p);
  std::shared_ptr<Text> AddText(const std::string& text, const Point3& insertion, double height);
  std::shared_ptr<MText> AddMText(const Point3& insertion, double width,
                                  const std::string& contents);
  std::shared_ptr<AttributeDefinition> AddAttribute(double height, int mode,
                                                    const std::string& prompt,
                                                    const Point3& insertion,
                                                    const std::string& tag,
                                                    const std::string& value);
  // By block name (must exist) or by drawing file path (".dxf"; ".dwg" is read as the ".dxf"
  // beside it): the file is loaded through the installed DrawingIO and its model space becomes
  // a definition named after the file stem (an existing one is reused), base point $INSBASE.
  // Attribute references are made from the definition's attribute definitions in order.
  // A definition that is this block or contains it at any depth raises 5.
  std::shared_ptr<BlockReference> InsertBlock(const Point3& insertion, const std::string& name,
                                              double xScale, double yScale, double zScale,
                                              double rotation);
  std::shared_ptr<Hatch> AddHatch(int patternType, const std::string& patternName,
                                  bool associative);
  std::shared_ptr<Dimension> AddDimRotated(const Point3& ext1, const Point3& ext2,
                                           const Point3& dimLineLocation, double rotation);
  std::shared_ptr<Dimension> AddDimAligned(const Point3& ext1, const Point3& ext2,
                                           const Point3& textPosition);
  // Two-line angular: the lines vertex-first and vertex-second ("AcDb2LineAngularDimension").
  std::shared_ptr<Dimension> AddDimAngular(const Point3& vertex, const Point3& firstEnd,
                                           const Point3& secondEnd, const Point3& textPoint);
  std::shared_ptr<Dimension> AddDim3PointAngular(const Point3& vertex, const Point3& firstEnd,
                                                 const Point3& secondEnd,
                                                 const Point3& textPoint);
  std::shared_ptr<Dimension> AddDimDiametric(const Point3& chordPoint,
                                             const Point3& farChordPoint, double leaderLength);
  std::shared_ptr<Dimension> AddDimRadial(const Point3& center, const Point3& chordPoint,
                                          double leaderLength);
  std::shared_ptr<Dimension> AddDimOrdinate(const Point3& definitionPoint,
                                            const Point3& leaderEndPoint, bool useXAxis);
  // Leader through the points (flat x,y,z list, at least 2 points).
  std::shared_ptr<Leader> AddLeader(const std::vector<double>& xyz);

  // For the file reader (and for copies): puts a detached entity at the end (handle given or
  // allocated; a handle already used raises 440). A layer the document lacks is added. No
  // current-layer defaults are applied.
  std::shared_ptr<Entity> AppendEntity(std::shared_ptr<Entity> e, const std::string& handle = {});
  std::shared_ptr<Entity> AppendEntity(std::shared_ptr<Entity> e, std::uint64_t handle);  // 0: a new one

  // Extended data of the definition (on its BLOCK_RECORD).
  XData GetXData(const std::string& appName) const;
  void SetXData(const XData& data);
  XData xdataRaw;  // as stored, for the file writer/reader

  // Deletes the definition: refused (440) for layouts and while any reference exists.
  void Delete();

  // DXF extras kept for round trips.
  std::string Comments;     // BLOCK 4 description
  std::string xrefPath;     // BLOCK 1
  int flags = 0;            // BLOCK 70
  std::string blockEntityHandle, endblkHandle, layoutHandle;
  std::vector<Group> extraRecordGroups;  // BLOCK_RECORD groups not interpreted
  std::string layer = "0";  // the BLOCK entity's layer

  // Internal.
  Block(Document* doc, std::string name);
  void SetNameRaw(std::string n) { name_ = std::move(n); }
  void SetHandleRaw(std::string h) { handle_ = std::move(h); }
  void MarkErased() { erased_ = true; }
  std::vector<std::shared_ptr<Entity>>& MutableEntities() { return entities_; }

 private:
  void Live() const;
  template <class T>
  std::shared_ptr<T> Adopt(std::shared_ptr<T> e);  // defaults + register + undo
  static bool Reaches(const Block& def, const Block& target);
  // A definition may not contain itself: raises 5 when a reference to `def` here would close
  // a cycle (model and paper space are never inserted, so they take anything).
  void RefuseCycle(const Block& def) const;
  Document* doc_;
  std::string name_;
  std::string handle_;
  int32_t objectId_ = 0;
  Point3 origin_;
  bool erased_ = false;
  std::vector<std::shared_ptr<Entity>> entities_;
  friend class Blocks;
  friend class Document;
  friend class BlockReference;
};

class Blocks : public kv::vb::Object {
 public:
  int Count() const;
  std::shared_ptr<Block> Item(int index) const;  // 0-based, raises 9
  std::shared_ptr<Block> Item(const std::string& name) const;  // case-insensitive; raises 440
  std::shared_ptr<Block> Find(const std::string& name) const;  // nullptr when missing
  // Finds by exact, case-sensitive name (nullptr when missing).
  std::shared_ptr<Block> FindExact(const std::string& name) const;
  const std::vector<std::shared_ptr<Block>>& Items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Existing name (case-insensitive): returns that definition unchanged (origin kept).
  // Else a new empty one. Invalid names raise 5.
  std::shared_ptr<Block> Add(const Point3& origin, const std::string& name);
  // For the file reader: a new definition with the given record handle (existing name raises
  // 440). Anonymous names ("*D1", "*U2") are accepted.
  std::shared_ptr<Block> AddRaw(const std::string& name, const std::string& handle);
  // Removes an unreferenced definition (same rules as Block::Delete).
  void Remove(const std::string& name);
  bool IsReferenced(const Block& b) const;

  Document* doc = nullptr;

 private:
  void Renamed(const Block& b, const std::string& oldName);
  std::vector<std::shared_ptr<Block>> items_;
  // NameKey → definition, so a lookup by name does not walk the table (drawings hold
  // thousands of part definitions and every insertion looks its block up).
  std::unordered_map<std::string, Block*> byName_;
  friend class Block;
  friend class Document;
};

// Builds a new definition so that a failure leaves none behind: the definition is removed
// when the guard goes out of scope without Commit(). An existing name raises 440 (nothing to
// build then: use Blocks::Find first).
class BlockBuild {
 public:
  BlockBuild(Blocks& blocks, const Point3& origin, const std::string& name);
  ~BlockBuild();
  BlockBuild(const BlockBuild&) = delete;
  BlockBuild& operator=(const BlockBuild&) = delete;
  Block* operator->() const { return block_.get(); }
  const std::shared_ptr<Block>& Get() const { return block_; }
  void Commit() { committed_ = true; }

 private:
  Blocks& blocks_;
  std::shared_ptr<Block> block_;
  bool committed_ = false;
};

}  // namespace kv::cad
