#pragma once
// What the shaft and roughness commands share: their error trap, the feedback box, the guard
// that takes a failed edit back, and the pick of an axis-parallel line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"

namespace KvCADLib02 {

using kv::cad::Point3;

// The commands' error trap: an ended prompt or pick (Esc, Enter, nothing picked) ends the
// command quietly; any other run-time error is shown under "出错信息" with its reason. A
// script that cannot go on is the host's to report, so it passes. `cleanup` runs first on
// every failure.
void RunTrapped(const std::function<void()>& command, const std::function<void()>& cleanup = {});

// A refusal: the text under "反馈信息" with the critical icon and one OK button.
void Feedback(const std::string& text);

// Collects what one run adds, so that a failure takes all of it back: without Commit (or
// Replace) the destructor deletes every entity it was given, last first.
class AddedEntities {
 public:
  AddedEntities() = default;
  AddedEntities(const AddedEntities&) = delete;
  AddedEntities& operator=(const AddedEntities&) = delete;
  ~AddedEntities();

  template <class T>
  std::shared_ptr<T> Keep(std::shared_ptr<T> e) {
    added_.push_back(e);
    return e;
  }
  // Deletes the originals, then keeps what was added. Should a delete fail, the originals
  // already gone come back as copies, the additions go, and the error travels on.
  void Replace(const std::vector<kv::cad::EntityPtr>& originals);
  void Commit() { committed_ = true; }
  const std::vector<kv::cad::EntityPtr>& Added() const { return added_; }

 private:
  std::vector<kv::cad::EntityPtr> added_;
  bool committed_ = false;
};

// A line from a to b on the layer, kept by the run.
std::shared_ptr<kv::cad::Line> AddLineOn(AddedEntities& run, kv::cad::Block& space, const Point3& a,
                                         const Point3& b, const std::string& layer);

// (x, y) with the Z of `from`: new points take their Z from the picked point they come from.
inline Point3 At(const Point3& from, double x, double y) { return {x, y, from.z}; }

// The pick of an axis-parallel line, with the seven outputs the shaft edits work on. Refuses
// (message, `failed` set) an entity that is not a line and a slanted line; the line is
// highlighted once it is known to be a line. `failed` is never cleared here.
void PickShaftLine(const kv::cad::EntityPtr& entity, std::shared_ptr<kv::cad::Line>& line,
                   Point3& startPoint, Point3& endPoint, std::string& layerName,
                   std::string& direction, bool& failed);

// One picked line as the edits use it: ordered ends (left or lower first), layer, direction
// "H" or "V", and the point where it was picked.
struct ShaftLine {
  std::shared_ptr<kv::cad::Line> line;
  Point3 S, E;
  std::string layer;
  std::string dir;
  Point3 pick;
};

// Asks for a line with the prompt (CR LF is put in front) and classifies it; false when the
// pick was refused (the message was shown). Ending the prompt raises, as the host does.
bool PickLine(kv::cad::Document& doc, const std::string& prompt, ShaftLine& out);

// The two contour lines of a shaft or hole ("请选择第一条轮廓线：", "请选择第二条轮廓线："): two
// different lines of one direction. False when refused (the message was shown).
bool PickContourPair(kv::cad::Document& doc, ShaftLine& l1, ShaftLine& l2);
// The end face across them ("请选择端面轮廓线："); false when refused.
bool PickFace(kv::cad::Document& doc, const ShaftLine& contour, ShaftLine& face);

// Orders a parallel contour pair: afterwards l1 is the upper ("H") or right ("V") line, or
// stays the first pick when both lie at the same height. The whole pick moves, so each line
// keeps its own layer.
void OrderContourPair(ShaftLine& l1, ShaftLine& l2);

// A number as a length prompt takes it: a plain decimal with an optional sign and exponent;
// nothing for any other text (an empty answer included).
std::optional<double> PlainNumber(std::string_view text);

}  // namespace KvCADLib02
