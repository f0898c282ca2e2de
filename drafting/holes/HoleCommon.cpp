/*
 * Holds what the hole commands share: preparing the drawing, recognising marks and table anchors,
 * reading and writing mark numbers, and naming new mark blocks. A mark is known by its block name
 * and attributes, and its first attribute carries the number. Numbers that cannot be read raise
 * HoleFailure, which names the mark to edit. MarkNames keeps the highest number met so far, so
 * names handed out in one run move upwards.
 */
#include "drafting/holes/HoleCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::holes {

namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

constexpr std::string_view kMarkPrefix = "ZnHole";
// Does not begin with kMarkPrefix, so an anchor is never taken for a mark.
constexpr std::string_view kAnchorPrefix = "ZnBomHole";

bool StartsNoCase(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && cad::NamesEqual(name.substr(0, prefix.size()), prefix);
}

// An empty text is not a number, which the callers rely on before they convert.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Refuses zero, negative, NaN and infinite scales, because sizes are multiplied by it.
void ReadPositiveScale(Lib02Module& lib) {
  lib.ReadDimScale();
  if (!(lib.DimScale > 0) || !std::isfinite(lib.DimScale))
    throw HoleFailure("绘图比例（DIMSCALE）为 " + vb::CStr(lib.DimScale) + "，孔号标注无法按此比例绘制");
}

namespace {
void CreateHoleLayers(Lib02Module& lib) {
  const auto kv = lib.Kv();
  for (const char* layer : {"OBJ", "BOM", "OTH"}) kv.CreateLayer(layer, lib.AcadDoc);
}
}  // namespace

void PrepareMarks(Lib02Module& lib) {
  CreateHoleLayers(lib);
  lib.Kv().CreateTxtStyle("Romand", lib.AcadDoc);
  ReadPositiveScale(lib);
}

void PrepareTables(Lib02Module& lib) {
  CreateHoleLayers(lib);
  UseTableStyle(lib);
  ReadPositiveScale(lib);
}

bool IsHoleMarkName(std::string_view name) { return StartsNoCase(name, kMarkPrefix); }
bool IsAnchorName(std::string_view name) { return StartsNoCase(name, kAnchorPrefix); }

RefPtr AsReference(const cad::EntityPtr& e) {
  if (!e || e->Kind() != cad::EntityKind::BlockReference) return nullptr;
  return std::static_pointer_cast<cad::BlockReference>(e);
}

// The name alone does not settle it: six attributes led by "No" make a design mark, four led by
// "Serial" a GY mark. Any other ZnHole block belongs to neither family.
Family FamilyOf(const cad::BlockReference& ref) {
  if (!IsHoleMarkName(ref.Name())) return Family::None;
  const auto attrs = ref.GetAttributes();
  if (attrs.size() == 6 && cad::NamesEqual(attrs[0]->TagString(), "No")) return Family::Design;
  if (attrs.size() == 4 && cad::NamesEqual(attrs[0]->TagString(), "Serial")) return Family::GY;
  return Family::None;
}

// Collected into a list first, so a caller can change or delete marks without disturbing a walk
// through the space.
std::vector<RefPtr> MarksOf(const cad::Block& space, Family family) {
  std::vector<RefPtr> marks;
  for (const auto& e : space)
    if (auto ref = AsReference(e); ref && FamilyOf(*ref) == family) marks.push_back(ref);
  return marks;
}

RefPtr FirstAnchor(const cad::Block& space) {
  for (const auto& e : space)
    if (auto ref = AsReference(e); ref && IsAnchorName(ref->Name())) return ref;
  return nullptr;
}

bool IsCoordinateTable(const cad::BlockReference& anchor) {
  return anchor.GetAttributes().size() >= 3;
}

// Lenient reading for texts already in the drawing: "2.0" gives 2. The limit admits -2147483648,
// which int32_t can hold; an overflow raised by CLng at the upper end becomes an empty result.
std::optional<int32_t> WholeNumber(std::string_view text) {
  const auto v = vb::ParseNumber(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 2147483648.0) return std::nullopt;
  try {
    return vb::CLng(*v);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

// Strict reading for typed input: digits only, from 1 to 2147483647. "007" gives 7, while "+5",
// "0" and "2.0" are refused. The limit of ten digits keeps stoll from overflowing.
std::optional<int32_t> TypedWholeNumber(std::string_view text) {
  if (!AllDigits(text) || text.size() > 10) return std::nullopt;
  const long long n = std::stoll(std::string(text));
  if (n < 1 || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(n);
}

// No return is needed at the end, since RaiseNotWhole always throws.
int32_t MarkNumber(const cad::BlockReference& mark) {
  const auto attrs = mark.GetAttributes();
  const std::string text = attrs.empty() ? std::string() : attrs[0]->TextString();
  if (const auto n = WholeNumber(text)) return *n;
  RaiseNotWhole(mark.Name(), text);
}

void RaiseNotWhole(const std::string& markName, const std::string& text) {
  throw HoleFailure("孔号标注\"" + markName + "\"的编号\"" + text + "\"不是整数，请先编辑该标注");
}

// If either text is not a number the sum comes back unchanged; "2" and "3" give "5".
std::string AddQuantity(const std::string& sum, const std::string& qty) {
  const auto a = vb::ParseNumber(sum), b = vb::ParseNumber(qty);
  if (!a || !b) return sum;
  return vb::CStr(*a + *b);
}

// With code "A", "ZnHoleA1234" gives 1234 through the first branch. "ZnHoleB007" falls to the
// second, which reads the last three characters and gives 7. The length test there keeps those
// three clear of the prefix.
std::optional<int64_t> MarkNameNumber(std::string_view name, std::string_view code) {
  if (!IsHoleMarkName(name)) return std::nullopt;
  const std::string own = std::string(kMarkPrefix) + std::string(code);
  std::string_view tail;
  if (StartsNoCase(name, own) && AllDigits(name.substr(own.size())))
    tail = name.substr(own.size());
  else if (name.size() >= kMarkPrefix.size() + 3)
    tail = name.substr(name.size() - 3);
  // Tails longer than 18 digits are no running number of ours.
  if (!AllDigits(tail) || tail.size() > 18) return std::nullopt;
  return std::stoll(std::string(tail));
}

// Pads to at least three digits: 7 becomes "007", while 1234 stays whole.
std::string MarkName(std::string_view code, int64_t number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(number));
  return std::string(kMarkPrefix) + std::string(code) + digits;
}

// Keeps a reference to the block collection, which must outlive this object.
MarkNames::MarkNames(cad::Blocks& blocks, std::string code) : blocks_(blocks), code_(std::move(code)) {
  for (const auto& b : blocks_)
    if (const auto n = MarkNameNumber(b->Name(), code_)) highest_ = std::max(highest_, *n);
}

// Records the number without looking at the blocks; a lower number leaves the highest as it is.
std::string MarkNames::Take(int64_t number) {
  highest_ = std::max(highest_, number);
  return MarkName(code_, number);
}

// After 12 it tries 013. A leftover definition that nothing references is removed and its name
// reused; one in use sends the loop to the next number, as Take has already raised the highest.
std::string MarkNames::Next() {
  for (;;) {
    const std::string name = Take(highest_ + 1);
    const auto old = blocks_.Find(name);
    if (!old) return name;
    if (!blocks_.IsReferenced(*old)) {
      blocks_.Remove(old->Name());
      return name;
    }
  }
}

// Prefers the name that matches the serial, and falls back to the next running number only when
// that block is still referenced.
std::string MarkNames::ForSerial(int64_t serial) {
  const std::string name = MarkName(code_, serial);
  const auto old = blocks_.Find(name);
  if (!old) return Take(serial);
  if (!blocks_.IsReferenced(*old)) {
    blocks_.Remove(old->Name());
    return Take(serial);
  }
  return Next();
}

cad::EntityPtr PickEntity(cad::Document& doc, const std::string& prompt) {
  cad::EntityPtr picked;
  Point3 at;
  doc.Utility().GetEntity(picked, at, prompt);
  return picked;
}

int32_t DeletedMark::Number() const {
  if (const auto n = WholeNumber(number)) return *n;
  RaiseNotWhole(name, number);
}

std::optional<DeletedMark> DeletePickedMark(Lib02Module& lib, Family family) {
  const auto mark = AsReference(PickEntity(*lib.AcadDoc, "\r\n请选择欲删除的孔号："));
  if (!mark || FamilyOf(*mark) != family) {
    drawtools::Feedback("选择有误！");
    return std::nullopt;
  }
  // Name and number are copied before the deletion, because the caller still needs them once the
  // mark is gone.
  DeletedMark deleted{mark->Name(), mark->GetAttributes()[0]->TextString()};
  mark->Delete();
  return deleted;
}

bool WantsRenumbering() {
  return kv::forms::MsgBox("后续序号是否依次减1（Y/N）？", kv::forms::vbYesNo, "反馈信息") == kv::forms::vbYes;
}

// All numbers are read before anything is returned, so one unreadable mark stops a renumbering
// before it has changed any mark.
std::vector<std::pair<RefPtr, int32_t>> NumberedMarks(const cad::Block& space, Family family) {
  std::vector<std::pair<RefPtr, int32_t>> marks;
  for (auto& mark : MarksOf(space, family)) {
    const int32_t n = MarkNumber(*mark);
    marks.emplace_back(std::move(mark), n);
  }
  return marks;
}

void SetMarkNumber(cad::BlockReference& mark, int32_t number) {
  mark.GetAttributes()[0]->SetTextString(vb::CStr(number));
  mark.Update();
}

// A result that is not a coordinate array means no point was given, and the caller gets nothing.
std::optional<Point3> AskPoint(Lib02Module& lib, const std::optional<Point3>& base,
                               const std::string& prompt) {
  const auto kv = lib.Kv();
  kv.SetApplication(lib.AcadApp);
  int32_t lError = 64;
  const vb::Variant p = kv.GetPoint(lError, base ? cad::VariantFromPoint(*base) : vb::Variant(), prompt);
  if (!p.IsArray()) return std::nullopt;
  return cad::PointFromVariant(p);
}

// The style must exist before it is looked up. It stays the document's active text style
// afterwards.
void UseTableStyle(Lib02Module& lib) {
  lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
  lib.AcadDoc->SetActiveTextStyle(lib.AcadDoc->TextStyles().Item("HZ"));
}

}  // namespace KvCADLib02::holes
