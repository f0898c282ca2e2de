#pragma once
// The block names of the sixteen small parts: the standard's word and the chosen values,
// each number as its shortest decimal text, nothing between them ("GB893120", "GB886MA20",
// "G109687400Z"). A word that begins with a shorter standard word of any part library gets
// a "-" before its values, so no two parts of the shared block table share a name.
#include <string>

namespace KvCADLib01 {

std::string GB8931Name(double d0);
std::string GB8941Name(double d0);
std::string GB971Name(double d);
std::string GB93Name(double d);
// series "L", "M" or "H"; type "A" or "B".
std::string GB886Name(double d, const std::string& series, const std::string& type);
// kind "GB117", "GB118" or "GB119" (named "GB8119_86").
std::string TaperOrParallelPinName(const std::string& kind, double d, double L);
std::string GB878Name(double d, double L);
// view "Z", "F" or "C"; the angle is part of every view's name.
std::string GB1096Name(double b, double h, double L, double angle, const std::string& view);
// type "B" the thin nut (GB6172), any other the thick one (GB6170).
std::string HexNutName(double d, const std::string& view, const std::string& type);
// kind "GB812" or "GB810"; the side view's name carries the hatch angle, the front view's not.
std::string RoundNutName(const std::string& kind, double d, double angle, const std::string& view);
// kind "GB867", "GB869" or "GB870".
std::string RivetName(const std::string& kind, double d, double L);

}  // namespace KvCADLib01
