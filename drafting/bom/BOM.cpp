/*
 * Offers the balloon and parts-list commands as methods called by name, and holds the sequence
 * that adds a balloon. AddItem, AddWG and AddBJ reach AddBalloon through StartAndAdd; the others,
 * except WriteBom, hand a function to Command, which attaches the drawing and runs it under the
 * error trap. AddBalloon goes from scale and assembly code through a modal dialog, questions and
 * three picks to the drawing work. The steps pass their state through the module object that
 * Lib02() returns, so a field must be set before the step that reads it.
 */
#include "drafting/bom/BOM.h"

#include <cmath>
#include <optional>
#include <string>

#include "drafting/bom/Align.h"
#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/DelItem.h"
#include "drafting/bom/EditItem.h"
#include "drafting/bom/Export.h"
#include "drafting/bom/PartsList.h"
#include "drafting/bom/FrmBJ.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/FrmWG.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace forms = kv::forms;

void BOM::DefineMembers(kv::com::ClassBuilder<BOM>& c) {
  c.Method("AddItem", &BOM::AddItem).Method("AddWG", &BOM::AddWG).Method("AddBJ", &BOM::AddBJ);
  c.Method("DelItem", &BOM::DelItem).Method("EditItem", &BOM::EditItem);
  c.Method("EqualY", &BOM::EqualY).Method("EqualX", &BOM::EqualX);
  c.Method("WriteBom", &BOM::WriteBom).Method("Sms", &BOM::Sms);
  c.Method("WriteDB", &BOM::WriteDB).Method("JoinBom", &BOM::JoinBom);
  // The balloon commands redraw the parts list through this command.
  InstallPartsListWriter();
}

namespace {
void StartAndAdd(const char* kind) {
  auto& lib = Lib02();
  lib.BalloonKind = kind;
  // Whatever way the command ends, no connection of its dialogs stays open.
  const kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  AddBalloon(lib);
}

// One pick at the prompt; nothing when it ended any other way (Esc, Enter, right click).
std::optional<Point3> Pick(const kv::services::KvCADObj& kv, const std::optional<Point3>& base,
                           const std::string& prompt) {
  int32_t lError = 64;
  const vb::Variant p =
      kv.GetPoint(lError, base ? kv::cad::VariantFromPoint(*base) : vb::Variant(), prompt);
  // A picked point arrives as an array; any other result means there was no pick.
  if (!p.IsArray()) return std::nullopt;
  return kv::cad::PointFromVariant(p);
}
}  // namespace

void BOM::AddItem() { StartAndAdd("Item"); }
void BOM::AddWG() { StartAndAdd("WG"); }
void BOM::AddBJ() { StartAndAdd("BJ"); }

namespace {
// The other commands: start-up, then the body under the commands' error trap.
void Command(void (*body)(Lib02Module&)) {
  auto& lib = Lib02();
  // Declared outside the trapped body, so it lives until Trapped has returned, whether or not the
  // body failed.
  const kv::libcore::CommandData data(lib);
  Trapped([&] {
    kv::libcore::AttachCad(lib);
    body(lib);
  });
}
}  // namespace

// The namespace is spelled out because inside the class the bare name would mean the method
// itself.
void BOM::DelItem() { Command(KvCADLib02::DelItem); }
void BOM::EditItem() { Command(KvCADLib02::EditItem); }
void BOM::EqualY() { Command(KvCADLib02::EqualY); }
void BOM::EqualX() { Command(KvCADLib02::EqualX); }
// Goes straight to its function, without the start-up and trap that Command adds.
void BOM::WriteBom() { WriteBomCommand(); }
void BOM::Sms() { Command(SilentRebuildAll); }
void BOM::WriteDB() { Command(KvCADLib02::WriteDB); }
void BOM::JoinBom() { Command(KvCADLib02::JoinBom); }

void AddBalloon(Lib02Module& lib) {
  // The scale must be read before the test below, which is written as "not greater than 0" so that
  // a NaN is refused too; infinity needs the second half.
  lib.ReadDimScale();
  // A balloon inserted at scale 0 is refused only after its definition is built; say so first.
  if (!(lib.DimScale > 0) || !std::isfinite(lib.DimScale)) {
    forms::MsgBox("绘图比例（DIMSCALE）为 " + vb::CStr(lib.DimScale) + "，标注无法按此比例绘制",
                  forms::vbCritical, "出错信息");
    return;
  }
  if (!TakeAsmCode(lib, true)) return;
  lib.DlgMode = "Add";
  const auto kv = lib.Kv();
  kv.CreateLayer("OBJ", lib.AcadDoc);
  kv.CreateLayer("BOM", lib.AcadDoc);
  kv.CreateTxtStyle("HZ", lib.AcadDoc);
  // Cleared so that a true left by an earlier command is not taken for this one's answer; unless
  // it is set while the dialog is up, the command stops after it.
  lib.DlgOK = false;

  if (lib.BalloonKind == "Item") {
    auto& dlg = FrmPart::Instance();
    if (vb::IsNumeric(lib.BalloonCode)) {
      // Proposes the next code: under assembly "201", a last code of "20115" gives "20116". A
      // numeric code from elsewhere empties the box, and a non-numeric one leaves its text alone.
      dlg.TxtPartCode.SetText(IsProductCode(lib, lib.BalloonCode)
                                  ? vb::CStr(vb::CDbl(lib.BalloonCode) + 1)
                                  : std::string());
    }
    dlg.SetCaption("添加零件");
    dlg.Show(forms::Modal);
  } else if (lib.BalloonKind == "WG") {
    FrmWG::Instance().Show(forms::Modal);
  } else {
    // Each list starts with one empty row, not with none.
    for (auto* rows : {&lib.StdNo, &lib.StdName, &lib.StdCode, &lib.StdSpec, &lib.StdNum,
                       &lib.StdMemo})
      *rows = {std::string()};
    lib.BalloonNum = "1";
    lib.StdDlgMode = "Add";
    lib.HaveStdRows = false;
    FrmBJ::Instance().Show(forms::Modal);
  }
  if (!lib.DlgOK) return;

  // The questions come first; what they decide is done only once all three picks are in, so
  // a cancelled pick leaves the drawing as it was.
  BlockRefPtr existing;
  // Stays false unless a balloon with this code exists and the user agrees to shift the codes
  // after it.
  bool shiftCodes = false;
  if (lib.BalloonKind == "Item" && FindBalloon(lib, "Item", lib.BalloonCode, existing)) {
    if (!IsProductCode(lib, lib.BalloonCode)) {
      forms::MsgBox("相同代号的借用件<" + lib.BalloonCode + ">不能进行多次标注，操作被中断！",
                    forms::vbCritical, "反馈信息");
      return;
    }
    if (forms::MsgBox("已存在相同代号的零件，是否插入此代号\r\n(Y：插入；N：退出)",
                      forms::vbYesNo, "确认") == forms::vbNo)
      return;
    shiftCodes = forms::MsgBox("后续代号是否依次加1？", forms::vbYesNo, "确认") == forms::vbYes;
  }

  kv.SetApplication(lib.AcadApp);
  const auto start = Pick(kv, std::nullopt, " 请选择起始点：");
  if (!start) return;
  const auto end = Pick(kv, *start, " 请选择终止点：");
  if (!end) return;
  const auto sidePoint = Pick(kv, *end, " 请选择方位点：");
  if (!sidePoint) return;
  // A side point straight above or below the end point has difference 0 and counts as right.
  const std::string side = sidePoint->x - end->x >= 0 ? "Right" : "Left";

  // Runs before the new balloon is built, so its code is dealt with first: the codes are shifted
  // from it onwards, or, if the user declined that, the old balloon is removed and the new one
  // takes its place.
  if (existing) {
    if (shiftCodes) {
      ShiftFollowingCodes(lib, "Add", lib.BalloonCode);
    } else {
      RemoveBalloon(lib, existing);
    }
  }
  if (lib.BalloonKind == "Item") {
    lib.PaintMemo.clear();
    MakeBalloonBlock(lib, *start, *end, side, "");
  } else if (lib.BalloonKind == "WG") {
    MakeBalloonBlock(lib, *start, *end, side, "");
  } else {
    MakeStdBalloonBlocks(lib, *start, *end, *end, side, "");
  }
}

}  // namespace KvCADLib02
