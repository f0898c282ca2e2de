#pragma once
// The block names of the sixteen small parts: the standard's word and the chosen values,
// each number as its shortest decimal text, nothing between them ("GB893120", "GB886MA20",
// "G109687400Z"). A word that begins with a shorter standard word of any part library gets
// a "-" before its values, so no two parts of the shared block table share a name. Each
// name comes with what its definition is drawn for, the values apart.
#include <string>

#include "common/PartBlock.h"

namespace KvCADLib01 {

using kv::libcore::PartId;

PartId GB8931Name(double d0);
PartId GB8941Name(double d0);
PartId GB971Name(double d);
PartId GB93Name(double d);
// series "L", "M" or "H"; type "A" or "B".
PartId GB886Name(double d, const std::string& series, const std::string& type);
// kind "GB117", "GB118" or "GB119" (named "GB8119_86").
PartId TaperOrParallelPinName(const std::string& kind, double d, double L);
PartId GB878Name(double d, double L);
// view "Z", "F" or "C"; the angle is part of every view's name.
PartId GB1096Name(double b, double h, double L, double angle, const std::string& view);
// type "B" the thin nut (GB6172), any other the thick one (GB6170).
PartId HexNutName(double d, const std::string& view, const std::string& type);
// kind "GB812" or "GB810"; the side view's name carries the hatch angle, the front view's not.
PartId RoundNutName(const std::string& kind, double d, double angle, const std::string& view);
// kind "GB867", "GB869" or "GB870".
PartId RivetName(const std::string& kind, double d, double L);

}  // namespace KvCADLib01
