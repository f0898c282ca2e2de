#pragma once
// KvCADLib01.Ring: circlips for bores and shafts (GB893.1, GB894.1), plain and spring washers
// (GB97.1, GB93) and shoulder rings for rolling bearings (GB886), each drawn as a named block
// from one size row and inserted at a picked point.
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib01 {

class Ring : public kv::com::DispatchOf<Ring> {
 public:
  static constexpr const char* kClassName = "Ring";
  static void DefineMembers(kv::com::ClassBuilder<Ring>& c);

  void GB8931();
  void GB8941();
  void GB971();
  void GB886();
  void GB93();

  // The drawing workers (not part of the automation interface). They work on the library
  // module: AcadDoc, KvObj and the connection the dialog opened.
  void DrawGB8931(double d0);
  void DrawGB8941(double d0);
  void DrawGB971(double d);
  void DrawGB886(double d, const std::string& series, const std::string& type);
  void DrawGB93(double d);
};

}  // namespace KvCADLib01
