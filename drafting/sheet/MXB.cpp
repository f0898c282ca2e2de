/*
 * Fills, edits and removes the title block of the drawing's frame and keeps the matching record in
 * 零件属性. Writing looks in model space for a frame, then for a title block: without one it builds
 * and inserts a new definition, with one it loads the attributes into the dialog and writes the
 * edits back. Both ways save the record inside a transaction held by the caller of
 * SaveDrawingRecord. kTitleAttributes, AttributeValues and the indexes used for editing share one
 * order and have to change together.
 */
#include "drafting/sheet/MXB.h"

#include <memory>
#include <vector>

#include "common/LibModule.h"
#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/FrameSizes.h"
#include "drafting/sheet/FrmMXB.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/cad/Document.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void MXB::DefineMembers(kv::com::ClassBuilder<MXB>& c) {
  c.Method("WriteMXB", &MXB::WriteMXB).Method("DelMXB", &MXB::DelMXB);
}

TitleLayout TitleLayoutOf(std::string_view frameName) {
  if (const SheetSize* s = SheetByFrame(frameName)) return {s->titleX, s->titleY, s->titleT};
  return {};
}

// With X 100, Y 5 and T 200, an offset of (22.5, 17.5) gives (122.5, 22.5), while a code-box
// attribute gets (50, 206) whatever its offsets are.
cad::Point3 TitleAttributePosition(const TitleAttribute& a, const TitleLayout& layout, double z) {
  if (a.inCodeBox) return {kCodeBoxX, layout.T + kCodeBoxDy, z};
  return {layout.X + a.dx, layout.Y + a.dy, z};
}

// In the patterns # stands for one digit: "A3", "A1x2" and "A1x2W" pass, "A10" and "A1x2.5" fail
// on their length. The fifth character may be anything.
bool IsTitleFrameName(std::string_view name) {
  const int32_t n = vb::Len(name);
  return (n == 2 && vb::Like(name, "A#")) ||
         ((n == 4 || n == 5) && vb::Like(vb::Left(name, 4), "A#x#"));
}

std::string SheetSizeOfFrame(const std::string& frameName) {
  if (frameName == "A1x2W") return "A1x2.5";
  if (frameName == "A2x2W") return "A2x2.5";
  return frameName;
}

// The order decides: "/00" contains "/", so it is tested first. "P/00" is 组焊件 and "P/01" is 焊接件;
// codes without a slash go on to IsAssemblyCode.
std::string DrawingKind(const std::string& code) {
  if (vb::InStr(code, "/00") > 0) return "组焊件";
  if (vb::InStr(code, "/") > 0) return "焊接件";
  if (IsAssemblyCode(code)) return "装配件";
  return "零件";
}

namespace {

using BlockRefPtr = std::shared_ptr<cad::BlockReference>;

// Takes the first match in model-space order, or null when there is none. The object name test is
// what makes the static cast valid.
BlockRefPtr FirstReference(const cad::Block& ms, bool (*wanted)(const std::string&)) {
  for (const auto& e : ms)
    if (cad::NamesEqual(e->ObjectName(), "AcDbBlockReference")) {
      auto ref = std::static_pointer_cast<cad::BlockReference>(e);
      if (wanted(ref->Name())) return ref;
    }
  return nullptr;
}

bool FrameRef(const std::string& name) { return IsTitleFrameName(name); }
bool TitleRef(const std::string& name) { return vb::InStr(name, kTitleBlockPrefix) > 0; }

// The values the 21 attributes get from the dialog; index 20 is the sheet size when the block
// is made and the 图幅 box when it is edited.
std::array<std::string, 21> AttributeValues(const FrmMXB& dlg, const std::string& sheetSize) {
  // The mark is spread over four attributes, one character each; "AB" fills the first two and
  // leaves the others empty. The code appears twice below because the block has two 代号 attributes.
  const std::string mark = dlg.Mark();
  return {dlg.TxtDesign.Text(),
          BlankIfEmpty(dlg.TxtVerify.Text()),
          dlg.TxtMain.Text(),
          BlankIfEmpty(dlg.TxtHead.Text()),
          dlg.TxtDate.Text(),
          BlankIfEmpty(dlg.TxtGY.Text()),
          BlankIfEmpty(dlg.TxtBZ.Text()),
          BlankIfEmpty(dlg.TxtTotal.Text()),
          BlankIfEmpty(dlg.TxtCur.Text()),
          BlankIfEmpty(dlg.CboMat.Text()),
          BlankIfEmpty(dlg.TxtZL.Text()),
          dlg.CboBL.Text(),
          dlg.TxtName.Text(),
          dlg.TxtCode.Text(),
          dlg.TxtCode.Text(),
          vb::Mid(mark, 1, 1),
          vb::Mid(mark, 2, 1),
          vb::Mid(mark, 3, 1),
          vb::Mid(mark, 4, 1),
          BlankIfEmpty(dlg.TxtBM.Text()),
          BlankIfEmpty(sheetSize)};
}

// A name no definition has yet, for building beside an old definition of the final name.
std::string FreeName(const cad::Blocks& blocks, const std::string& base) {
  // Tries "T$", then "T$1", "T$2" and so on for a base "T", until no definition has the name.
  std::string name = base + "$";
  for (int i = 1; blocks.Find(name); ++i) name = base + "$" + std::to_string(i);
  return name;
}

// The group entry of a product in a rights column, which keeps its "/"-delimited form.
std::string WithGroup(const std::string& rights, const std::string& group) {
  // Group "AB" turns "/Users(G)/" into "/Users(G)/AB(G)/" and an empty column into "/AB(G)/"; the
  // shared slash keeps "/AB(G)/" searchable as a whole entry.
  return (rights.empty() ? std::string("/") : rights) + group + "(G)/";
}

}  // namespace

void MXB::AddTitleAttr(cad::Block& def, const std::string& tag, const cad::Point3& position,
                       const std::string& value, double height, double rotation, bool visible) {
  auto a = def.AddAttribute(height, visible ? cad::acAttributeModeVerify : cad::acAttributeModeInvisible,
                            "", position, tag, value);
  // The alignment comes before its point: AutoCAD does not take an alignment point for
  // left-aligned text.
  a->SetAlignment(cad::acAlignmentMiddleCenter);
  a->SetTextAlignmentPoint(position);
  a->SetStyleName("HZ");
  a->SetRotation(rotation);
  a->SetScaleFactor(0.7);
  a->SetLayer("CHN");
  a->SetColor(256);
  a->Update();
}

void MXB::SaveDrawingRecord(const FrmMXB& dlg, const std::string& code, const std::string& sheetSize) {
  auto& lib = Lib02();
  const std::string typed = dlg.TxtCode.Text();
  // The product code is the part before the first "-": "AB-01" gives "AB". It stays in the shared
  // object and also names the group in the rights columns.
  lib.ProductCode = vb::Left(typed, vb::InStr(typed, "-") - 1);
  const std::string group = lib.ProductCode;
  kv::db::Connection& cn = *lib.Cn;

  // These sixteen values stand in the order of kColumns; both statements below bind them by
  // position.
  kv::db::Params values{vb::Variant(dlg.TxtName.Text()),
                        vb::Variant(dlg.TxtDesign.Text()),
                        vb::Variant(BlankIfEmpty(dlg.TxtVerify.Text())),
                        vb::Variant(dlg.TxtMain.Text()),
                        vb::Variant(BlankIfEmpty(dlg.TxtHead.Text())),
                        vb::Variant(BlankIfEmpty(dlg.TxtBZ.Text())),
                        vb::Variant(BlankIfEmpty(dlg.TxtGY.Text())),
                        vb::Variant(dlg.TxtDate.Text()),
                        vb::Variant(dlg.CboBL.Text()),
                        vb::Variant(BlankIfEmpty(dlg.TxtBM.Text())),
                        vb::Variant(sheetSize),
                        vb::Variant(BlankIfEmpty(dlg.TxtTotal.Text())),
                        vb::Variant(BlankIfEmpty(dlg.CboMat.Text())),
                        vb::Variant(dlg.Mark()),
                        vb::Variant("AUTOCAD图"),
                        vb::Variant(DrawingKind(code))};
  static constexpr const char* kColumns =
      R"("名称", "设计", "校对", "主管设计", "审定", "标准审查", "工艺审查", "日期", "比例", "编码", "幅面", "页数", "材料", "图样", "图纸类型", "类型")";

  kv::db::Recordset rs;
  rs.Open(R"(SELECT "写", "删", "改" FROM "零件属性" WHERE "代号" = ?)", cn, code);
  if (rs.Eof()) {
    const std::string admins = "/Admins(G)/" + group + "(G)/";
    kv::db::Params p{vb::Variant(code)};
    // The code, the sixteen values and five entries for account, read, write, delete and change
    // make 22, in the order of the placeholders.
    p.insert(p.end(), values.begin(), values.end());
    for (const std::string& v : {BlankIfEmpty(dlg.TxtDesign.Text()), std::string("/Users(G)/"),
                                 admins, admins, admins})
      p.emplace_back(v);
    cn.ExecuteParams(std::string(R"(INSERT INTO "零件属性" ("代号", )") + kColumns +
                         R"(, "入库帐号", "读", "写", "删", "改") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                     p);
    return;
  }
  const std::string write = rs.Fields("写").Text(), erase = rs.Fields("删").Text(),
                    change = rs.Fields("改").Text();
  rs.Close();
  std::string sets;
  // One column list serves both statements: spaces are stripped, the list is split at commas, and
  // each quoted name gets " = ?".
  for (const std::string& column : vb::Split(vb::Replace(kColumns, " ", ""), ","))
    sets += (sets.empty() ? "" : ", ") + column + " = ?";
  kv::db::Params p = values;
  // The write column alone decides: if the group's entry is there, all four rights stay as they
  // are; otherwise reading is set to "/Users(G)/" and the group is appended to the other three.
  if (vb::InStr(write, "/" + group + "(G)/") == 0) {
    sets += R"(, "读" = ?, "写" = ?, "删" = ?, "改" = ?)";
    for (const std::string& v : {std::string("/Users(G)/"), WithGroup(write, group),
                                 WithGroup(erase, group), WithGroup(change, group)})
      p.emplace_back(v);
  }
  p.emplace_back(code);
  cn.ExecuteParams(R"(UPDATE "零件属性" SET )" + sets + R"( WHERE "代号" = ?)", p);
}

void MXB::WriteMXB() {
  Quietly([this] { WriteSteps(); });
}

void MXB::WriteSteps() {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  lib.Kv().CreateLayer("CHN", lib.AcadDoc);
  lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
  cad::Document& doc = *lib.AcadDoc;
  auto& ms = *doc.ModelSpace();
  auto& blocks = doc.GetBlocks();

  const auto frame = FirstReference(ms, FrameRef);
  if (!frame) return ShowFeedback("请先插入图框！");
  const std::string frameName = frame->Name();
  const cad::Point3 framePoint = frame->InsertionPoint();
  const std::string sheetSize = SheetSizeOfFrame(frameName);
  const auto title = FirstReference(ms, TitleRef);
  auto& dlg = FrmMXB::Instance();

  if (!title) {
    if (!Said([&] { dlg.Load(); })) return;
    dlg.TxtFM.SetText(sheetSize);
    if (!lib.ShowForValues(dlg)) return dlg.Unload();
    const std::string code = dlg.TxtCode.Text();
    const std::string name = TitleBlockName(code);
    const auto values = AttributeValues(dlg, sheetSize);
    const TitleLayout layout = TitleLayoutOf(frameName);
    Said([&] {
      // A definition of that name left over from an earlier title block is replaced whole,
      // never extended; one that is still in use is not ours to replace.
      const auto leftover = blocks.Find(name);
      if (leftover && blocks.IsReferenced(*leftover))
        throw vb::Error(vb::kErrAutomation, "块\"" + leftover->Name() + "\"已被其他图元引用，不能作为标题栏重建");
      lib.ReadDimScale();
      // The negated test refuses NaN along with zero and negative scales.
      if (!(lib.DimScale > 0))
        throw vb::Error(vb::kErrInvalidCall, "绘图比例（DIMSCALE）为 " + vb::CStr(lib.DimScale) + "，标题栏无法按此比例插入");
      // The record first: nothing is drawn unless it is stored, and nothing stored unless drawn.
      kv::db::Transaction tx(*lib.Cn);
      SaveDrawingRecord(dlg, code, sheetSize);
      // Built under a spare name, since a leftover definition keeps the final one until it is
      // removed below.
      cad::BlockBuild def(blocks, framePoint, FreeName(blocks, name));
      for (size_t i = 0; i < kTitleAttributes.size(); ++i) {
        const auto& a = kTitleAttributes[i];
        AddTitleAttr(*def.Get(), a.tag, TitleAttributePosition(a, layout, framePoint.z), values[i],
                     a.height, a.upsideDown ? kUpsideDown : 0, a.visible);
      }
      auto ref = ms.InsertBlock(framePoint, def->Name(), lib.DimScale, lib.DimScale, 1, 0);
      ref->SetLayer("CHN");
      // A failed commit takes the reference out of the drawing again, and the rethrow keeps the
      // leftover definition from being removed.
      try {
        tx.Commit();
      } catch (...) {
        ref->Delete();
        throw;
      }
      def.Commit();
      // The leftover has to go first, as its name is the one given to the new definition.
      if (leftover) blocks.Remove(leftover->Name());
      def->SetName(name);
    });
    return dlg.Unload();
  }

  // The indexes follow kTitleAttributes. Attributes 0 to 14 are written in any case, so fewer than
  // 15 are refused.
  const auto attributes = title->GetAttributes();
  if (attributes.size() < 15)
    return ShowFailure(vb::Error(vb::kErrSubscript, "标题栏\"" + title->Name() + "\"只有 " +
                                                        std::to_string(attributes.size()) +
                                                        " 个属性，不能填写"));
  if (!Said([&] { dlg.Load(); })) return;
  auto text = [&](size_t i) { return attributes[i]->TextString(); };
  kv::forms::TextBox* boxes[] = {&dlg.TxtDesign, &dlg.TxtVerify, &dlg.TxtMain, &dlg.TxtHead,
                                 &dlg.TxtDate,   &dlg.TxtGY,     &dlg.TxtBZ,   &dlg.TxtTotal,
                                 &dlg.TxtCur};
  for (size_t i = 0; i < std::size(boxes); ++i) boxes[i]->SetText(vb::Trim(text(i)));
  dlg.CboMat.SetText(vb::Trim(text(9)));
  dlg.TxtZL.SetText(vb::Trim(text(10)));
  dlg.TxtName.SetText(text(12));
  dlg.TxtCode.SetText(text(13));
  if (attributes.size() > 15) dlg.TxtTY.SetText(vb::Trim(text(15) + text(16) + text(17) + text(18)));
  if (attributes.size() > 19) dlg.TxtBM.SetText(vb::Trim(text(19)));
  dlg.TxtFM.SetText(sheetSize);
  dlg.CmdTY.SetEnabled(true);
  if (!lib.ShowForValues(dlg)) return dlg.Unload();

  const auto values = AttributeValues(dlg, dlg.TxtFM.Text());
  Said([&] {
    // The record is committed before any attribute changes, so a failed save leaves the title
    // block as it was.
    kv::db::Transaction tx(*lib.Cn);
    SaveDrawingRecord(dlg, dlg.TxtCode.Text(), sheetSize);
    tx.Commit();
    // At most 21 values exist: 24 attributes give 21 writes, 18 give 18 and 15 give 15.
    const size_t n = attributes.size() > 15 ? std::min<size_t>(attributes.size(), 21) : 15;
    for (size_t i = 0; i < n; ++i) attributes[i]->SetTextString(values[i]);
    title->Update();
  });
  dlg.Unload();
}

void MXB::DelMXB() {
  Quietly([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    cad::Document& doc = *lib.AcadDoc;
    auto& blocks = doc.GetBlocks();
    if (const auto title = FirstReference(*doc.ModelSpace(), TitleRef)) {
      // The definition is fetched while the reference still exists; the use test comes after the
      // deletion, so this reference no longer counts.
      const auto def = title->Definition();
      title->Delete();
      // Its own definition goes, not whichever title-block definition comes first.
      if (def && !def->IsErased() && !blocks.IsReferenced(*def)) blocks.Remove(def->Name());
    }
    // Handles the first block whose name contains the marker prefix: it is removed if nothing
    // refers to it, and the loop ends either way, so the list is not walked on after a removal.
    for (const auto& block : blocks.Items()) {
      if (vb::InStr(block->Name(), kAsmMarkerPrefix) == 0) continue;
      if (!blocks.IsReferenced(*block)) blocks.Remove(block->Name());
      break;
    }
  });
}

}  // namespace KvCADLib02
