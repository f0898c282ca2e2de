#pragma once
// The hole list of a design drawing and the coordinate table of a jig or process drawing: the
// marks collected and sorted, the rows drawn into the anchor definition, and the anchor
// replaced only once the new one stands.
#include <string>

#include "drafting/holes/HoleCommon.h"

namespace KvCADLib02::holes {

// The design marks grouped by number (quantities summed), ascending; into lib.HoleList.
void CollectHoleData(Lib02Module& lib);
// The marks of one family sorted by number (stable); into lib.HoleRefs.
void CollectHoleRefs(Lib02Module& lib, Family family);

// One row's rules of the hole list: its top rule and sides from (x, y) up 8.
void DrawHoleListRow(kv::cad::Block& def, double x, double y, double z, bool frame);
// One row of the coordinate table hanging from `top`, its headings when asked.
void DrawGYTableRow(kv::cad::Block& def, const Point3& top, bool colour, bool headings,
                    const std::string& dwgType);

// HoleDesign.WriteHoleBom and HoleGY.WriteHoleBom after AttachCad.
void WriteDesignList(Lib02Module& lib);
void WriteCoordinateTable(Lib02Module& lib);
// Redraws the drawing's list (design) or table (jig and process) when it has one of that kind.
void RefreshHoleList(Lib02Module& lib, Family family);

// The zero point of the drawing's coordinate table; nothing when there is no table (after its
// message). Attributes that are no numbers fail.
std::optional<Point3> TableZeroPoint(Lib02Module& lib);

}  // namespace KvCADLib02::holes
