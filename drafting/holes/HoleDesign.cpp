/*
 * Places, deletes and edits the numbered marks of a design drawing, and hands the list, file and
 * rescaling commands to functions defined elsewhere. All commands run inside HoleCommand, so a
 * body may return early or throw at any step. Form and commands exchange their values through the
 * shared Lib02 module: a command clears DlgOK and HoleNoExists, shows the form, and uses the
 * entered fields only when DlgOK came back true. Adding, deleting and editing end in
 * RefreshHoleList, so a list already in the drawing follows its marks.
 */
#include "drafting/holes/HoleDesign.h"

#include <algorithm>

#include "drafting/holes/FrmAddHoleDesign.h"
#include "drafting/holes/FrmChgScale.h"
#include "drafting/holes/HoleCommon.h"
#include "drafting/holes/HoleExports.h"
#include "drafting/holes/HoleTables.h"
#include "drafting/holes/Markers.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace forms = kv::forms;
using holes::Family;
using holes::HoleCommand;

// The strings are the names by which callers reach the methods through the dispatch interface, so
// changing one breaks those callers although the C++ still compiles.
void HoleDesign::DefineMembers(kv::com::ClassBuilder<HoleDesign>& c) {
  c.Method("AddHole", &HoleDesign::AddHole)
      .Method("DelHole", &HoleDesign::DelHole)
      .Method("EditHole", &HoleDesign::EditHole)
      .Method("WriteHoleBom", &HoleDesign::WriteHoleBom)
      .Method("WriteHoleTxt", &HoleDesign::WriteHoleTxt)
      .Method("WriteHoleXY", &HoleDesign::WriteHoleXY)
      .Method("ChgScale", &HoleDesign::ChgScale);
}

namespace {

// One mark on a hole: the number beside it, the part and the hole's own diameter hidden.
void MakeDesignHoleMark(Lib02Module& lib, holes::MarkNames& names, const cad::Point3& centre,
                        double radius) {
  // The definition is built around the origin and scaled on insertion, so {2, 2, 0} puts the
  // number up and to the right of the hole centre: at DimScale 2 it stands 4 drawing units off in
  // X and Y.
  holes::InsertMark(*lib.AcadDoc, names.Next(), centre, lib.DimScale, [&](cad::Block& def) {
    auto no = def.AddAttribute(7, cad::acAttributeModeVerify, "No", {2, 2, 0}, "No", lib.HoleNo);
    no->SetColor(7);
    no->SetStyleName("Romand");
    no->SetScaleFactor(0.7);
    // The order here fixes the indexes used by the list, the exports and EditHole: 0 No, 1 Code, 2
    // Name, 3 Num, 4 Memo, 5 Dia. FamilyOf also knows a design mark by its six attributes, so
    // adding or moving one affects all of them.
    const std::pair<const char*, std::string> hidden[] = {{"Code", lib.HoleAsmCode},
                                                          {"Name", lib.HoleAsmName},
                                                          {"Num", lib.HoleQty},
                                                          {"Memo", lib.HoleMemo},
                                                          {"Dia", vb::CStr(2 * radius)}};
    for (const auto& [tag, value] : hidden)
      def.AddAttribute(7, cad::acAttributeModeInvisible, tag, centre, tag, value);
  });
}

// The marks that still carry a number.
int CountHoleNo(const std::vector<std::pair<holes::RefPtr, int32_t>>& marks, int32_t number) {
  return static_cast<int>(std::count_if(marks.begin(), marks.end(), [&](const auto& m) { return m.second == number; }));
}

bool IsCircleOrArc(const cad::Entity& e) {
  return drawtools::NameIsNoCase(e, "AcDbCircle") || drawtools::NameIsNoCase(e, "AcDbArc");
}

}  // namespace

// The data is entered once and shared by all marks of the call; only the running name, the centre
// and the diameter differ from circle to circle.
void HoleDesign::AddHole() {
  HoleCommand([](Lib02Module& lib) {
    if (!TakeHoleDwgCode(lib)) return;
    holes::PrepareMarks(lib);
    lib.HoleDlgMode = "New";
    // Cleared before the form is shown, so that a true found afterwards can only come from this
    // showing.
    lib.DlgOK = false;
    lib.HoleNoExists = false;
    FrmAddHoleDesign::Instance().Show(forms::Modal);
    if (!lib.DlgOK) return;
    if (lib.HoleNoExists &&
        forms::MsgBox("已存在相同标注的孔号，是否继续?\r\n(Y：继续；N：退出)", forms::vbYesNo, "确认") != forms::vbYes)
      return;

    cad::Document& doc = *lib.AcadDoc;
    {
      drawtools::NamedSelection set(doc, "HoleNum");
      const auto picked = set.SelectOnScreen();
      // All or nothing: one entity of another kind refuses the whole selection before a mark is
      // made. An empty selection would pass this test and add no marks.
      if (!std::all_of(picked.begin(), picked.end(), [](const auto& e) { return IsCircleOrArc(*e); }))
        return drawtools::Feedback("选择有误，选择目标只能为圆/圆弧！");
      // Made once for the whole selection, because its constructor scans the block table; Next()
      // then gives each mark a name of its own.
      holes::MarkNames names(doc.GetBlocks(), lib.HoleDwgCode);
      for (const auto& e : picked) {
        if (const auto circle = std::dynamic_pointer_cast<cad::Circle>(e))
          MakeDesignHoleMark(lib, names, circle->Center(), circle->Radius());
        else if (const auto arc = std::dynamic_pointer_cast<cad::Arc>(e))
          MakeDesignHoleMark(lib, names, arc->Center(), arc->Radius());
      }
    }
    holes::RefreshHoleList(lib, Family::Design);
  });
}

// Deletes one mark and, if the user agrees, closes the gap in the numbers. Several marks may share
// a number, so there is a gap only when none still carries the deleted one: with 1, 2, 3, deleting
// 2 turns 3 into 2, while with 1, 2, 2, 3, deleting one 2 leaves the numbers as they are.
void HoleDesign::DelHole() {
  HoleCommand([](Lib02Module& lib) {
    lib.ReadDimScale();
    const auto deleted = holes::DeletePickedMark(lib, Family::Design);
    if (!deleted) return;
    if (holes::WantsRenumbering()) {
      const int32_t gone = deleted->Number();
      const auto marks = holes::NumberedMarks(*lib.AcadDoc->ModelSpace(), Family::Design);
      if (CountHoleNo(marks, gone) > 0) {
        drawtools::Feedback("由于同一孔号的标注对象超过1次，此操作无法完成！");
      } else {
        for (const auto& [mark, n] : marks)
          if (n > gone) holes::SetMarkNumber(*mark, n - 1);
      }
    }
    holes::RefreshHoleList(lib, Family::Design);
  });
}

// Changes the picked mark in full, then carries number, code, name and memo to the marks that had
// the same old number. Editing one mark of hole 5 to 6 thus moves the whole group to 6.
void HoleDesign::EditHole() {
  HoleCommand([](Lib02Module& lib) {
    holes::ReadPositiveScale(lib);
    cad::Document& doc = *lib.AcadDoc;
    const auto mark = holes::AsReference(holes::PickEntity(doc, "请选择欲编辑的标注孔节点："));
    // The family test also guarantees the six attributes that are indexed below.
    if (!mark || holes::FamilyOf(*mark) != Family::Design) return drawtools::Feedback("选择有误！");
    const auto a = mark->GetAttributes();
    lib.HoleDlgMode = "Edit";
    // Kept before anything is written, because the picked mark loses its old number before the
    // group is searched.
    const std::string oldNo = a[0]->TextString();
    auto& dlg = FrmAddHoleDesign::Instance();
    dlg.TxtNo.SetText(oldNo);
    dlg.TxtAsmCode.SetText(a[1]->TextString());
    dlg.TxtAsmName.SetText(a[2]->TextString());
    dlg.TxtNum.SetText(vb::Trim(a[3]->TextString()));
    dlg.TxtMemo.SetText(vb::Trim(a[4]->TextString()));
    lib.DlgOK = false;
    lib.HoleNoExists = false;
    dlg.Show(forms::Modal);
    if (!lib.DlgOK) return;
    if (lib.HoleNoExists &&
        forms::MsgBox("孔号已存在，是否继续?\r\n(Y：继续；N：退出)", forms::vbYesNo, "确认") != forms::vbYes)
      return;

    a[0]->SetTextString(lib.HoleNo);
    // The definition's height of 7 is scaled by hand here, so the picked mark takes the current
    // scale: 14 at DimScale 2.
    a[0]->SetHeight(7 * lib.DimScale);
    a[1]->SetTextString(lib.HoleAsmCode);
    a[2]->SetTextString(lib.HoleAsmName);
    a[4]->SetTextString(lib.HoleMemo);
    a[3]->SetTextString(lib.HoleQty);
    mark->Update();
    // The group: every mark of the old number, each keeping its own quantity and height.
    for (const auto& m : holes::MarksOf(*doc.ModelSpace(), Family::Design)) {
      const auto g = m->GetAttributes();
      // Exact text is compared, so "05" does not belong to the group of "5". The picked mark
      // already has the new number and is skipped, unless the number was left unchanged; then it
      // gets the same values again.
      if (g[0]->TextString() != oldNo) continue;
      g[0]->SetTextString(lib.HoleNo);
      g[1]->SetTextString(lib.HoleAsmCode);
      g[2]->SetTextString(lib.HoleAsmName);
      g[4]->SetTextString(lib.HoleMemo);
      m->Update();
    }
    holes::RefreshHoleList(lib, Family::Design);
  });
}

void HoleDesign::WriteHoleBom() { HoleCommand(holes::WriteDesignList); }
void HoleDesign::WriteHoleTxt() { HoleCommand(holes::WriteHoleTxt); }
void HoleDesign::WriteHoleXY() { HoleCommand(holes::WriteDesignHoleXY); }
void HoleDesign::ChgScale() { HoleCommand(ChangeMarkScale); }

}  // namespace KvCADLib02
