/*
 * Lets the user pick one balloon in the drawing and change it through the dialog for its kind.
 * EditItem does the picking and the final refresh of the parts list, and EditBalloon chooses the
 * editor from the block name. Own and purchased parts pass through the Balloon fields of lib and
 * are rebuilt as a whole, while a standard part has its attribute texts overwritten in place. With
 * SilentRebuild set, the first two skip their dialog and rebuild from the balloon's present texts.
 */
#include "drafting/bom/EditItem.h"

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/FrmBJ.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/FrmWG.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace cad = kv::cad;
namespace forms = kv::forms;

namespace {

// The meaning of a position depends on the balloon kind: index 2 is the quantity of an own or
// purchased part but the code of a standard one, whose quantity is at index 4.
std::vector<std::string> Texts(const cad::BlockReference& ref) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < 7; ++i) texts.push_back(AttributeText(ref, i));
  return texts;
}

// "Right" when the definition's first attribute definition of the tag stands right of the
// base point.
std::string SideOf(const cad::BlockReference& ref, const std::string& tag) {
  for (const auto& e : ref.Definition()->Entities()) {
    if (e->Kind() != cad::EntityKind::AttributeDefinition) continue;
    const auto& def = static_cast<const cad::AttributeDefinition&>(*e);
    // The sign of x is enough because the definition's coordinates are relative to the base point;
    // an x of exactly 0 counts as "Left".
    if (def.TagString() == tag) return def.InsertionPoint().x > 0 ? "Right" : "Left";
  }
  throw vb::Error(vb::kErrInvalidCall, "标注块<" + ref.Name() + ">中没有属性" + tag + "，无法重建");
}

// The display word of a memo into the check box; what is left into the memo box.
void ShowFlaggedMemo(std::string memo, forms::TextBox& box, forms::CheckBox& display) {
  const int32_t n = vb::Len(memo);
  int checked = forms::vbUnchecked;
  // The longer word must be tested first, because "不显示" also ends in "显示" and would otherwise
  // leave a stray "不" and a ticked box. "备用显示" becomes "备用" with the box ticked; a memo with
  // neither word leaves it unticked.
  if (vb::Right(memo, 3) == "不显示") {
    memo = vb::Left(memo, n - 3);
  } else if (vb::Right(memo, 2) == "显示") {
    memo = vb::Left(memo, n - 2);
    checked = forms::vbChecked;
  } else {
    memo = vb::Trim(memo);
  }
  box.SetText(memo);
  display.SetValue(checked);
}

// The edited balloon is still in the model with its old code, so an unchanged code must not count
// as a clash; hence the comparison with oldCode. Only own-part balloons are searched.
bool CodeTakenElsewhere(const Lib02Module& lib, const std::string& oldCode) {
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    if (!StartsWithNoCase(ref->Name(), "ZnBomItem") || !ref->HasAttributes()) continue;
    const std::string code = AttributeText(*ref, 0);
    if (code == lib.BalloonCode && oldCode != code) return true;
  }
  return false;
}

void EditOwnPart(Lib02Module& lib, const BlockRefPtr& balloon) {
  const auto a = Texts(*balloon);
  if (lib.SilentRebuild) {
    lib.BalloonCode = a[0];
    lib.BalloonName = a[1];
    lib.BalloonNum = a[2];
    lib.BalloonMat = BlankIfEmpty(vb::Trim(a[3]));
    lib.BalloonWt = BlankIfEmpty(vb::Trim(a[5]));
    lib.BalloonMemo = a[4];
    lib.BalloonType = a[6];
  } else {
    auto& dlg = FrmPart::Instance();
    dlg.TxtPartCode.SetText(a[0]);
    dlg.TxtPartName.SetText(a[1]);
    dlg.TxtPartNum.SetText(a[2]);
    dlg.CboPartMat.SetText(vb::Trim(a[3]));
    dlg.TxtPartWt.SetText(vb::Trim(a[5]));
    std::string memo = vb::Trim(a[4]);
    // The colon is searched from the bracket onwards, so one earlier in the memo does no harm. For
    // "淬火[备件数量:2" p is 3 and the colon is at 8, which gives count "2" and memo "淬火". Without a
    // colon the count box is emptied.
    if (const int32_t p = vb::InStr(memo, "[备件数量"); p > 0) {
      const int32_t colon = vb::InStr(p, memo, ":");
      dlg.TxtAddNum.SetText(colon > 0 ? vb::LTrim(vb::Mid(memo, colon + 1)) : std::string());
      memo = vb::Left(memo, p - 1);
    }
    ShowFlaggedMemo(memo, dlg.TxtPartMemo, dlg.ChkDisplay);
    const PartTypeBoxes types = SplitPartType(a[6]);
    dlg.CboPartKind.SetText(types.partType);
    dlg.CboInkKind.SetText(types.paintType);
    lib.PaintMemo = types.paintMemo;
    dlg.SetCaption("编辑零件");
    // Cleared before the modal Show, so a dialog closed without confirming leaves it false and the
    // balloon stays as it was.
    lib.DlgOK = false;
    dlg.Show(forms::Modal);
    if (!lib.DlgOK) return;
  }
  // The silent rebuild keeps the code, which is never refused.
  if (!lib.SilentRebuild && CodeTakenElsewhere(lib, a[0])) {
    forms::MsgBox("已存在相同代号的零件，修改将被终止！", forms::vbOKOnly, "反馈信息");
    return;
  }
  // The side is read from the present definition before the rebuild, so a definition lacking the
  // tag raises while the balloon is still untouched.
  const std::string side = SideOf(*balloon, "ItemCode");
  lib.BalloonKind = "Item";
  RebuildShelfBalloon(lib, balloon, side);
}

void EditPurchasedPart(Lib02Module& lib, const BlockRefPtr& balloon) {
  const auto a = Texts(*balloon);
  if (lib.SilentRebuild) {
    lib.BalloonCode = a[0];
    lib.BalloonSpec = a[3];
    lib.BalloonName = a[1];
    lib.BalloonNum = a[2];
    lib.BalloonClass = a[6];
    lib.BalloonMemo = a[4];
  } else {
    auto& dlg = FrmWG::Instance();
    dlg.TxtWGCode.SetText(a[0]);
    dlg.TxtWGName.SetText(a[1]);
    dlg.TxtWGNum.SetText(a[2]);
    dlg.TxtWGSpec.SetText(vb::Trim(a[3]));
    ShowFlaggedMemo(vb::Trim(a[4]), dlg.TxtWGMemo, dlg.ChkDisplay);
    dlg.TxtWGBM.SetText(a[6]);
    lib.DlgOK = false;
    dlg.Show(forms::Modal);
    if (!lib.DlgOK) return;
  }
  // Same order as for own parts, but the side comes from the "WG" tag.
  const std::string side = SideOf(*balloon, "WG");
  lib.BalloonKind = "WG";
  RebuildShelfBalloon(lib, balloon, side);
}

// Edits through the Std lists, each reset to one empty row, instead of the Balloon fields.
// HaveStdRows is cleared before the dialog and serves as its confirmation: if it is still false
// afterwards, nothing is written.
void EditStandardPart(Lib02Module& lib, const BlockRefPtr& balloon) {
  for (auto* rows : {&lib.StdNo, &lib.StdName, &lib.StdCode, &lib.StdSpec, &lib.StdNum,
                     &lib.StdMemo})
    *rows = {std::string()};
  lib.BalloonNum = "1";
  const auto a = Texts(*balloon);
  auto& dlg = FrmBJ::Instance();
  dlg.TxtBJNo.SetText(a[0]);
  dlg.CboBJName.SetText(a[1]);
  dlg.CboBJCode.SetText(a[2]);
  dlg.CboBJSpec.SetText(vb::Trim(a[3]));
  dlg.TxtBJNum.SetText(vb::Trim(a[4]));
  ShowFlaggedMemo(vb::Trim(a[5]), dlg.TxtBJMemo, dlg.ChkDisplay);
  dlg.CboBJKind.SetText(" ");
  dlg.TxtBJNo.SetEnabled(false);
  dlg.TxtBJMemo.SetEnabled(true);
  // The identity of a standard part several balloons share is not changed from one of them.
  const bool shared = CountBJBalloons(lib, a[0]) >= 2;
  // Name, code, specification and display box are locked when shared; quantity and memo stay
  // editable for this balloon.
  for (forms::Control* c : std::initializer_list<forms::Control*>{
           &dlg.CboBJName, &dlg.CboBJCode, &dlg.CboBJSpec, &dlg.ChkDisplay})
    c->SetEnabled(!shared);
  lib.StdDlgMode = "Edit";
  lib.HaveStdRows = false;
  lib.DlgOK = false;
  dlg.Show(forms::Modal);
  if (!lib.HaveStdRows) return;
  const auto attributes = balloon->GetAttributes();
  // The lists stand in attribute order 0 to 5, and front() needs at least one row in each.
  const std::vector<std::string>* rows[] = {&lib.StdNo,   &lib.StdName, &lib.StdCode,
                                            &lib.StdSpec, &lib.StdNum,  &lib.StdMemo};
  for (size_t i = 0; i < 6; ++i) attributes[i]->SetTextString(rows[i]->front());
  balloon->Update();
}

}  // namespace

// A name of no known balloon kind changes nothing but DlgMode.
void EditBalloon(Lib02Module& lib, const BlockRefPtr& balloon) {
  lib.DlgMode = "Edit";
  const std::string kind = BalloonKindOf(balloon->Name());
  if (kind == "Item") {
    EditOwnPart(lib, balloon);
  } else if (kind == "WG") {
    EditPurchasedPart(lib, balloon);
  } else if (kind == "BJ") {
    EditStandardPart(lib, balloon);
  }
}

void EditItem(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  lib.Kv().CreateLayer("BOM", lib.AcadDoc);
  // The flag lives in lib beyond a single command, so it is cleared here to make the dialogs
  // appear.
  lib.SilentRebuild = false;
  if (!TakeAsmCode(lib, true)) return;
  lib.ReadDimScale();
  std::shared_ptr<cad::Entity> picked;
  Point3 at;
  doc.Utility().GetEntity(picked, at, "请选择欲编辑的标注节点：");
  if (!picked || !IsBlockReference(*picked)) {
    forms::MsgBox("选择有误！", forms::vbCritical, "反馈信息");
    return;
  }
  const auto ref = std::static_pointer_cast<cad::BlockReference>(picked);
  // A picked block that is no balloon skips the editing and only has the parts list refreshed; a
  // cancelled dialog skips the refresh as well.
  if (!BalloonKindOf(ref->Name()).empty()) {
    EditBalloon(lib, ref);
    if (!lib.DlgOK) return;
  }
  RefreshPartsList(lib);
}

}  // namespace KvCADLib02
