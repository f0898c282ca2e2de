/*
 * Collects the marks in number order and draws them as a design hole list or a jig and process
 * coordinate table, each a single block in model space. The block stores its own settings in
 * hidden attributes, the height and for a coordinate table also the zero point, so a redraw asks
 * for no points. A write command looks for an existing anchor, takes its settings or prompts for
 * them, collects the marks into lib.HoleList or lib.HoleRefs, and has ReplaceAnchor swap the new
 * block in. RefreshHoleList leads to the same commands, but only when a fitting table exists.
 */
#include "drafting/holes/HoleTables.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "drafting/holes/Markers.h"
#include "drafting/sheet/FitTextWidth.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

namespace KvCADLib02::holes {

namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// A table text: width factor 0.7, colour 3, the active text style; anchored at `at`.
std::shared_ptr<cad::Text> TableText(cad::Block& def, const std::string& text, const Point3& at,
                                     double height, int alignment) {
  auto t = def.AddText(text, at, height);
  t->SetScaleFactor(0.7);
  t->SetColor(3);
  // Left-aligned text stays at its insertion point; any other alignment is placed by the alignment
  // point, which has to follow the alignment.
  if (alignment != cad::acAlignmentLeft) {
    t->SetAlignment(alignment);
    t->SetTextAlignmentPoint(at);
  }
  return t;
}

std::shared_ptr<cad::Line> Rule(cad::Block& def, const Point3& a, const Point3& b) {
  return def.AddLine(a, b);
}

// Reads a setting stored in the table block. A missing attribute counts as empty text, so an
// anchor with too few of them ends in the message instead of an index past the end; having no tag,
// it is named by its position from 1.
double AnchorNumber(const cad::BlockReference& anchor, size_t index, const char* what) {
  const auto attrs = anchor.GetAttributes();
  const std::string text = index < attrs.size() ? attrs[index]->TextString() : std::string();
  if (const auto n = vb::ParseNumber(text)) return *n;
  throw HoleFailure(std::string(what) + "\"" + anchor.Name() + "\"的属性" +
                    (index < attrs.size() ? "\"" + attrs[index]->TagString() + "\"" : std::to_string(index + 1)) +
                    "（\"" + text + "\"）不是数字，请删除后重新生成");
}

// True when an entity other than `except` references `def`.
bool ReferencedBesides(const cad::Blocks& blocks, const cad::Block& def, const cad::Entity* except) {
  // Every block is searched, not just model space, because a reference may also sit inside another
  // definition. Definitions are compared by address, not by name.
  for (const auto& owner : blocks)
    for (const auto& e : *owner)
      if (e.get() != except && e->Kind() == cad::EntityKind::BlockReference &&
          static_cast<const cad::BlockReference&>(*e).Definition().get() == &def)
        return true;
  return false;
}

// The new anchor is built whole under a temporary name and inserted; only then do the old
// anchor reference and its own definition go and the new one take `name`. Any failure before
// leaves the old table exactly as it was.
void ReplaceAnchor(cad::Document& doc, const RefPtr& old, const std::string& name,
                   const Point3& corner, double scale, const std::function<void(cad::Block&)>& draw) {
  auto& blocks = doc.GetBlocks();
  const auto oldDef = old ? old->Definition() : nullptr;
  const auto leftover = blocks.Find(name);
  // The name may belong to the anchor being replaced or to an unused definition, and both may go.
  // A definition that another entity still uses is refused, because removing it would take that
  // entity's content away.
  if (leftover && ReferencedBesides(blocks, *leftover, old.get()))
    throw HoleFailure("块\"" + leftover->Name() + "\"已被其他图元引用，不能重建孔表");
  std::string temp = name + "$";
  // Tries name$, then name$1, name$2 and so on until no definition has the name.
  for (int i = 1; blocks.Find(temp); ++i) temp = name + "$" + std::to_string(i);

  cad::BlockBuild def(blocks, corner, temp);
  draw(*def.Get());
  auto ref = doc.ModelSpace()->InsertBlock(corner, temp, scale, scale, 1, 0);
  try {
    ref->SetLayer("BOM");
    // Deleted as the last step inside the try: if this fails, the new reference is removed and the
    // old one still stands.
    if (old) old->Delete();
  } catch (...) {
    ref->Delete();
    throw;
  }
  def.Commit();
  // The old definition has another name when the drawing code has changed since, and otherwise is
  // the same block as `leftover`; the IsErased tests keep it from being removed twice.
  if (oldDef && !oldDef->IsErased() && !blocks.IsReferenced(*oldDef)) blocks.Remove(oldDef->Name());
  if (leftover && !leftover->IsErased()) blocks.Remove(leftover->Name());
  // Only now is the name free.
  def->SetName(name);
}

struct Anchor {
  RefPtr ref;
  Point3 corner;
};

}  // namespace

// ---- collecting

void CollectHoleData(Lib02Module& lib) {
  // Makes one entry per hole number text. The first mark gives code, name, memo and diameter, and
  // later ones only add their quantity: marks 1 (2 pieces), 2 (1) and 1 (3) become 1 with 5 and 2
  // with 1.
  std::vector<HoleListEntry> list;
  std::vector<int32_t> keys;
  std::unordered_map<std::string, size_t> byNo;
  for (const auto& mark : MarksOf(*lib.AcadDoc->ModelSpace(), Family::Design)) {
    // Read for repeated numbers too, so a mark without a whole number stops the command before
    // lib.HoleList is touched.
    const int32_t key = MarkNumber(*mark);
    const auto a = mark->GetAttributes();
    const std::string no = a[0]->TextString();
    if (const auto at = byNo.find(no); at != byNo.end()) {
      auto& entry = list[at->second];
      entry.Qty = AddQuantity(entry.Qty, a[3]->TextString());
      continue;
    }
    byNo.emplace(no, list.size());
    list.push_back({no, a[1]->TextString(), a[2]->TextString(), a[3]->TextString(),
                    a[4]->TextString(), a[5]->TextString()});
    keys.push_back(key);
  }
  // Positions are sorted instead of entries, since keys[i] belongs to list[i]. Order goes by
  // numeric value, so 10 comes after 9, which text order would not give.
  std::vector<size_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  lib.HoleList.clear();
  lib.HoleList.reserve(order.size());
  for (size_t i : order) lib.HoleList.push_back(std::move(list[i]));
}

void CollectHoleRefs(Lib02Module& lib, Family family) {
  // lib.HoleRefs is replaced only after all numbers have been read. Marks with equal numbers keep
  // their model-space order.
  auto marks = NumberedMarks(*lib.AcadDoc->ModelSpace(), family);
  std::stable_sort(marks.begin(), marks.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  lib.HoleRefs.clear();
  lib.HoleRefs.reserve(marks.size());
  for (auto& m : marks) lib.HoleRefs.push_back(std::move(m.first));
}

// ---- the design hole list

void DrawHoleListRow(cad::Block& def, double x, double y, double z, bool frame) {
  // (x, y) is the row's lower left corner; a row is 180 wide and 8 high. No bottom rule is drawn:
  // rows stack upwards, and the row below supplies it with its top.
  auto top = Rule(def, {x, y + 8, z}, {x + 180, y + 8, 0});
  if (frame)
    top->SetColor(7);
  else
    top->SetLayer("OTH");
  for (double dx : {0.0, 15.0, 60.0, 120.0, 135.0, 180.0}) {
    auto side = Rule(def, {x + dx, y + 8, z}, {x + dx, y, z});
    if (dx == 0 || dx == 180)
      side->SetColor(7);
    else
      side->SetLayer("OTH");
  }
}

void WriteDesignList(Lib02Module& lib) {
  if (!TakeHoleDwgCode(lib)) return;
  PrepareTables(lib);
  cad::Document& doc = *lib.AcadDoc;
  const double s = lib.DimScale;

  const RefPtr old = FirstAnchor(*doc.ModelSpace());
  double h = 0;
  Point3 corner;
  if (old) {
    // A drawing has one list or table; a coordinate table is not redrawn as a list.
    if (IsCoordinateTable(*old))
      throw HoleFailure("图中已有坐标孔表\"" + old->Name() + "\"，一张图只能有一个孔表");
    h = AnchorNumber(*old, 0, "孔号列表");
    corner = old->InsertionPoint();
  }
  // Collected before the prompts, so an unreadable mark number is reported before the user is
  // asked for points.
  CollectHoleData(lib);
  if (!old) {
    const auto c = AskPoint(lib, std::nullopt, " 请输入孔号列表左下角：");
    if (!c) return;
    const auto top = AskPoint(lib, *c, " 请输入孔号列表最高位置：");
    if (!top) return;
    corner = *c;
    // The height is kept in table units, not drawing units: points 200 apart at scale 2 store 100.
    // A redraw at another DimScale then holds the same number of rows.
    h = (top->y - corner.y) / s;
  }

  ReplaceAnchor(doc, old, "ZnBomHole" + lib.HoleDwgCode, corner, s, [&](cad::Block& def) {
    // The definition's base point is `corner`, so everything is drawn around it in unscaled table
    // units and the insertion scales it about that point.
    const double x0 = corner.x, y0 = corner.y, z = corner.z;
    def.AddAttribute(3.5, cad::acAttributeModeInvisible, "", corner, "Height", vb::CStr(h));
    DrawHoleListRow(def, x0, y0, z, true);
    TableText(def, "孔 号", {x0 + 2, y0 + 0.5, z}, 7, cad::acAlignmentLeft);
    TableText(def, " 装 配 件 代 号 ", {x0 + 38, y0 + 0.5, z}, 7, cad::acAlignmentCenter);
    TableText(def, "装 配 件 名 称", {x0 + 90, y0 + 0.5, z}, 7, cad::acAlignmentCenter);
    TableText(def, "数 量", {x0 + 122, y0 + 0.5, z}, 7, cad::acAlignmentLeft);
    TableText(def, "备   注", {x0 + 148, y0 + 0.5, z}, 7, cad::acAlignmentLeft);
    int c = 1;
    // `y` is the text baseline, 2 above the lower edge of its row, so the first row stands
    // directly on the 8 high heading row.
    double x = x0, y = y0 + 10;
    for (const auto& e : lib.HoleList) {
      // With h 40 the limit is 32: baselines 10, 18 and 26 above the corner fit, and 34 opens a
      // new column. That one starts 43 below the corner and takes ten rows, up to 29.
      if (y - y0 > h - 8) {
        // The full column gets its top rule; the next one starts beside the title block.
        DrawHoleListRow(def, x, y - 10, z, true);
        ++c;
        // Further columns go to the left, the second from x0 - 180.
        x = x0 - 180.0 * (c - 1);
        y = y0 - 43;
      }
      TableText(def, e.No, {x + 7.5, y, z}, 4, cad::acAlignmentCenter);
      // The limits are 5 less than the column: 40 in the 45 wide code and memo columns, 55 in the
      // 60 wide name column.
      FitTextWidth(*TableText(def, e.Code, {x + 37.5, y, z}, 4, cad::acAlignmentCenter), 40);
      FitTextWidth(*TableText(def, e.Name, {x + 90, y + 2.5, z}, 5, cad::acAlignmentMiddleCenter), 55);
      TableText(def, e.Qty, {x + 120, y, z}, 4, cad::acAlignmentLeft);
      FitTextWidth(*TableText(def, e.Memo, {x + 135, y, z}, 5, cad::acAlignmentLeft), 40);
      DrawHoleListRow(def, x, y - 2, z, false);
      y += 8;
    }
    // `y` has already moved on by 8, so y - 10 is the lower edge of the last row, which is drawn
    // again to give it the coloured top rule. With an empty list this falls on the heading row.
    DrawHoleListRow(def, x, y - 10, z, true);
  });
}

// ---- the coordinate table

namespace {
struct Cell {
  // textX is the centre of the column's text, measured from the row's left edge, and `limit` the
  // width passed to FitTextWidth, with 0 for no fitting. The X column runs from 12 to 34, so its
  // text is centred at 23 and kept within 22.
  double from, textX, limit;
};
constexpr Cell kCells[] = {{0, 3, 0}, {6, 9, 6}, {12, 23, 22}, {34, 45, 22}, {56, 67, 22}, {78, 89, 22}};
}  // namespace

// `top` is the upper left corner of a row 100 wide and 6 high. Each row draws its whole frame, so
// the rule between two rows is drawn by both.
void DrawGYTableRow(cad::Block& def, const Point3& top, bool colour, bool headings,
                    const std::string& dwgType) {
  const double x = top.x, y = top.y, z = top.z;
  auto upper = Rule(def, {x, y, z}, {x + 100, y, z});
  if (colour) upper->SetColor(7);
  Rule(def, {x, y, z}, {x, y - 6, z})->SetColor(7);
  for (double dx : {6.0, 12.0, 34.0, 56.0, 78.0}) Rule(def, {x + dx, y, z}, {x + dx, y - 6, z});
  Rule(def, {x + 100, y, z}, {x + 100, y - 6, z})->SetColor(7);
  auto lower = Rule(def, {x, y - 6, z}, {x + 100, y - 6, z});
  if (colour) lower->SetColor(7);
  if (!headings) return;
  const double base = y - 5;
  TableText(def, "序号", {x + 0.5, base, z}, 3.5, cad::acAlignmentLeft);
  const char* titles[] = {"孔号", "X坐标", "Y坐标", "孔径及公差", dwgType == "Mold" ? "钻套规格" : "备注"};
  // The heading of the first column is placed on its own, left-aligned, so titles[i] belongs to
  // column i + 1.
  for (size_t i = 0; i < std::size(titles); ++i)
    TableText(def, titles[i], {x + kCells[i + 1].textX, base, z}, 3.5, cad::acAlignmentCenter);
}

void WriteCoordinateTable(Lib02Module& lib) {
  if (!TakeHoleDwgType(lib) || !TakeHoleDwgCode(lib)) return;
  PrepareTables(lib);
  cad::Document& doc = *lib.AcadDoc;
  const double s = lib.DimScale;

  const RefPtr old = FirstAnchor(*doc.ModelSpace());
  double h = 0;
  Point3 corner, zero;
  if (old) {
    if (!IsCoordinateTable(*old))
      throw HoleFailure("图中已有孔号列表\"" + old->Name() + "\"，一张图只能有一个孔表");
    // These indexes follow the order in which the attributes are added in the drawing lambda
    // below: height, X, Y.
    h = AnchorNumber(*old, 0, "坐标孔表");
    zero.x = AnchorNumber(*old, 1, "坐标孔表");
    zero.y = AnchorNumber(*old, 2, "坐标孔表");
    corner = old->InsertionPoint();
  }
  CollectHoleRefs(lib, Family::GY);
  if (!old) {
    const auto z = AskPoint(lib, std::nullopt, " 请选择坐标相对零点：");
    if (!z) return;
    const auto c = AskPoint(lib, std::nullopt, " 请输入孔号列表左上角：");
    if (!c) return;
    const auto low = AskPoint(lib, *c, " 请输入孔号列表垂直方向最低位置：");
    if (!low) return;
    zero = *z;
    corner = *c;
    h = (corner.y - low->y) / s;
  }

  ReplaceAnchor(doc, old, "ZnBomHole" + lib.HoleDwgCode, corner, s, [&](cad::Block& def) {
    def.AddAttribute(3.5, cad::acAttributeModeInvisible, "", corner, "Height", vb::CStr(h));
    def.AddAttribute(3.5, cad::acAttributeModeInvisible, "", corner, "X", vb::CStr(zero.x));
    def.AddAttribute(3.5, cad::acAttributeModeInvisible, "", corner, "Y", vb::CStr(zero.y));
    DrawGYTableRow(def, corner, true, true, lib.HoleDwgType);
    int c = 1;
    Point3 p = corner;
    for (const auto& mark : lib.HoleRefs) {
      // This table grows downwards. With h 30 the limit is 24: rows begun at 0, 6, 12, 18 and 24
      // below the corner stay in the column, and the next, at 30, opens one 100 further left under
      // its own headings.
      if (corner.y - p.y > h - 6) {
        ++c;
        p = {corner.x - 100.0 * (c - 1), corner.y, corner.z};
        DrawGYTableRow(def, p, true, true, lib.HoleDwgType);
      }
      p.y -= 6;
      DrawGYTableRow(def, p, true, false, lib.HoleDwgType);
      // Positions come from the marks at each drawing, so a mark that was moved shows its new
      // coordinates after the next refresh. They are relative to the zero point: x 150 with zero
      // at 100 gives "50.000".
      const Point3 at = mark->InsertionPoint();
      const auto a = mark->GetAttributes();
      const std::string texts[] = {a[0]->TextString(), a[1]->TextString(),
                                   vb::Format(at.x - zero.x, "####.000"),
                                   vb::Format(at.y - zero.y, "####.000"), a[2]->TextString(),
                                   a[3]->TextString()};
      for (size_t i = 0; i < std::size(texts); ++i) {
        auto t = TableText(def, texts[i], {p.x + kCells[i].textX, p.y - 5, p.z}, 2.5, cad::acAlignmentCenter);
        if (kCells[i].limit > 0) FitTextWidth(*t, kCells[i].limit);
      }
    }
  });
}

void RefreshHoleList(Lib02Module& lib, Family family) {
  const auto anchor = FirstAnchor(*lib.AcadDoc->ModelSpace());
  // A list is redrawn by the design commands and a table by the jig and process ones only.
  if (!anchor || IsCoordinateTable(*anchor) != (family == Family::GY)) return;
  // An anchor of the right kind is known to exist here, so the write command takes its height and
  // corner from it and prompts for no points.
  if (family == Family::GY)
    WriteCoordinateTable(lib);
  else
    WriteDesignList(lib);
}

// Gives nothing when the drawing has no coordinate table, after telling the user, so callers
// simply return. A stored value that is no number raises a HoleFailure instead.
std::optional<Point3> TableZeroPoint(Lib02Module& lib) {
  const auto anchor = FirstAnchor(*lib.AcadDoc->ModelSpace());
  if (!anchor || !IsCoordinateTable(*anchor)) {
    drawtools::Feedback("请在输出坐标之前先在图中<生成标注孔号信息>列表");
    return std::nullopt;
  }
  return Point3{AnchorNumber(*anchor, 1, "坐标孔表"), AnchorNumber(*anchor, 2, "坐标孔表"), 0};
}

}  // namespace KvCADLib02::holes
