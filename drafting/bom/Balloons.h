#pragma once
// Balloon blocks: shelf balloons for own and purchased parts, circle balloons for standard
// parts, their leaders, lookup and removal.
#include <functional>
#include <memory>
#include <string>

#include <optional>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"

namespace KvCADLib02 {

using kv::cad::Point3;

// Which field an attribute definition holds, and so its tag, display and alignment.
void AddBalloonAttribute(const Lib02Module& lib, const std::string& word, const Point3& point,
                         double height, const std::string& value, kv::cad::Block& def);

// A shelf balloon for BalloonKind "Item" or "WG". An empty name takes the next number and
// draws the leader; a given name rebuilds that balloon (its old definition already gone).
// Returns the block name.
std::string MakeBalloonBlock(Lib02Module& lib, const Point3& start, const Point3& end,
                             const std::string& side, const std::string& blockName);

// The definition's contents of a shelf balloon for BalloonKind "Item" or "WG" from the balloon
// variables: the seven attribute definitions and the shelf line, by the side word.
void FillShelfBalloon(Lib02Module& lib, const std::string& side, kv::cad::Block& def);
// Rebuilds a shelf balloon from the balloon variables under its old name at its old point; the
// new definition is complete before the old balloon goes, so a failure leaves the old one.
// Its leader stays. A definition inserted more than once is refused before anything changes.
void RebuildShelfBalloon(Lib02Module& lib, const BlockRefPtr& balloon, const std::string& side);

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

// Where a balloon's leader line ends: a shelf balloon's insertion point; for the first circle
// of a standard-part group drawn with a leader ("#" next to last), 6 drawing units from its
// centre towards its side letter. Nothing for the other circles.
std::optional<Point3> LeaderEndPoint(const std::string& kind, const kv::cad::BlockReference& ref);
// The lines on layer "BOM" with an end within 0.001 units of the point, found through a
// crossing selection of the set `setName`.
std::vector<std::shared_ptr<kv::cad::Line>> LeaderLines(kv::cad::Document& doc, const Point3& end,
                                                        const std::string& setName);

// Deletes a definition unless a reference still uses it.
void DeleteIfUnused(kv::cad::Block& def);

// Removes a balloon of BalloonKind with its leader block, the leader lines that end at its
// leader end point, and its definition (kept while another reference still uses it).
void RemoveBalloon(Lib02Module& lib, const BlockRefPtr& balloon);
// Raises ("Add") or lowers the codes of the own-part balloons from this code on by one. Every
// new code is worked out first: one that cannot be made rewrites nothing and raises naming
// the balloon.
void ShiftFollowingCodes(Lib02Module& lib, const std::string& mode, const std::string& code);
// The new code of one own-part code shifted by `step` ([x + step] keeps a zero-padded width).
std::string ShiftedCode(const std::string& asmCode, const std::string& code, int step);
// Orders own-part balloons by their codes, as the shifts rewrite them.
void SortBalloonsByCode(const Lib02Module& lib, std::vector<BlockRefPtr>& balloons);
// Raises ("Add") or lowers the item numbers of the standard-part balloons at or above this one
// by one; checks every balloon first, as ShiftFollowingCodes does.
void ShiftItemNumbers(Lib02Module& lib, const std::string& mode, const std::string& itemNo);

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
