#include "smallparts/PartNames.h"

#include "common/PartBlock.h"

namespace KvCADLib01 {

using kv::libcore::PartName;
using kv::libcore::SizeText;

std::string GB8931Name(double d0) { return PartName("GB8931", SizeText(d0)); }

std::string GB8941Name(double d0) { return PartName("GB8941", SizeText(d0)); }

std::string GB971Name(double d) { return PartName("GB971", SizeText(d)); }

std::string GB93Name(double d) { return PartName("GB93", SizeText(d)); }

std::string GB886Name(double d, const std::string& series, const std::string& type) {
  return PartName("GB886", series + type + SizeText(d));
}

std::string TaperOrParallelPinName(const std::string& kind, double d, double L) {
  return PartName(kind == "GB119" ? "GB8119_86" : kind, SizeText(d) + SizeText(L));
}

std::string GB878Name(double d, double L) { return PartName("GB878", SizeText(d) + SizeText(L)); }

std::string GB1096Name(double b, double h, double L, double angle, const std::string& view) {
  return PartName("G1096", SizeText(b) + SizeText(h) + SizeText(L) + SizeText(angle) + view);
}

std::string HexNutName(double d, const std::string& view, const std::string& type) {
  return PartName(type == "B" ? "GB6172_86" : "GB6170_86", SizeText(d) + view);
}

std::string RoundNutName(const std::string& kind, double d, double angle, const std::string& view) {
  return PartName(kind, SizeText(d) + (view == "Z" ? "Z" : "C" + SizeText(angle)));
}

std::string RivetName(const std::string& kind, double d, double L) {
  return PartName(kind, SizeText(d) + SizeText(L));
}

}  // namespace KvCADLib01
