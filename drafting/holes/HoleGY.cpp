/*
 * Adds, deletes and edits the serial-numbered marks of jig and process drawings, and draws a count
 * of drill bushes. lib.HoleDwgType decides what a mark's fourth attribute means: a bush size for
 * "Mold", a remark otherwise. AddHole gathers circles or arcs of one radius, takes the data from
 * the form through the shared Lib02 module and gives each hole its own rising serial. Adding,
 * deleting and editing end in RefreshHoleList, which brings an existing coordinate table up to
 * date; table, file and rescaling commands are passed on through HoleCommand.
 */
#include "drafting/holes/HoleGY.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <unordered_map>

#include "drafting/holes/FrmAddHoleGY.h"
#include "drafting/holes/FrmChgScale.h"
#include "drafting/holes/HoleCommon.h"
#include "drafting/holes/HoleExports.h"
#include "drafting/holes/HoleTables.h"
#include "drafting/holes/Markers.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace forms = kv::forms;
using holes::Family;
using holes::HoleCommand;

void HoleGY::DefineMembers(kv::com::ClassBuilder<HoleGY>& c) {
  c.Method("AddHole", &HoleGY::AddHole)
      .Method("DelHole", &HoleGY::DelHole)
      .Method("EditHole", &HoleGY::EditHole)
      .Method("WriteHoleBom", &HoleGY::WriteHoleBom)
      .Method("ZTSum", &HoleGY::ZTSum)
      .Method("WriteHoleXY", &HoleGY::WriteHoleXY)
      .Method("WriteAllHoleXY", &HoleGY::WriteAllHoleXY)
      .Method("ChgScale", &HoleGY::ChgScale);
}

namespace {

// Radii closer than this are one size of hole.
constexpr double kSameRadius = 0.0001;

// Name and class must both fit; anything else gives nothing. AddHole relies on this to refuse a
// pick before CentreOf sees it.
std::optional<double> CircleOrArcRadius(const cad::Entity& e) {
  if (!drawtools::NameIsNoCase(e, "AcDbCircle") && !drawtools::NameIsNoCase(e, "AcDbArc")) return std::nullopt;
  if (const auto* c = dynamic_cast<const cad::Circle*>(&e)) return c->Radius();
  if (const auto* a = dynamic_cast<const cad::Arc*>(&e)) return a->Radius();
  return std::nullopt;
}

// The entity must be a circle or an arc: the cast to a reference throws std::bad_cast for other
// types.
cad::Point3 CentreOf(const cad::Entity& e) {
  if (const auto* c = dynamic_cast<const cad::Circle*>(&e)) return c->Center();
  return dynamic_cast<const cad::Arc&>(e).Center();
}

// The serial offered next: one above the running numbers in the names of the marks.
int64_t NextSerial(const cad::Block& space, const std::string& code) {
  // Serials changed by an edit or a renumbering do not count here: marks whose names end in 001
  // and 003 offer 4, even if their serials read 1 and 2. Without marks the result is 1.
  int64_t highest = 0;
  for (const auto& mark : holes::MarksOf(space, Family::GY))
    if (const auto n = holes::MarkNameNumber(mark->Name(), code)) highest = std::max(highest, *n);
  return highest + 1;
}

// One mark: the serial beside the hole, hole number, diameter and bush or remark hidden.
void MakeGYHoleMark(Lib02Module& lib, holes::MarkNames& names, int64_t serial,
                    const cad::Point3& centre) {
  const bool mold = lib.HoleDwgType == "Mold";
  // The block name follows the serial only while no live mark holds that name, so name and serial
  // may differ. The serial to read is attribute 0, not the name.
  holes::InsertMark(*lib.AcadDoc, names.ForSerial(serial), centre, lib.DimScale, [&](cad::Block& def) {
    auto s = def.AddAttribute(7, cad::acAttributeModeVerify, "Serial", {2, 2, 0}, "Serial",
                              vb::CStr(static_cast<int64_t>(serial)));
    s->SetLayer("OTH");
    s->SetColor(7);
    s->SetStyleName("Romand");
    s->SetScaleFactor(0.7);
    // Both drawing types get all four attributes, because FamilyOf knows these marks by that count
    // and readers use fixed indexes. A "Mold" mark has no hole number and holds a single blank,
    // which EditHole trims away again.
    def.AddAttribute(7, cad::acAttributeModeInvisible, "No", centre, "No", mold ? " " : lib.HoleNo);
    def.AddAttribute(7, cad::acAttributeModeInvisible, "Dia", centre, "Dia", lib.HoleDia);
    const char* last = mold ? "Sort" : "Memo";
    def.AddAttribute(7, cad::acAttributeModeInvisible, last, centre, last, mold ? lib.HoleSort : lib.HoleMemo);
  });
}

}  // namespace

std::string DefaultHoleDiameter(double diameter) {
  // "#.###" leaves a bare point after a whole number, hence the pop_back: 12 gives "12." and then
  // "%%C12H7", while 8.5 gives "%%C8.5H7".
  std::string d = vb::Format(diameter, "#.###");
  if (!d.empty() && d.back() == '.') d.pop_back();
  return "%%C" + d + "H7";
}

// Holes are picked one by one until the user answers No; the form is shown after that, and marks
// are made only once it is confirmed. An unfit pick ends the command with nothing added.
void HoleGY::AddHole() {
  HoleCommand([](Lib02Module& lib) {
    if (!TakeHoleDwgType(lib) || !TakeHoleDwgCode(lib)) return;
    holes::PrepareMarks(lib);
    cad::Document& doc = *lib.AcadDoc;

    // The set and every highlight go on every path out.
    drawtools::NamedSelection set(doc, "HoleNum");
    std::vector<cad::EntityPtr> picks;
    std::vector<std::unique_ptr<drawtools::Highlighted>> lit;
    double radius = 0;
    auto stop = [&](const char* why) {
      drawtools::Feedback(why);
      doc.Regen(0);
    };
    for (;;) {
      const auto picked = holes::PickEntity(doc, "");
      const auto r = CircleOrArcRadius(*picked);
      if (!r) return stop("选择对象有误（只能是圆/弧）！");
      // Zero means that no size is set yet. The first pick fixes it, and later ones are compared
      // with that first radius, so small differences cannot add up: after 5, a radius of 5.00005
      // passes and 5.001 stops the command.
      if (radius == 0)
        radius = *r;
      else if (std::fabs(*r - radius) > kSameRadius)
        return stop("选择对象不等径！");
      // A hole picked twice is kept once, or it would get two marks and use up two serials.
      if (std::find(picks.begin(), picks.end(), picked) == picks.end()) {
        // `lit` and `picks` must grow together, one entry for each hole, because the marking loop
        // indexes `lit` by the position of the set's members.
        lit.push_back(std::make_unique<drawtools::Highlighted>(picked));
        picks.push_back(picked);
      }
      if (forms::MsgBox("是否继续选择下一个等径圆（Y/N）？", forms::vbYesNo, "反馈信息") != forms::vbYes) break;
    }
    set.Set().AddItems(picks);

    lib.HoleDlgMode = "Add";
    auto& dlg = FrmAddHoleGY::Instance();
    dlg.TxtSerial.SetText(vb::CStr(NextSerial(*doc.ModelSpace(), lib.HoleDwgCode)));
    dlg.TxtDia.SetText(DefaultHoleDiameter(2 * radius));
    lib.DlgOK = false;
    dlg.Show(forms::Modal);
    if (!lib.DlgOK) return;

    // Relies on the form setting DlgOK only for a serial that TypedWholeNumber can read; the
    // optional is not tested here.
    const int64_t start = *holes::TypedWholeNumber(lib.HoleSerial);
    const auto members = set.Set().Items();
    // The last serial must fit, not just the first, since serials are read back into 32 bits.
    // Starting at 2147483646, two holes pass and three are refused before any mark is made. The
    // sum is taken in 64 bits so that it cannot wrap.
    if (start + static_cast<int64_t>(members.size()) - 1 > std::numeric_limits<int32_t>::max())
      return drawtools::Feedback("开始序号过大，序号不能超过2147483647！");
    holes::MarkNames names(doc.GetBlocks(), lib.HoleDwgCode);
    for (size_t i = 0; i < members.size(); ++i) {
      MakeGYHoleMark(lib, names, start + static_cast<int64_t>(i), CentreOf(*members[i]));
      lit[i]->Off();
    }
    holes::RefreshHoleList(lib, Family::GY);
  });
}

// With serials 1 to 4, deleting 2 and agreeing to renumber turns 3 into 2 and 4 into 3. Only
// attribute 0 changes; the marks keep their block names, which then no longer match the serials.
void HoleGY::DelHole() {
  HoleCommand([](Lib02Module& lib) {
    if (!TakeHoleDwgType(lib)) return;
    lib.ReadDimScale();
    const auto deleted = holes::DeletePickedMark(lib, Family::GY);
    if (!deleted) return;
    if (holes::WantsRenumbering()) {
      const int32_t gone = deleted->Number();
      for (const auto& [mark, serial] : holes::NumberedMarks(*lib.AcadDoc->ModelSpace(), Family::GY))
        if (serial >= gone) holes::SetMarkNumber(*mark, serial - 1);
    }
    holes::RefreshHoleList(lib, Family::GY);
  });
}

// Each hole has its own serial, so only the picked mark is changed; there is no group to follow as
// with design marks.
void HoleGY::EditHole() {
  HoleCommand([](Lib02Module& lib) {
    if (!TakeHoleDwgType(lib)) return;
    const auto picked = holes::PickEntity(*lib.AcadDoc, "请选择欲编辑的标注孔节点：");
    const auto mark = holes::AsReference(picked);
    // A pick that is no block reference ends quietly; a reference of another family gets the
    // message. The family test also guarantees the four attributes indexed below.
    if (!mark) return;
    if (holes::FamilyOf(*mark) != Family::GY) return drawtools::Feedback("选择有误！");
    const bool mold = lib.HoleDwgType == "Mold";
    const auto a = mark->GetAttributes();
    lib.HoleDlgMode = "Edit";
    auto& dlg = FrmAddHoleGY::Instance();
    dlg.TxtSerial.SetText(a[0]->TextString());
    dlg.TxtHoleNo.SetText(vb::Trim(a[1]->TextString()));
    dlg.TxtDia.SetText(a[2]->TextString());
    (mold ? dlg.TxtSort : dlg.TxtMemo).SetText(vb::Trim(a[3]->TextString()));
    lib.DlgOK = false;
    dlg.Show(forms::Modal);
    if (!lib.DlgOK) return;
    a[0]->SetTextString(lib.HoleSerial);
    a[1]->SetTextString(lib.HoleNo);
    a[2]->SetTextString(lib.HoleDia);
    a[3]->SetTextString(mold ? lib.HoleSort : lib.HoleMemo);
    mark->Update();
    holes::RefreshHoleList(lib, Family::GY);
  });
}

void HoleGY::WriteHoleBom() { HoleCommand(holes::WriteCoordinateTable); }

// Counts the marks by bush size and draws the result as loose lines and texts in model space. It
// is not a block and holds no anchor, so RefreshHoleList does not update it and a further run
// draws a further table.
void HoleGY::ZTSum() {
  HoleCommand([](Lib02Module& lib) {
    if (!TakeHoleDwgType(lib)) return;
    if (lib.HoleDwgType != "Mold") return drawtools::Feedback("此功能只能用于钻模图！");
    holes::CollectHoleRefs(lib, Family::GY);
    // Groups by the exact bush text, in the order each first occurs along the serials.
    std::vector<std::pair<std::string, int64_t>> groups;
    std::unordered_map<std::string, size_t> byBush;
    for (const auto& mark : lib.HoleRefs) {
      const std::string bush = mark->GetAttributes()[3]->TextString();
      // The map holds the index of a bush's group, and groups.size() is read before the new group
      // is added, so it is that group's index. Bushes A, B, A give A 2 and B 1.
      const auto [at, added] = byBush.emplace(bush, groups.size());
      if (added)
        groups.emplace_back(bush, 1);
      else
        ++groups[at->second].second;
    }
    holes::PrepareTables(lib);
    const double s = lib.DimScale;
    // Asked before anything is drawn, so a cancelled prompt leaves no partial table.
    const auto corner = holes::AskPoint(lib, std::nullopt, " 请输入孔号列表左上角：");
    if (!corner) return;

    auto& ms = *lib.AcadDoc->ModelSpace();
    const double x0 = corner->x, y0 = corner->y, z = corner->z;
    auto rule = [&](double xa, double ya, double xb, double yb) {
      ms.AddLine({xa, ya, z}, {xb, yb, z})->SetLayer("BOM");
    };
    auto text = [&](const std::string& t, double x, double y, double h) {
      auto e = ms.AddText(t, {x, y, z}, h);
      e->SetColor(3);
      e->SetScaleFactor(0.7);
      e->SetLayer("BOM");
      // Text that is not left-aligned is placed by its alignment point, so the alignment is set
      // first and the point after it.
      e->SetAlignment(cad::acAlignmentCenter);
      e->SetTextAlignmentPoint({x, y, z});
    };
    // Title and heading rows are each 6 high and 28 wide, times the scale. Unlike the block
    // tables, these entities are not scaled by an insertion, so every length carries `s`.
    for (double dy : {0.0, 6.0, 12.0}) rule(x0, y0 - dy * s, x0 + 28 * s, y0 - dy * s);
    text("钻套规格统计", x0 + 14 * s, y0 - 5 * s, 3.5 * s);
    text("规格", x0 + 9 * s, y0 - 11 * s, 3.5 * s);
    text("数量", x0 + 23 * s, y0 - 11 * s, 3.5 * s);
    // `y` is the lower edge of what is drawn so far and moves down 6 for each group; at scale 1,
    // three groups end 30 below the corner.
    double y = y0 - 12 * s;
    for (const auto& [bush, count] : groups) {
      for (double dx : {0.0, 18.0, 28.0}) rule(x0 + dx * s, y, x0 + dx * s, y - 6 * s);
      y -= 6 * s;
      rule(x0, y, x0 + 28 * s, y);
      text(bush, x0 + 9 * s, y + s, 2.5 * s);
      text(vb::CStr(count), x0 + 23 * s, y + s, 2.5 * s);
    }
    // The long verticals come last because `y` is now the bottom of the table. The inner one
    // starts 6 lower, as the title spans both columns.
    rule(x0, y0, x0, y);
    rule(x0 + 28 * s, y0, x0 + 28 * s, y);
    rule(x0 + 18 * s, y0 - 6 * s, x0 + 18 * s, y);
  });
}

void HoleGY::WriteHoleXY() { HoleCommand(holes::WriteGYHoleXY); }
void HoleGY::WriteAllHoleXY() { HoleCommand(holes::WriteAllHoleXY); }
void HoleGY::ChgScale() { HoleCommand(ChangeMarkScale); }

}  // namespace KvCADLib02
