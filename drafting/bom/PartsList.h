#pragma once
// The parts list: the block "ZnBomBlock" + code drawn from the bill rows, 8-mm rows 180 wide in
// five columns growing upwards from a picked corner and continuing in new columns to the left.
// Every drawing or redraw is preceded by the check-in.
#include <string>

#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"

namespace KvCADLib02 {

using kv::cad::Point3;

// BOM.WriteBom as a whole: start-up, then draw or redraw under the commands' error trap.
void WriteBomCommand();
// BOM.Sms after start-up: the table removed, standard-part balloons removed, the others
// rebuilt from their own attributes.
void SilentRebuildAll(Lib02Module& lib);
// Installs WriteBomCommand as the redraw that follows every balloon change.
void InstallPartsListWriter();

// Removes a parts-list reference with its own definition.
void RemoveTable(const BlockRefPtr& table);

// The table's own drawing helpers (the sheet tools narrow their texts by another rule).
namespace partslist {

// The ruling of the row whose lower-left corner is (x, y): its top line (colour 7 when thick)
// and six verticals, the outer two colour 7.
void DrawRowLines(double x, double y, kv::cad::Block& block, bool thick);
// A table text: style "HZ", width factor 0.7, layer "BOM", narrowed to `fit` when fit > 0.
std::shared_ptr<kv::cad::Text> AddTableText(const Point3& point, const std::string& text,
                                            double height, kv::cad::Block& block, double fit);
// Lowers the width factor in steps of 0.05 while the text is at least `limit` wide, down to 0.3.
void FitTextWidth(kv::cad::Text& text, double limit);
}  // namespace partslist

// Whether two blank rows separate own-part row `code` from the row `previous` before it.
bool StartsNewGroup(const std::string& asmCode, const std::string& previous,
                    const std::string& code);

}  // namespace KvCADLib02
