#pragma once
// What every drawing-tool command shares: the error trap and start-up, the feedback box,
// entity-kind tests, prompts on a new line, named selection sets that never outlive their
// command, highlights and the pick-box size put back on every path, measured text widths,
// and the time-stamped symbol blocks, built whole or not at all.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/cad/Utility.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib02::drawtools {

using kv::cad::EntityPtr;
using kv::cad::Point3;

// The commands write pi as 3.14159, as the system always has.
inline constexpr double kPi = 3.14159;

// The error trap: a run-time error ends the command at once without a message. A script
// that cannot go on is the host's to report, so it passes. True when `body` ran to its end.
template <class F>
bool Quietly(F&& body) {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
    return false;
  }
}

// A command with its trap armed first: AttachCad, then `body(lib)`; the module's connection
// is closed whichever way it ends.
template <class F>
void TrappedCommand(F&& body) {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  Quietly([&] {
    kv::libcore::AttachCad(lib);
    body(lib);
  });
}

// A run-time failure shown with its reason under "出错信息" (messages never carry a login).
void ShowFailure(const kv::vb::Error& e);

// The trap of the commands that say why they failed: an ended prompt or pick (Esc, Enter,
// nothing picked) is quiet, any other run-time error is shown with its reason. A script that
// cannot go on passes. True when `body` ran to its end.
template <class F>
bool Reporting(F&& body) {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::cad::InputEnded&) {
    return false;
  } catch (const kv::vb::Error& e) {
    ShowFailure(e);
    return false;
  }
}

// TrappedCommand with the reporting trap.
template <class F>
void ReportingCommand(F&& body) {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  Reporting([&] {
    kv::libcore::AttachCad(lib);
    body(lib);
  });
}

// A command without a trap: its failures reach the host as the failure of the call.
template <class F>
void UntrappedCommand(F&& body) {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  body(lib);
}

// The feedback box: critical icon, one OK button.
void Feedback(std::string_view text, std::string_view title = "反馈信息");

// A prompt that starts on a new line.
std::string OnNewLine(std::string_view prompt);

// ObjectName tests in the forms the commands use.
bool NameIsNoCase(const kv::cad::Entity& e, std::string_view name);
bool IsDimensionEntity(const kv::cad::Entity& e);

// A named selection set that lives exactly as long as this object: a set of that name left
// behind by a failure is deleted first, and this one is deleted on every path out.
class NamedSelection {
 public:
  NamedSelection(kv::cad::Document& doc, const std::string& name);
  ~NamedSelection();
  NamedSelection(const NamedSelection&) = delete;
  NamedSelection& operator=(const NamedSelection&) = delete;
  // Lets the user fill the set with the host's own selection prompt; returns its members.
  std::vector<EntityPtr> SelectOnScreen();
  kv::cad::SelectionSet& Set() { return *set_; }

 private:
  std::shared_ptr<kv::cad::SelectionSet> set_;
};

// Keeps an entity highlighted while further input is asked, switched off on every path.
class Highlighted {
 public:
  explicit Highlighted(EntityPtr e);
  ~Highlighted();
  Highlighted(const Highlighted&) = delete;
  Highlighted& operator=(const Highlighted&) = delete;
  void Off();

 private:
  EntityPtr e_;
};

// PICKBOX set to `size` for one pick, the saved value put back on every path.
class PickBoxScope {
 public:
  PickBoxScope(kv::cad::Document& doc, int size);
  ~PickBoxScope();
  PickBoxScope(const PickBoxScope&) = delete;
  PickBoxScope& operator=(const PickBoxScope&) = delete;

 private:
  kv::cad::Document& doc_;
  kv::vb::Variant saved_;
};

// The X extent of a single-line text as the drawing shows it: a temporary text added to
// `space` (in `style`, else the current style) and removed on every path. An empty text is
// 0 wide.
double MeasureTextWidth(kv::cad::Block& space, const std::string& text, const Point3& at,
                        double height, double widthFactor, const std::string& style = {});

// The name of a new symbol block: HHMMSS of `now`, the word, and a running number of at least
// three digits, one above the largest among the names made of six digits, the word and a
// numeric tail; raised further while the name is taken.
std::string SymbolBlockName(const kv::cad::Blocks& blocks, std::string_view word,
                            kv::vb::Date now);
// The same at the os layer's clock.
std::string SymbolBlockName(const kv::cad::Blocks& blocks, std::string_view word);

// Unloads a dialog on the way out of a command, whichever way it ends.
class UnloadAtEnd {
 public:
  explicit UnloadAtEnd(kv::forms::Form& dlg) : dlg_(dlg) {}
  ~UnloadAtEnd();
  UnloadAtEnd(const UnloadAtEnd&) = delete;
  UnloadAtEnd& operator=(const UnloadAtEnd&) = delete;

 private:
  kv::forms::Form& dlg_;
};

// What one run draws as loose entities, kept only once Keep() is called: on any other way out
// everything it was given is removed again, the last first.
class DrawnTogether {
 public:
  DrawnTogether() = default;
  DrawnTogether(const DrawnTogether&) = delete;
  DrawnTogether& operator=(const DrawnTogether&) = delete;
  ~DrawnTogether();
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> e) {
    drawn_.push_back(e);
    return e;
  }
  void Keep() { kept_ = true; }

 private:
  std::vector<EntityPtr> drawn_;
  bool kept_ = false;
};

// The three picks of a note on a leader: the arrow tip (its prompt on a new line), the bend and
// a point whose side of the bend is the shelf's. Nothing, once said, when the bend is the tip.
struct LeaderPoints {
  Point3 p1, p2, p3;
  double side;  // +1 when the shelf runs right of p2 (a point straight above or below counts)
};
std::optional<LeaderPoints> PickLeader(kv::cad::Document& doc);
// The leader from p1 through p2 to (endX, p2.y), its first 5·ds a solid arrowhead 1.5·ds wide
// at the base, on "OTH".
std::shared_ptr<kv::cad::Polyline2d> AddLeader(DrawnTogether& drawn, kv::cad::Block& space,
                                               const LeaderPoints& l, double ds, double endX);

// A new symbol block: named by SymbolBlockName, built at `base` and kept only once its one
// reference stands in model space. Until then a failure removes definition and reference.
class SymbolBlock {
 public:
  SymbolBlock(kv::cad::Document& doc, std::string_view word, const Point3& base);
  const std::string& Name() const { return name_; }
  kv::cad::Block& Definition() { return *build_.Get(); }
  // The one reference at `at` with X and Y scale `scale`, on `layer`, then turned about `at`
  // by `rotation`; the definition is committed afterwards.
  std::shared_ptr<kv::cad::BlockReference> Insert(const Point3& at, double scale,
                                                  const std::string& layer, double rotation);

 private:
  kv::cad::Document& doc_;
  std::string name_;
  kv::cad::BlockBuild build_;
};

}  // namespace KvCADLib02::drawtools
