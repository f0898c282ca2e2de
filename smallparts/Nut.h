#pragma once
// KvCADLib01.Nut: hexagon nuts, thick and thin (GB6170, GB6172), and round nuts (GB812,
// GB810), each in front or side view as a named block inserted at a picked point.
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib01 {

class Nut : public kv::com::DispatchOf<Nut> {
 public:
  static constexpr const char* kClassName = "Nut";
  static void DefineMembers(kv::com::ClassBuilder<Nut>& c);

  void GB617072();
  void GB812();
  void GB810();

  // The drawing workers (not part of the automation interface). `view` "Z" is the front
  // view, any other letter the side view; `type` "B" the thin nut, any other the thick one.
  void DrawGB617072(double d, const std::string& view, const std::string& type);
  void DrawGB812(double d, double angle, const std::string& view);
  void DrawGB810(double d, double angle, const std::string& view);

 private:
  void DrawRoundNut(const char* kind, double d, double angle, const std::string& view);
};

}  // namespace KvCADLib01
