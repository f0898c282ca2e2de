/*
 * Draws, finds, renumbers and removes the balloon blocks that mark parts in a drawing, together
 * with their leaders. Block names tie things together: the kind follows "ZnBom", and a leader
 * dot's block is called "ZnBomLine" plus its balloon's name. A part's fields are stored as
 * attributes whose order counts, since lookups, shifts and bill reading take them by index. The
 * making functions build a definition from the balloon variables in the module, insert it, add the
 * leader where one is due and end with RefreshPartsList. Removal and shifting work from the names,
 * insertion points and first attributes already in the drawing.
 */
#include "drafting/bom/Balloons.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/Numbering.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace cad = kv::cad;

namespace {

// LeaderLines filters on this layer, so a leader line drawn on another layer would not be found
// when its balloon is removed.
constexpr const char* kLayer = "BOM";
constexpr const char* kStyle = "HZ";

// "ZC" may stand anywhere in the class. The answer decides which attributes show and which texts
// are measured, so AddBalloonAttribute and FillShelfBalloon must use the same test.
bool IsZcClass(const Lib02Module& lib) { return vb::InStr(lib.BalloonClass, "ZC") > 0; }

// A measuring text lives only while it is read.
class TemporaryText {
 public:
  TemporaryText(cad::Block& space, const std::string& text, double height)
      : text_(space.AddText(text, {0, 0, 0}, height)) {}
  // Runs on every way out of the measuring loop, also when reading the extents raises, so no
  // measuring text stays in model space.
  ~TemporaryText() {
    if (!text_->IsErased()) text_->Delete();
  }
  // A copy would share the text and delete it at the end of its own life, while the first holder
  // still needs it.
  TemporaryText(const TemporaryText&) = delete;
  TemporaryText& operator=(const TemporaryText&) = delete;
  cad::Text& operator*() const { return *text_; }

 private:
  std::shared_ptr<cad::Text> text_;
};

struct Measure {
  std::string text;
  double height;
};

// The greatest right edge among the texts less the left edge of the last one, all written
// from one point in the current style at width factor 0.7.
double MeasureWidth(cad::Block& space, const std::vector<Measure>& texts) {
  double right = -std::numeric_limits<double>::infinity();
  double left = 0;
  for (const auto& m : texts) {
    TemporaryText t(space, m.text, m.height);
    (*t).SetScaleFactor(0.7);
    (*t).SetVisible(false);
    const kv::cad::geom::Box box = (*t).Extents();
    // An empty box has no usable corners, so such a text counts as zero wide at the origin.
    const double l = box.Empty() ? 0 : box.min.x;
    const double r = box.Empty() ? 0 : box.max.x;
    right = std::max(right, r);
    left = l;
  }
  // With right edges 18 and 25 and a last left edge of 0.5 the width is 24.5. An empty list would
  // give minus infinity, so callers must pass at least one text.
  return right - left;
}

std::shared_ptr<cad::BlockReference> Insert(cad::Block& space, const Point3& at,
                                            const std::string& name, double scale) {
  auto ref = space.InsertBlock(at, name, scale, scale, scale, 0);
  ref->SetLayer(kLayer);
  return ref;
}

}  // namespace

bool EndsCoincide(const Point3& a, const Point3& b) {
  return std::fabs(a.x - b.x) < 0.1 && std::fabs(a.y - b.y) < 0.1;
}

// One close axis is enough here, where EndsCoincide needs both: from (0, 0) to (0.05, 40) the dot
// is hidden although the ends do not coincide.
bool LeaderDotHidden(const Point3& start, const Point3& end) {
  return std::fabs(start.x - end.x) < 0.1 || std::fabs(start.y - end.y) < 0.1;
}

// Turns the field word into a tag, a visibility and an alignment, then appends the definition to
// the block. Many fields share one point, which works because the ones that are only stored are
// invisible. Own-part and ZC balloons show the code; the others show the name, and their WG text
// carries code and specification.
void AddBalloonAttribute(const Lib02Module& lib, const std::string& word, const Point3& point,
                         double height, const std::string& value, cad::Block& def) {
  const bool own = lib.BalloonKind == "Item";
  const bool zc = IsZcClass(lib);
  std::string tag;
  bool visible = false;
  int alignment = cad::acAlignmentLeft;
  if (word == "Code") {
    tag = "ItemCode";
    visible = own || zc;
  } else if (word == "Name") {
    tag = "ItemName";
    visible = !own && !zc;
    if (visible) alignment = cad::acAlignmentMiddle;
  } else if (word == "Num" || word == "Memo" || word == "Wt" || word == "Kind" ||
             word == "Mat" || word == "Spec") {
    tag = "Item" + word;
  } else if (word == "WG") {
    tag = "WG";
    visible = true;
    if (zc) alignment = cad::acAlignmentMiddle;
  } else if (word == "BJNo" || word == "BJNum") {
    tag = word;
    visible = true;
    alignment = cad::acAlignmentCenter;
  } else {
    tag = word;  // BJName, BJCode, BJSpec, BJMemo, BJKind, Height
  }
  auto a = def.AddAttribute(height, visible ? cad::acAttributeModeVerify
                                            : cad::acAttributeModeInvisible,
                            "", point, tag, value);
  a->SetStyleName(kStyle);
  a->SetColor(3);
  a->SetScaleFactor(0.7);
  a->SetLayer(kLayer);
  // A text that is not left-aligned is placed by its alignment point, so the alignment is set
  // first and the point after it.
  if (alignment != cad::acAlignmentLeft) {
    a->SetAlignment(alignment);
    a->SetTextAlignmentPoint(point);
  }
}

// The order of the calls below is the order readers index by: 0 ItemCode, 1 ItemName, 2 ItemNum, 3
// ItemMat or ItemSpec, 4 ItemMemo, 5 ItemWt or WG, 6 ItemKind. Adding or moving one in between
// would shift what ReadBillRows takes for each column.
void FillShelfBalloon(Lib02Module& lib, const std::string& side, cad::Block& def) {
  auto space = lib.AcadDoc->ModelSpace();
  const bool own = lib.BalloonKind == "Item";
  const bool zc = IsZcClass(lib);

  std::vector<Measure> texts;
  // Trim removes the joining blank when the code or the specification is empty, so it does not
  // lengthen the shelf.
  const std::string codeSpec = vb::Trim(lib.BalloonCode + " " + lib.BalloonSpec);
  // Only the texts that will show are measured, so this choice has to follow the visibility rules
  // in AddBalloonAttribute.
  if (own) {
    texts = {{lib.BalloonCode, 5}};
  } else if (zc) {
    texts = {{lib.BalloonCode, 5}, {lib.BalloonSpec, 3.5}};
  } else {
    texts = {{codeSpec, 5}, {lib.BalloonName, 5}};
  }
  const double w = MeasureWidth(*space, texts);

  // For w = 20 the left side starts the text at x = -22, centres the lower text at -12 and ends
  // the shelf at -22; the right side gives 2, 12 and 22.
  const Point3 pc = side == "Left" ? Point3{-(w + 2), 2, 0} : Point3{2, 2, 0};
  const Point3 pa{pc.x + w / 2, -4, 0};
  AddBalloonAttribute(lib, "Code", pc, 5, lib.BalloonCode, def);
  AddBalloonAttribute(lib, "Name", pa, 5, lib.BalloonName, def);
  AddBalloonAttribute(lib, "Num", pc, 5, lib.BalloonNum, def);
  if (own) {
    AddBalloonAttribute(lib, "Mat", pc, 5, lib.BalloonMat, def);
  } else {
    AddBalloonAttribute(lib, "Spec", pc, 5, lib.BalloonSpec, def);
  }
  AddBalloonAttribute(lib, "Memo", pc, 5, lib.BalloonMemo, def);
  if (own) {
    AddBalloonAttribute(lib, "Wt", pc, 5, lib.BalloonWt, def);
  } else if (zc) {
    AddBalloonAttribute(lib, "WG", pa, 5, lib.BalloonSpec, def);
  } else {
    AddBalloonAttribute(lib, "WG", pc, 5, codeSpec, def);
  }
  AddBalloonAttribute(lib, "Kind", pc, 5, own ? lib.BalloonType : lib.BalloonClass, def);

  const double shelf = side == "Left" ? -(w + 2) : w + 2;
  def.AddLine({0, 0, 0}, {shelf, 0, 0})->SetLayer(kLayer);
}

std::string MakeBalloonBlock(Lib02Module& lib, const Point3& start, const Point3& end,
                             const std::string& side, const std::string& blockName) {
  auto& doc = *lib.AcadDoc;
  auto space = doc.ModelSpace();
  std::string name = blockName;
  if (name.empty()) {
    const int n =
        FirstFreeNumber(ShelfNumbersInUse(doc, lib.BalloonKind, lib.AsmCode)) + 1;
    name = "ZnBom" + lib.BalloonKind + lib.AsmCode + Format000(n);
  }
  {
    // The definition is finished and committed in its own scope, because the insertion below
    // refers to it by name.
    cad::BlockBuild def(doc.GetBlocks(), {0, 0, 0}, name);
    FillShelfBalloon(lib, side, *def.Get());
    def.Commit();
  }
  // The block's origin, where the shelf begins, lands on the leader's end. LeaderEndPoint relies
  // on this when it returns the insertion point for shelf balloons.
  Insert(*space, end, name, lib.DimScale);
  // Only a newly numbered balloon gets a line and a dot; with a given name a second leader would
  // be drawn over the first.
  if (blockName.empty()) {
    space->AddLine(start, end)->SetLayer(kLayer);
    MakeLeaderBlock(lib, start, end, name);
  }
  RefreshPartsList(lib);
  return name;
}

namespace {
// How many references in the drawing's blocks use the definition.
int ReferenceCount(const cad::Document& doc, const cad::Block& def) {
  int n = 0;
  // Every block is walked, not just model space, so a balloon nested in another block counts as a
  // use too.
  for (const auto& block : doc.GetBlocks())
    for (const auto& e : block->Entities())
      if (e->Kind() == cad::EntityKind::BlockReference && !e->IsErased() &&
          static_cast<const cad::BlockReference&>(*e).Definition().get() == &def)
        ++n;
  return n;
}
}  // namespace

void RebuildShelfBalloon(Lib02Module& lib, const BlockRefPtr& balloon, const std::string& side) {
  auto& doc = *lib.AcadDoc;
  const std::string name = balloon->Name();
  const auto old = balloon->Definition();
  // The old definition is deleted below, which needs this balloon to be its only reference.
  if (ReferenceCount(doc, *old) > 1)
    throw vb::Error(vb::kErrInvalidCall, "标注块<" + name + ">在图中插入了多次，不能重建");
  const Point3 ip = balloon->InsertionPoint();
  // The old definition still holds the final name, so the new one is built under a temporary one.
  cad::BlockBuild fresh(doc.GetBlocks(), {0, 0, 0}, "$KvNew$" + name);
  FillShelfBalloon(lib, side, *fresh.Get());
  Insert(*doc.ModelSpace(), ip, fresh->Name(), lib.DimScale);
  // The order matters: the reference goes before the definition it uses, and the old definition
  // goes before the new one can take over its name.
  balloon->Delete();
  old->Delete();
  fresh->SetName(name);
  fresh.Commit();
}

// Works in two stages: settle and check the names of the whole group, then draw one circle per
// row. Returns an empty string when there are no rows.
std::string MakeStdBalloonBlocks(Lib02Module& lib, const Point3& start, const Point3& end,
                                 const Point3& anchor, const std::string& side,
                                 std::string chain) {
  auto& doc = *lib.AcadDoc;
  auto space = doc.ModelSpace();
  const bool bj = lib.BalloonKind == "BJ";
  const double dir = side == "Left" ? -1 : 1;
  const std::string sideLetter = vb::Left(side, 1);
  // This character later tells whether a leader exists: LeaderEndPoint accepts "#" before the side
  // letter and gives nothing for "&".
  const std::string separator = EndsCoincide(start, end) ? "&" : "#";

  // The last entry of StdNo is not drawn, so four entries give three circles. The test for an
  // empty list keeps the unsigned subtraction from wrapping round.
  const size_t rows = lib.StdNo.empty() ? 0 : lib.StdNo.size() - 1;
  // Longer lists pass; one with fewer entries than rows is refused here because the drawing loop
  // indexes all of them with i.
  for (const auto* list : {&lib.StdName, &lib.StdCode, &lib.StdSpec, &lib.StdNum, &lib.StdMemo}) {
    if (list->size() < rows) throw vb::Error(9, "标准件各列的行数不一致，气泡未绘制");
  }
  // Every name is settled before anything is drawn: each new circle takes the number the
  // block table would give it once the circles before it exist, and a group whose names the
  // drawing cannot take (the chain grows with every row) is refused whole, not half drawn.
  std::vector<std::string> names;
  {
    std::vector<int> used = CircleNumbersInUse(doc, lib.AsmCode);
    for (size_t i = 0; i < rows; ++i) {
      const int k = FirstFreeNumber(used) + 1;
      used.push_back(k);
      const std::string own = "ZnBomBJ" + lib.AsmCode + Format000(k);
      // With an empty chain the first name ends in the separator and the side letter, such as
      // "#R". Later names have the earlier circles between the two, so they do not end that way
      // and are not taken for the leader's circle.
      names.push_back(own + separator + chain + sideLetter);
      chain += "#" + own;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      // Only the first circle gets a leader block, so only its name must also fit with "ZnBomLine"
      // in front.
      const bool fits = cad::IsValidSymbolName(names[i]) &&
                        (i > 0 || !bj || cad::IsValidSymbolName("ZnBomLine" + names[i]));
      if (!fits)
        throw vb::Error(5, "一条引线上的标准件太多，块名<" + names[i] +
                               ">超出图形允许的长度，请分几次标注");
    }
  }

  if (bj) space->AddLine(start, end)->SetLayer(kLayer);
  Point3 c = anchor;
  std::string first;
  for (size_t i = 0; i < rows; ++i) {
    if (i == 1) c.x += dir * 18 * lib.DimScale;
    // A circle of radius 6 is 12 wide, so from the third on each circle touches the one before it.
    if (i > 1) c.x += dir * 12 * lib.DimScale;
    const std::string& name = names[i];

    cad::BlockBuild def(doc.GetBlocks(), {0, 0, 0}, name);
    def->AddCircle({0, 0, 0}, 6)->SetLayer(kLayer);
    def->AddLine({6, 0, 0}, {-6, 0, 0})->SetLayer(kLayer);
    auto mark = def->AddText("件", {2, -5, 0}, 5);
    mark->SetStyleName(kStyle);
    mark->SetScaleFactor(0.7);
    mark->SetLayer(kLayer);
    mark->SetAlignment(cad::acAlignmentCenter);
    mark->SetTextAlignmentPoint({2, -5, 0});
    // Readers take these by index as well: 0 BJNo, 1 BJName, 2 BJCode, 3 BJSpec, 4 BJNum, 5
    // BJMemo, 6 BJKind.
    AddBalloonAttribute(lib, "BJNo", {0, 1, 0}, 3.5, lib.StdNo[i], *def.Get());
    AddBalloonAttribute(lib, "BJName", {0, 0, 0}, 3.5, lib.StdName[i], *def.Get());
    AddBalloonAttribute(lib, "BJCode", {0, 0, 0}, 3.5, lib.StdCode[i], *def.Get());
    AddBalloonAttribute(lib, "BJSpec", {0, 0, 0}, 3.5, BlankIfEmpty(lib.StdSpec[i]),
                        *def.Get());
    AddBalloonAttribute(lib, "BJNum", {-1.5, -4.5, 0}, 3.5, lib.StdNum[i], *def.Get());
    AddBalloonAttribute(lib, "BJMemo", {0, 0, 0}, 3.5, lib.StdMemo[i], *def.Get());
    AddBalloonAttribute(lib, "BJKind", {0, 0, 0}, 3.5, "标准件", *def.Get());
    def.Commit();

    // LeaderEndPoint adds the same unscaled 6 back towards the side letter: with the anchor at x =
    // 100 on the right side the centre is at 94, and 94 + 6 gives 100 again. Change both together.
    if (i == 0) c.x -= dir * 6;
    Insert(*space, c, name, lib.DimScale);
    if (i == 0) {
      first = name;
      if (bj) MakeLeaderBlock(lib, start, end, name);
    }
  }
  RefreshPartsList(lib);
  return first;
}

void MakeLeaderBlock(Lib02Module& lib, const Point3& start, const Point3& end,
                     const std::string& balloonName) {
  auto& doc = *lib.AcadDoc;
  const std::string name = "ZnBomLine" + balloonName;
  {
    cad::BlockBuild def(doc.GetBlocks(), {0, 0, 0}, name);
    // The scale is part of the dot's radius, so the block is inserted at 1; balloon definitions
    // stay unscaled and are inserted at DimScale.
    auto dot = def->AddCircle({0, 0, 0}, 0.5 * lib.DimScale);
    dot->SetLayer(kLayer);
    auto hatch = def->AddHatch(0, "SOLID", true);
    hatch->SetLayer(kLayer);
    hatch->AppendOuterLoop({dot});
    hatch->Evaluate();
    def.Commit();
  }
  auto ref = Insert(*doc.ModelSpace(), start, name, 1);
  // A hidden dot is still inserted, so DeleteLeaderBlock finds it like a visible one.
  if (LeaderDotHidden(start, end)) ref->SetVisible(false);
}

// Takes the first matching reference and leaves the loop at once, so the walk does not go on over
// a collection just changed. The definition follows the reference, since one still in use cannot
// be deleted.
void DeleteLeaderBlock(Lib02Module& lib, const cad::BlockReference& balloon) {
  auto& doc = *lib.AcadDoc;
  const std::string name = "ZnBomLine" + balloon.Name();
  for (const auto& e : doc.ModelSpace()->Entities()) {
    if (!IsBlockReference(*e) || e->IsErased()) continue;
    if (cad::NamesEqual(static_cast<const cad::BlockReference&>(*e).Definition()->Name(), name)) {
      e->Delete();
      break;
    }
  }
  if (auto def = doc.GetBlocks().Find(name)) DeleteIfUnused(*def);
}

// Returns the first match in model space order and leaves `found` untouched when there is none.
// The prefix ignores case, but the code must match exactly.
bool FindBalloon(const Lib02Module& lib, const std::string& kind, const std::string& code,
                 BlockRefPtr& found) {
  for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
    if (!IsBlockReference(*e)) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (!StartsWithNoCase(ref->Name(), "ZnBom" + kind)) continue;
    const auto attributes = ref->GetAttributes();
    if (!attributes.empty() && attributes[0]->TextString() == code) {
      found = ref;
      return true;
    }
  }
  return false;
}

// Val reads the leading number and gives 0 for text without one, so "3" and "3.0" count as the
// same item.
int16_t CountBJBalloons(const Lib02Module& lib, const std::string& itemNo) {
  const double wanted = vb::Val(itemNo);
  int16_t count = 0;
  for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
    if (!IsBlockReference(*e)) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (!StartsWithNoCase(ref->Name(), "ZnBomBJ")) continue;
    const auto attributes = ref->GetAttributes();
    if (!attributes.empty() && vb::Val(attributes[0]->TextString()) == wanted) ++count;
  }
  return count;
}

std::optional<Point3> LeaderEndPoint(const std::string& kind, const cad::BlockReference& ref) {
  const Point3 ip = ref.InsertionPoint();
  if (kind != "BJ") return ip;
  const std::string name = ref.Name();
  const int32_t n = vb::Len(name);
  // The character before the side letter is the separator only in the first circle's name, and
  // only when that was made with an empty chain.
  if (vb::Mid(name, n - 1, 1) != "#") return std::nullopt;
  const std::string side = vb::Right(name, 1);
  if (side == "R") return Point3{ip.x + 6, ip.y, ip.z};
  if (side == "L") return Point3{ip.x - 6, ip.y, ip.z};
  return std::nullopt;
}

std::vector<std::shared_ptr<cad::Line>> LeaderLines(cad::Document& doc, const Point3& end,
                                                    const std::string& setName) {
  constexpr double kTolerance = 0.001;
  auto near = [&](const Point3& p) {
    return std::hypot(p.x - end.x, p.y - end.y) <= kTolerance;
  };
  // The set holds what a crossing selection at the end would give that is a leader: the lines
  // of the balloon layer that end there. Lines are tested by their ends, nothing else is drawn.
  std::vector<std::shared_ptr<cad::Line>> lines;
  std::vector<cad::EntityPtr> found;
  for (const auto& e : doc.ModelSpace()->Entities()) {
    if (e->Kind() != cad::EntityKind::Line || e->IsErased() || !cad::NamesEqual(e->Layer(), kLayer))
      continue;
    auto line = std::static_pointer_cast<cad::Line>(e);
    // Either end may be the one at the balloon, so the direction in which the line was drawn does
    // not matter; z is not compared.
    if (!near(line->StartPoint()) && !near(line->EndPoint())) continue;
    lines.push_back(line);
    found.push_back(e);
  }
  ScopedSelectionSet set(doc, setName);
  set->AddItems(found);
  return lines;
}

void DeleteIfUnused(cad::Block& def) {
  try {
    def.Delete();
  } catch (const vb::Error&) {
    // still inserted elsewhere (or already gone): the definition stays with its references
  }
}

// BalloonKind must be the kind of this very balloon, because it decides how the leader's end is
// worked out. Lines and leader block are looked up while the balloon still has its name and
// insertion point.
void RemoveBalloon(Lib02Module& lib, const BlockRefPtr& balloon) {
  auto& doc = *lib.AcadDoc;
  std::vector<std::shared_ptr<cad::Line>> lines;
  if (const auto end = LeaderEndPoint(lib.BalloonKind, *balloon))
    lines = LeaderLines(doc, *end, "DelNode");
  DeleteLeaderBlock(lib, *balloon);
  // Held before the reference is deleted, since the definition is reached through it and can only
  // go afterwards.
  const auto def = balloon->Definition();
  for (const auto& line : lines) line->Delete();
  balloon->Delete();
  DeleteIfUnused(*def);
}

namespace {

bool IsLetter(const std::string& ch) {
  return ch.size() == 1 && ((ch[0] >= 'A' && ch[0] <= 'Z') || (ch[0] >= 'a' && ch[0] <= 'z'));
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// [x + step]: the text read as a decimal number, the step added. A number written with
// leading zeros keeps its width, so a code stays inside its zero-padded assembly.
std::string Plus(const std::string& x, int step) {
  // CDbl raises on text that is not a number; ShiftFollowingCodes turns that into a message naming
  // the balloon.
  const double sum = vb::CDbl(x) + step;
  std::string text = vb::CStr(sum);
  // "007" plus 1 gives "8" and is padded to "008"; "099" gives "100" and needs nothing. A negative
  // result is not all digits and stays unpadded.
  if (x.size() > 1 && x[0] == '0' && AllDigits(x) && AllDigits(text) &&
      text.size() < x.size())
    text.insert(0, x.size() - text.size(), '0');
  return text;
}

std::string ShiftCode(const std::string& asmCode, const std::string& p, const std::string& s,
                      int step) {
  const int32_t n = vb::Len(s);
  const std::string last = vb::Right(s, 1);
  if (vb::InStr(asmCode, "&") == 0) {
    // "/00" is tested before "00", which it also ends in; otherwise the slash would stay in the
    // number and fail to convert. "12/00" becomes "13/00", "1200" becomes "1300" and "123A"
    // becomes "124A" when step is 1.
    if (vb::Right(s, 3) == "/00") return p + Plus(vb::Left(s, n - 3), step) + "/00";
    if (vb::Right(s, 2) == "00") return p + Plus(vb::Left(s, n - 2), step) + "00";
    if (IsLetter(last)) {
      const std::string r = vb::Left(s, n - 1);
      const int32_t m = vb::Len(r);
      if (vb::Right(r, 3) == "/00") return p + Plus(vb::Left(r, m - 3), step) + "/00" + last;
      if (vb::Right(r, 2) == "00") return p + Plus(vb::Left(r, m - 2), step) + "00" + last;
      return p + Plus(r, step) + last;
    }
    return p + Plus(s, step);
  }
  // Combined codes: "/" separates the parts.
  auto withDoubleZero = [&](const std::string& r) {
    // The single digit before the closing "00" is stepped and what stands before it is kept:
    // "12/300" has k = 5 and m = 6, so "12/" + "4" + "00" gives "12/400".
    const int32_t k = vb::InStr(r, "00");
    const int32_t m = vb::Len(r);
    return vb::Left(r, std::max(k - 2, 0)) + Plus(vb::Mid(r, m - 2, 1), step) + "00";
  };
  auto afterSlash = [&](const std::string& r) {
    const int32_t slash = vb::InStr(r, "/");
    if (slash == 0) return Plus(r, step);
    // "12/07" keeps "12/" and steps "07" to "08".
    return vb::Left(r, slash) + Plus(vb::Mid(r, slash + 1), step);
  };
  if (IsLetter(last)) {
    const std::string r = vb::Left(s, n - 1);
    if (vb::Right(r, 2) == "00") return p + withDoubleZero(r) + last;
    return p + afterSlash(r) + last;
  }
  if (vb::Right(s, 2) == "00") return p + withDoubleZero(s);
  return p + afterSlash(s);
}

// The number a combined code is ordered by: trailing capitals and one "00" dropped, the rest
// after the assembly code read as a 16-bit integer.
int16_t CombinedNumber(const std::string& asmCode, std::string t) {
  while (!t.empty() && t.back() >= 'A' && t.back() <= 'Z') t.pop_back();
  if (vb::Right(t, 2) == "00") t = vb::Left(t, vb::Len(t) - 2);
  // Counts on the code's prefix being as long as AsmCode: with "K1&2", the code "K1/205A" loses
  // its "A" and is read from the fifth character, giving 5.
  return vb::CInt(vb::Mid(t, vb::Len(asmCode) + 1));
}

std::string FirstText(const BlockRefPtr& ref) { return AttributeText(*ref, 0); }

std::string StepWord(int step) { return step > 0 ? "加1" : "减1"; }

}  // namespace

// When AsmCode starts with a letter, the code's first character is cut off untested and that
// letter put in front again, so the code must start with it too. With "K12", "K1203" is shifted as
// "1203" and returns as "K1204".
std::string ShiftedCode(const std::string& asmCode, const std::string& code, int step) {
  const std::string head = vb::Left(asmCode, 1);
  const std::string p = IsLetter(head) ? head : std::string();
  return ShiftCode(asmCode, p, p.empty() ? code : vb::Mid(code, 2), step);
}

void SortBalloonsByCode(const Lib02Module& lib, std::vector<BlockRefPtr>& balloons) {
  const bool combined = vb::InStr(lib.AsmCode, "&") > 0;
  // A combined code is read once, when it is first compared, so a failure names its balloon.
  std::vector<std::optional<int16_t>> numbers(balloons.size());
  auto number = [&](size_t i) {
    if (!numbers[i]) {
      const std::string t = FirstText(balloons[i]);
      try {
        numbers[i] = CombinedNumber(lib.AsmCode, t);
      } catch (const vb::Error&) {
        throw vb::Error(vb::kErrTypeMismatch, "零件<" + t + ">（标注块" + balloons[i]->Name() +
                                                  "）的代号在结合部代号后不是-32768到32767之间的整数");
      }
    }
    return *numbers[i];
  };
  for (size_t i = 0; i + 1 < balloons.size(); ++i) {
    for (size_t j = i + 1; j < balloons.size(); ++j) {
      // Plain codes are compared as text, so "K1210" comes before "K129"; combined ones are
      // compared by number.
      const bool greater = combined ? number(i) > number(j)
                                    : FirstText(balloons[i]) > FirstText(balloons[j]);
      if (greater) {
        std::swap(balloons[i], balloons[j]);
        // The cached numbers move with their balloons; otherwise a later comparison would use
        // another balloon's number.
        std::swap(numbers[i], numbers[j]);
      }
    }
  }
}

// A mode other than "Add" lowers the codes. New codes are gathered first and written in a second
// loop, with codes[i] belonging to following[i], so the list must not change in between.
void ShiftFollowingCodes(Lib02Module& lib, const std::string& mode, const std::string& code) {
  const int step = mode == "Add" ? 1 : -1;
  std::vector<BlockRefPtr> following;
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    if (!StartsWithNoCase(ref->Name(), "ZnBomItem") || !ref->HasAttributes()) continue;
    const std::string t = FirstText(ref);
    if (IsProductCode(lib, t) && t >= code) following.push_back(ref);
  }
  if (following.empty()) return;
  SortBalloonsByCode(lib, following);
  std::vector<std::string> codes;
  for (const auto& ref : following) {
    const std::string t = FirstText(ref);
    try {
      codes.push_back(ShiftedCode(lib.AsmCode, t, step));
    } catch (const vb::Error&) {
      throw vb::Error(vb::kErrTypeMismatch, "零件<" + t + ">（标注块" + ref->Name() +
                                                "）的代号不能依次" + StepWord(step) +
                                                "：代号中的序号部分不是数字。所有代号均未改动");
    }
  }
  for (size_t i = 0; i < following.size(); ++i) {
    following[i]->GetAttributes()[0]->SetTextString(codes[i]);
    following[i]->Update();
  }
}

// Plans every new number before writing one. Balloons below the given number are read too, so an
// unreadable number among them also stops the command.
void ShiftItemNumbers(Lib02Module& lib, const std::string& mode, const std::string& itemNo) {
  const int step = mode == "Add" ? 1 : -1;
  int16_t n = 0;
  try {
    n = vb::CInt(itemNo);
  } catch (const vb::Error&) {
    throw vb::Error(vb::kErrTypeMismatch, "序号<" + itemNo + ">不是-32768到32767之间的整数，序号均未改动");
  }
  std::vector<std::pair<BlockRefPtr, std::string>> planned;
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    if (!StartsWithNoCase(ref->Name(), "ZnBomBJ")) continue;
    const std::string t = FirstText(ref);
    int16_t value = 0;
    try {
      value = vb::CInt(t);
    } catch (const vb::Error&) {
      throw vb::Error(vb::kErrTypeMismatch, "标准件标注<" + ref->Name() + ">的序号<" + t +
                                                ">不是-32768到32767之间的整数，序号均未改动");
    }
    if (value < n) continue;
    // The sum is formed as an int, so 32767 + 1 becomes 32768 and is caught by the range test
    // instead of wrapping.
    const int shifted = value + step;
    if (shifted < -32768 || shifted > 32767)
      throw vb::Error(vb::kErrOverflow, "标准件标注<" + ref->Name() + ">的序号" + t + "不能再" +
                                            StepWord(step) + "（超出-32768到32767），序号均未改动");
    planned.emplace_back(ref, vb::CStr(static_cast<int32_t>(shifted)));
  }
  for (const auto& [ref, text] : planned) {
    ref->GetAttributes()[0]->SetTextString(text);
    ref->Update();
  }
}

namespace {
// The static is created on first use, so a writer can be installed during start-up whatever the
// order in which files are initialised.
PartsListWriter& Writer() {
  static PartsListWriter writer;
  return writer;
}
}  // namespace

void SetPartsListWriter(PartsListWriter writer) { Writer() = std::move(writer); }

void RefreshPartsList(Lib02Module& lib) {
  for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
    if (!IsBlockReference(*e)) continue;
    if (StartsWithNoCase(std::static_pointer_cast<cad::BlockReference>(e)->Name(),
                         "ZnBomBlock")) {
      // Returning after the first table runs the writer once and ends the walk before it meets
      // entities the writer may have changed.
      if (Writer()) Writer()(lib);
      return;
    }
  }
}

}  // namespace KvCADLib02
