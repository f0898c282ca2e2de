#pragma once
// KvCADLib02.Rough: surface-roughness symbols on picked lines, circles, arcs and dimensions,
// and the drawing's general roughness note.
#include <optional>
#include <string>

#include "drafting/shaft/ShaftCommon.h"
#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class Rough : public kv::com::DispatchOf<Rough> {
 public:
  static constexpr const char* kClassName = "Rough";
  static void DefineMembers(kv::com::ClassBuilder<Rough>& c);

  void RoughTY();
  void RoughJG08();
  void RoughJG16();
  void RoughJG32();
  void RoughJG63();
  void RoughJG125();
  void RoughNJG();
  void RoughNJG32();
};

// Where a symbol goes: its tip, and the direction of its base (radians; at 0 it stands
// upright, tip down; it lies on the side SymbolAngle + 90° points to).
struct RoughPlace {
  Point3 tip;
  double SymbolAngle = 0;
};

// The whole command: the dialog for kind "Q", then the general note or one pick.
void PlaceRough(std::string Value, std::string Kind);

// Placement on a line (the point of the line above or below the pick, the side of the pick)
// and on a circle or arc (where the ray from the centre to the pick meets the circle).
RoughPlace OnLine(const Point3& SP, const Point3& EP, const Point3& P);
RoughPlace OnCircle(const Point3& C, double R, const Point3& P);
// On the nearest extension line or the dimension line of a rotated dimension.
RoughPlace OnRotatedDimension(Lib02Module& lib, kv::cad::Dimension& dim, const Point3& P);
// On the first extension or dimension line of an aligned dimension that passes within PICKBOX
// of the pick; nothing when none does.
std::optional<RoughPlace> OnAlignedDimension(Lib02Module& lib, kv::cad::Dimension& dim,
                                             const Point3& P);

// One symbol of loose entities on "DIM": the tick (closed by a bar for "J", with a circle for
// "N") and the value text. Sizes are paper sizes, multiplied by DimScale here. The active layer
// is put back however it ends.
void DrawRough(Lib02Module& lib, AddedEntities& run, const Point3& TipPoint, double ShortLeg,
               double LongLeg, double CircleRadius, double SymbolAngle, double ValueHeight,
               const std::string& Value, const std::string& Kind);

}  // namespace KvCADLib02
