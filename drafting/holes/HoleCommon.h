#pragma once
// What the hole commands share: the command frame, the recognition of hole marks and table
// anchors by name and shape, hole numbers read and typed, the running numbers in mark names,
// and new mark definitions under a name that is always free.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/cad/Document.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib02::holes {

using kv::cad::Point3;
using RefPtr = std::shared_ptr<kv::cad::BlockReference>;

// A failure the draughtsman must be told of: shown with its reason under "出错信息". Every
// other run-time error ends a hole command quietly, as the system's commands end.
class HoleFailure : public kv::vb::Error {
 public:
  explicit HoleFailure(std::string text) : kv::vb::Error(kv::vb::kErrAutomation, std::move(text)) {}
};

// A hole command: AttachCad, then `body(lib)`; the connection is closed on every path, a
// HoleFailure is shown, a script that cannot go on passes to the host.
template <class F>
void HoleCommand(F&& body) {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  try {
    kv::libcore::AttachCad(lib);
    body(lib);
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const HoleFailure& e) {
    drawtools::ShowFailure(e);
  } catch (const kv::vb::Error&) {
    // a cancelled prompt or a host error: the command ends here
  }
}

// DimScale from the drawing; a scale the marks and tables cannot be inserted with fails.
void ReadPositiveScale(Lib02Module& lib);
// The layers "OBJ", "BOM" and "OTH", the marks' text style "Romand" or the tables' "HZ" (made
// the active style), and DimScale.
void PrepareMarks(Lib02Module& lib);
void PrepareTables(Lib02Module& lib);

// Names: hole marks begin "ZnHole", list and table anchors "ZnBomHole", in any letter case.
bool IsHoleMarkName(std::string_view name);
bool IsAnchorName(std::string_view name);

// The two families of marks: design marks have six attributes, the first tagged "No"; jig
// and process marks four, the first tagged "Serial". Anything else named "ZnHole" is neither.
enum class Family { None, Design, GY };
Family FamilyOf(const kv::cad::BlockReference& ref);
RefPtr AsReference(const kv::cad::EntityPtr& e);
// The marks of one family in model-space order.
std::vector<RefPtr> MarksOf(const kv::cad::Block& space, Family family);

// Anchors: a design list holds one attribute ("Height"), a coordinate table three.
RefPtr FirstAnchor(const kv::cad::Block& space);
bool IsCoordinateTable(const kv::cad::BlockReference& anchor);

// A stored number read as a whole number, as the system reads it (a fraction to the nearest,
// a half to the even neighbour); nothing when it is no number or outside 32 bits.
std::optional<int32_t> WholeNumber(std::string_view text);
// A typed hole number or serial: digits only, at least 1, within 32 bits.
std::optional<int32_t> TypedWholeNumber(std::string_view text);
// Attribute 0 of a mark as a whole number; a HoleFailure naming the mark when it is none.
int32_t MarkNumber(const kv::cad::BlockReference& mark);
[[noreturn]] void RaiseNotWhole(const std::string& markName, const std::string& text);
// Two quantities summed as decimals and written as shortest text; `sum` stays as written when
// either is no number.
std::string AddQuantity(const std::string& sum, const std::string& qty);

// The running number a mark name carries: the whole numeric tail after "ZnHole" + `code`,
// or for a mark of another code its last three characters; nothing when they are no digits.
std::optional<int64_t> MarkNameNumber(std::string_view name, std::string_view code);
// "ZnHole" + code + the number with at least three digits.
std::string MarkName(std::string_view code, int64_t number);

// New mark definitions of one command. The block table is scanned once for the highest
// running number of every mark name; a name is free when no definition has it, and an
// unreferenced leftover of that name is removed rather than extended.
class MarkNames {
 public:
  MarkNames(kv::cad::Blocks& blocks, std::string code);
  // The next running number above every mark name (design marks).
  std::string Next();
  // The name for `serial` (jig and process marks); when a live mark holds it, the next
  // running number above every mark name instead.
  std::string ForSerial(int64_t serial);

 private:
  std::string Take(int64_t number);
  kv::cad::Blocks& blocks_;
  std::string code_;
  int64_t highest_ = 0;
};

// A new mark: `name` built at the origin by `fill`, then inserted at `centre` with X and Y
// scale `scale` on layer "BOM"; until the reference stands a failure leaves nothing.
template <class Fill>
RefPtr InsertMark(kv::cad::Document& doc, const std::string& name, const Point3& centre,
                  double scale, Fill&& fill) {
  kv::cad::BlockBuild def(doc.GetBlocks(), {0, 0, 0}, name);
  fill(*def.Get());
  auto ref = doc.ModelSpace()->InsertBlock(centre, name, scale, scale, 1, 0);
  try {
    ref->SetLayer("BOM");
  } catch (...) {
    ref->Delete();
    throw;
  }
  def.Commit();
  return ref;
}

// One entity picked at the prompt.
kv::cad::EntityPtr PickEntity(kv::cad::Document& doc, const std::string& prompt);

// DelHole's pick: a mark of `family`, deleted (its definition stays); nothing after "选择有误！".
struct DeletedMark {
  std::string name, number;
  int32_t Number() const;  // a HoleFailure naming the mark when it is none
};
std::optional<DeletedMark> DeletePickedMark(Lib02Module& lib, Family family);
// The question after a delete: true for Yes.
bool WantsRenumbering();
// The marks of a family with their numbers, every one read before any is changed.
std::vector<std::pair<RefPtr, int32_t>> NumberedMarks(const kv::cad::Block& space, Family family);
// Attribute 0 of a mark set to `number`.
void SetMarkNumber(kv::cad::BlockReference& mark, int32_t number);

// A point through KvCAD.GetPoint (lError 64); nothing when the prompt gave none.
std::optional<Point3> AskPoint(Lib02Module& lib, const std::optional<Point3>& base,
                               const std::string& prompt);

// The text style "HZ" made the drawing's active one.
void UseTableStyle(Lib02Module& lib);

}  // namespace KvCADLib02::holes
