#pragma once
// KvCADLib04.Bearing: ten rolling-bearing series, each a command that asks for the series, the
// bore and the hatch variant in its dialog and draws the bearing's hatched axial section as a
// named block inserted at a picked point.
#include <optional>
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib04 {

class Bearing : public kv::com::DispatchOf<Bearing> {
 public:
  static constexpr const char* kClassName = "Bearing";
  static void DefineMembers(kv::com::ClassBuilder<Bearing>& c);

  void Bear60000();
  void Bear60000N();
  void Bear51000();
  void Bear70000();
  void Bear10000();
  void Bear00000();
  void BearGZ();
  void Bear30000();
  void BearSLGZ();
  void BearYZGZ();

  // The section procedures (not part of the automation interface). They work on the library
  // module: AcadDoc, KvObj, DimScale and the connection the dialog opened.
  void DrawBear60000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear60000N(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear51000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear70000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear10000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear00000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBear30000(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBearSLGZ(double d, const std::string& Series, const std::string& HatchVariant);
  void DrawBearYZGZ(double d, const std::string& Series, const std::string& HatchVariant);
  // `bothRings`: the series also holds the other ring type, so the name tells them apart.
  void DrawBearGZ(double d, double b, const std::string& Series, const std::string& HatchVariant,
                  bool InnerRing, bool bothRings = false);
};

// The block name: prefix, series, variant, then the bore (and the needles' width) as their
// shortest decimal text, with nothing between ("Bear6000002A20", "BearGZNA49A2017");
// `withoutInnerRing` appends the "N" of a needle bearing without inner ring whose series has
// both ring types.
std::string BearingName(const std::string& prefix, const std::string& series, const std::string& variant,
                        double d, std::optional<double> b = std::nullopt, bool withoutInnerRing = false);

}  // namespace KvCADLib04
