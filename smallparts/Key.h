#pragma once
// KvCADLib01.Key: the round-ended flat key of GB1096 in front view, side view or hatched
// section, a named block of one width, height, length and hatch angle.
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib01 {

class Key : public kv::com::DispatchOf<Key> {
 public:
  static constexpr const char* kClassName = "Key";
  static void DefineMembers(kv::com::ClassBuilder<Key>& c);

  void GB1096();

  // The drawing worker (not part of the automation interface); `view` "Z", "F" or "C".
  void DrawGB1096(double b, double h, double L, double angle, const std::string& view);
};

}  // namespace KvCADLib01
