/*
 * Forms the names under which drawing code looks up an existing block before building one, so a
 * value that changes the drawing has to be part of the name and keep its place in it.
 */
#include "smallparts/PartNames.h"

namespace KvCADLib01 {

using kv::libcore::PartIdOf;
using kv::libcore::SizeText;

PartId GB8931Name(double d0) { return PartIdOf("GB8931", {SizeText(d0)}); }

PartId GB8941Name(double d0) { return PartIdOf("GB8941", {SizeText(d0)}); }

PartId GB971Name(double d) { return PartIdOf("GB971", {SizeText(d)}); }

PartId GB93Name(double d) { return PartIdOf("GB93", {SizeText(d)}); }

PartId GB886Name(double d, const std::string& series, const std::string& type) {
  return PartIdOf("GB886", {series, type, SizeText(d)});
}

// Only "GB119" is renamed; another kind serves as the block word unchanged and unchecked.
PartId TaperOrParallelPinName(const std::string& kind, double d, double L) {
  return PartIdOf(kind == "GB119" ? "GB8119_86" : kind, {SizeText(d), SizeText(L)});
}

PartId GB878Name(double d, double L) { return PartIdOf("GB878", {SizeText(d), SizeText(L)}); }

// The digits run together in this order: b 8, h 7, L 40, angle 0 and view Z give "G109687400Z".
PartId GB1096Name(double b, double h, double L, double angle, const std::string& view) {
  return PartIdOf("G1096", {SizeText(b), SizeText(h), SizeText(L), SizeText(angle), view});
}

PartId HexNutName(double d, const std::string& view, const std::string& type) {
  return PartIdOf(type == "B" ? "GB6172_86" : "GB6170_86", {SizeText(d), view});
}

// A view other than "Z" is named as "C".
PartId RoundNutName(const std::string& kind, double d, double angle, const std::string& view) {
  return view == "Z" ? PartIdOf(kind, {SizeText(d), "Z"}) : PartIdOf(kind, {SizeText(d), "C", SizeText(angle)});
}

PartId RivetName(const std::string& kind, double d, double L) {
  return PartIdOf(kind, {SizeText(d), SizeText(L)});
}

}  // namespace KvCADLib01
