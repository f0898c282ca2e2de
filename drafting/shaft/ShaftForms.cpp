/*
 * Modal dialogs that collect the sizes for the shaft edits. Each constructor wires the OK button
 * and Design sets the captions. Where there are sizes to enter, OK checks the text first; a
 * refusal leaves the form open with a message. Accepting only hides the form, because the
 * accessors convert the text still in the boxes. The calling command therefore reads its numbers
 * after the modal show and before Unload.
 */
#include "drafting/shaft/ShaftForms.h"

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace vb = kv::vb;

// The setup is copied, but its members are bare pointers, so the strings must outlive the form.
// The literals in the constants below do.
FrmValue::FrmValue(const ValueDialogSetup& setup)
    : Form(setup.name),
      Image1(this, "Image1"),
      Label2(this, "Label2"),
      CboValue(this, "CboValue"),
      CmdAct(this, "CmdAct"),
      setup_(setup) {
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmValue::Design() {
  SetCaption(setup_.caption);
  Label2.SetCaption(setup_.label);
  CboValue.SetStyle(kv::forms::vbComboDropdown);
  CmdAct.SetCaption("确定");
}

// Clearing first keeps the entries from piling up when the same instance is activated again.
// Selecting index 0 makes "1" the starting value, so an earlier entry does not survive an
// activation.
void FrmValue::Form_Activate() {
  CboValue.Clear();
  for (const char* v : {"1", "2", "5"}) CboValue.AddItem(v);
  CboValue.SetListIndex(0);
}

void FrmValue::CmdAct_Click() {
  const auto value = vb::ParseNumber(CboValue.Text());
  // The empty result is tested before it is dereferenced. Writing !(x > 0) rather than x <= 0 also
  // refuses a NaN: "0" and "-2" are turned down, "0.5" passes.
  if (!value || !(*value > 0)) {
    Feedback(setup_.refusal);
    return;
  }
  Lib02().AcceptAndHide(*this);
}

// Converts without a check of its own, so it relies on CmdAct_Click having accepted the same text.
double FrmValue::Value() const { return vb::CDbl(CboValue.Text()); }

namespace {
constexpr ValueDialogSetup kShaftChamfer{"FrmShaftChamfer", "轴倒角", "倒角值", "倒角值输入有误！"};
constexpr ValueDialogSetup kHoleChamfer{"FrmHoleChamfer", "孔倒角", "倒角值", "倒角值输入有误！"};
constexpr ValueDialogSetup kSingleChamfer{"FrmSingleChamfer", "单边倒角", "倒角值",
                                          "倒角值输入有误！"};
constexpr ValueDialogSetup kSingleFillet{"FrmSingleFillet", "单边倒圆", "圆角半径值",
                                         "圆角半径值输入有误！"};
}  // namespace

// Each dialog class gets its own function-local static, built on the first Instance call and
// reused for the rest of the run.
#define KV_VALUE_DIALOG_DEF(Name, Setup) \
  Name::Name() : FrmValue(Setup) {}      \
  Name& Name::Instance() {               \
    static Name instance;                \
    return instance;                     \
  }
KV_VALUE_DIALOG_DEF(FrmShaftChamfer, kShaftChamfer)
KV_VALUE_DIALOG_DEF(FrmHoleChamfer, kHoleChamfer)
KV_VALUE_DIALOG_DEF(FrmSingleChamfer, kSingleChamfer)
KV_VALUE_DIALOG_DEF(FrmSingleFillet, kSingleFillet)
#undef KV_VALUE_DIALOG_DEF

FrmTuiDao::FrmTuiDao(const char* name, const char* caption)
    : Form(name),
      Image1(this, "Image1"),
      Label2(this, "Label2"),
      TxtWidth(this, "TxtWidth"),
      Label3(this, "Label3"),
      TxtDepth(this, "TxtDepth"),
      CmdAct(this, "CmdAct"),
      caption_(caption) {
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmTuiDao::Design() {
  SetCaption(caption_);
  Label2.SetCaption("槽宽W");
  Label3.SetCaption("槽深D");
  CmdAct.SetCaption("确定");
}

void FrmTuiDao::CmdAct_Click() {
  // Both boxes are tested before the form is hidden, because Width and Depth convert the same text
  // unchecked.
  if (!vb::IsNumeric(TxtWidth.Text()) || !vb::IsNumeric(TxtDepth.Text())) {
    Feedback("槽宽/槽深输入有误！");
    return;
  }
  Lib02().AcceptAndHide(*this);
}

double FrmTuiDao::Width() const { return vb::CDbl(TxtWidth.Text()); }
double FrmTuiDao::Depth() const { return vb::CDbl(TxtDepth.Text()); }

FrmShaftEndTuiDao::FrmShaftEndTuiDao() : FrmTuiDao("FrmShaftEndTuiDao", "绘制轴端退刀槽") {}
FrmShaftEndTuiDao& FrmShaftEndTuiDao::Instance() {
  // The static belongs to this subclass alone, so the shaft-end and hole dialogs do not share a
  // form or its text.
  static FrmShaftEndTuiDao instance;
  return instance;
}
FrmHoleEndTuiDao::FrmHoleEndTuiDao() : FrmTuiDao("FrmHoleEndTuiDao", "绘制孔根部退刀槽") {}
FrmHoleEndTuiDao& FrmHoleEndTuiDao::Instance() {
  static FrmHoleEndTuiDao instance;
  return instance;
}

FrmSlot::FrmSlot()
    : FormOf("FrmSlot"),
      Image1(this, "Image1"),
      Label3(this, "Label3"),
      TxtLength(this, "TxtLength"),
      Label2(this, "Label2"),
      TxtWidth(this, "TxtWidth"),
      Label1(this, "Label1"),
      CmdAct(this, "CmdAct") {
  CmdAct.Click = [this] { CmdAct_Click(); };
}

void FrmSlot::Design() {
  SetCaption("绘制键槽");
  Label3.SetCaption("槽长L");
  Label2.SetCaption("槽宽b");
  Label1.SetCaption("（插入点为左侧圆弧中心点）");
  CmdAct.SetCaption("确定");
}

void FrmSlot::CmdAct_Click() {
  // A slot needs a width, and its length runs over both end arcs.
  const auto length = vb::ParseNumber(TxtLength.Text());
  const auto width = vb::ParseNumber(TxtWidth.Text());
  // The slot is drawn with its arc centres length - width apart: 20 by 6 puts them 14 apart. A
  // length below the width would make that distance negative.
  if (!length || !width || !(*width > 0) || *length < *width) {
    Feedback("槽宽/槽长输入有误！");
    return;
  }
  Lib02().AcceptAndHide(*this);
}

double FrmSlot::SlotLength() const { return vb::CDbl(TxtLength.Text()); }
double FrmSlot::SlotWidth() const { return vb::CDbl(TxtWidth.Text()); }

FrmBreakShaft::FrmBreakShaft()
    : FormOf("FrmBreakShaft"), Image1(this, "Image1"), CmdAct(this, "CmdAct") {
  // There is nothing to check here, so OK accepts directly; the positions are picked in the
  // drawing afterwards.
  CmdAct.Click = [this] { Lib02().AcceptAndHide(*this); };
}

void FrmBreakShaft::Design() {
  SetCaption("绘制轴断线");
  CmdAct.SetCaption("确定");
}

}  // namespace KvCADLib02
