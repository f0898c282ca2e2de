#pragma once
// The frame class of KvCADLib02: drawing frames and the drawing-register search.
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace kv::cad {
class Text;
}

namespace KvCADLib02 {

class Frame : public kv::com::DispatchOf<Frame> {
 public:
  static constexpr const char* kClassName = "Frame";
  static void DefineMembers(kv::com::ClassBuilder<Frame>& c);

  void InsertFrame();
  void SeekMXB();

 private:
  void InsertFrameSteps();
  void ShrinkTextToWidth(kv::cad::Text& text, double limit);
};

// The installation's zone-mark option as the frame dialog read it ("Y" or "N").
std::string& ZoneMarkFlag();

// A reference named "A#", "A#x#" or "A#x#W" (# one digit, case as written) is a frame.
bool IsFrameName(std::string_view name);

// The frame drawing of a listed size, as the Windows program named it
// ("\KvCAD\图框\分区\A1x2W.dwg"), below the host's folder.
std::string FrameDrawingPath(const std::string& hostPath, const std::string& size, bool zones);

}  // namespace KvCADLib02
