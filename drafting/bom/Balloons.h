#pragma once
// Balloon blocks: shelf balloons for own and purchased parts, circle balloons for standard
// parts, their leaders, lookup and removal.
#include <functional>
#include <memory>
#include <string>

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

using kv::cad::Point3;
using BlockRefPtr = std::shared_ptr<kv::cad::BlockReference>;

// Which field an attribute definition holds, and so its tag, display and alignment.
void AddBalloonAttribute(const Lib02Module& lib, const std::string& word, const Point3& point,
                         double height, const std::string& value, kv::cad::Block& def);

// A shelf balloon for BalloonKind "Item" or "WG". An empty name takes the next number and
// draws the leader; a given name rebuilds that balloon (its old definition already gone).
// Returns the block name.
std::string MakeBalloonBlock(Lib02Module& lib, const Point3& start, const Point3& end,
                             const std::string& side, const std::string& blockName);

// One circle balloon per standard-part row, side by side from the anchor; the leader when
// BalloonKind is "BJ". Returns the first circle's name.
std::string MakeStdBalloonBlocks(Lib02Module& lib, const Point3& start, const Point3& end,
                                 const Point3& anchor, const std::string& side,
                                 std::string chain);

void MakeLeaderBlock(Lib02Module& lib, const Point3& start, const Point3& end,
                     const std::string& balloonName);
// The leader block of exactly this balloon ("ZnBomLine" + its name): reference and definition.
void DeleteLeaderBlock(Lib02Module& lib, const kv::cad::BlockReference& balloon);

// A balloon of the kind whose first attribute is the code.
bool FindBalloon(const Lib02Module& lib, const std::string& kind, const std::string& code,
                 BlockRefPtr& found);
// Standard-part balloons whose item number equals this one as a number.
int16_t CountBJBalloons(const Lib02Module& lib, const std::string& itemNo);

// Removes a balloon with its leader block, its leader line where it touches the insertion
// point, and its definition.
void RemoveBalloon(Lib02Module& lib, const BlockRefPtr& balloon);
// Raises ("Add") or lowers the codes of the own-part balloons from this code on by one.
void ShiftFollowingCodes(Lib02Module& lib, const std::string& mode, const std::string& code);

// The parts-list table is redrawn after every balloon change when the drawing has one.
// Its command belongs to the parts-list code; until that installs itself nothing is redrawn.
using PartsListWriter = std::function<void(Lib02Module&)>;
void SetPartsListWriter(PartsListWriter writer);
void RefreshPartsList(Lib02Module& lib);

// Whether two points lie within 0.1 drawing units of each other in both x and y.
bool EndsCoincide(const Point3& a, const Point3& b);
// The leader's dot is hidden when its ends lie within 0.1 drawing units in x or in y.
bool LeaderDotHidden(const Point3& start, const Point3& end);

}  // namespace KvCADLib02
