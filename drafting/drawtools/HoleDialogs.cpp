/*
 * Builds the small dialogs that ask for a hole's size or its note texts. The table-based ones fill
 * their diameters on activation through FillDiameters, while FrmDJTKHole takes a typed diameter
 * and needs no database. Three of them share DiameterListDialog and differ only in their
 * DiameterListSetup. OK on a size dialog passes through DiameterAccepted to Lib02, after which the
 * command reads the boxes and unloads the dialog.
 */
#include "drafting/drawtools/HoleDialogs.h"

#include "common/PartDialogs.h"
#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/CommandFrame.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;
namespace forms = kv::forms;

namespace {

void Buttons(forms::CommandButton& ok, forms::CommandButton& cancel) {
  ok.SetCaption("确定");
  ok.SetDefault(true);
  cancel.SetCaption("取消");
  cancel.SetCancel(true);
}

// The diameters the query lists, in its order, the first selected; the dialog closes with
// the reason when the table cannot be read.
template <class... P>
void FillDiameters(forms::Form& dlg, forms::ComboBox& cbo, const std::string& sql, P&&... params) {
  cbo.Clear();
  auto& lib = Lib02();
  try {
    lib.OpenCn();
    auto& rs = *lib.Rs;
    rs.Open(sql, *lib.Cn, std::forward<P>(params)...);
    for (; !rs.Eof(); rs.MoveNext()) cbo.AddItem(rs.Fields("d").Text());
    // lib.Rs is shared and the command opens it again for its own lookup, so it is closed here,
    // while Cn stays open for that lookup.
    rs.Close();
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    kv::libcore::DataFailed(Lib02(), dlg, e.Description());
    return;
  }
  if (cbo.ListCount() > 0) cbo.SetListIndex(0);
}

// OK of a size dialog: an empty diameter gets `emptyMessage`, one that is no positive number
// "直径输入有误！"; both keep the dialog open.
bool DiameterAccepted(forms::Control& box, const std::string& text, const char* emptyMessage) {
  // Blanks count as empty. A 0 or -5 gets past this test and parses, but is refused by the sign
  // test below.
  if (vb::Trim(text).empty()) {
    Feedback(emptyMessage);
    return false;
  }
  const auto d = vb::ParseNumber(text);
  if (!d || *d <= 0) {
    Feedback("直径输入有误！");
    if (box.IsUsable()) box.SetFocus();
    return false;
  }
  return true;
}

}  // namespace

// ---- FrmSHoleText

FrmSHoleText::FrmSHoleText() : FormOf("FrmSHoleText") {
  // An empty box becomes one space, so the command gets a non-empty string for both texts.
  CmdAct.Click = [this] {
    for (forms::TextBox* box : {&TxtUp, &TxtDown})
      if (box->Text().empty()) box->SetText(" ");
    Lib02().AcceptAndHide(*this);
  };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmSHoleText::Design() {
  SetCaption("螺纹孔标注");
  Label1.SetCaption("标注线上方文字");
  Label2.SetCaption("标注线下方文字");
  Buttons(CmdAct, CmdCancel);
  SetTabOrder({&TxtUp, &TxtDown, &CmdAct, &CmdCancel});
}

// ---- FrmCTCKHole

FrmCTCKHole::FrmCTCKHole() : FormOf("FrmCTCKHole") {
  CmdOK.Click = [this] {
    if (vb::Trim(CboKind.Text()).empty()) {
      Feedback("直径/类型均不能为空！");
      return;
    }
    if (DiameterAccepted(CboDia, CboDia.Text(), "直径/类型均不能为空！")) Lib02().AcceptAndHide(*this);
  };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmCTCKHole::Design() {
  SetCaption("绘制沉头沉孔");
  Label1.SetCaption("直径");
  Label2.SetCaption("类型");
  Buttons(CmdOK, CmdCancel);
  SetTabOrder({&CboDia, &CboKind, &CmdOK, &CmdCancel});
}

void FrmCTCKHole::Form_Activate() {
  FillDiameters(*this, CboDia, kv::db::Dialect::DistinctInTableOrder("d", R"("沉头用沉孔尺寸")"));
  // FillDiameters returns nothing; a dialog no longer showing is the sign that it failed.
  if (!IsShowing()) return;
  CboKind.Clear();
  // LookUpSeat compares these texts with the table's kind column, so they must match its values.
  CboKind.AddItem("螺钉");
  CboKind.AddItem("木螺钉");
  CboKind.SetListIndex(0);
}

// ---- the diameter lists

DiameterListDialog::DiameterListDialog(const DiameterListSetup& setup)
    : Form(setup.name),
      LblDia(this, setup.label),
      CboDia(this, "CboDia"),
      CmdOK(this, setup.ok),
      CmdCancel(this, "CmdCancel"),
      Image1(this, "Image1"),
      setup_(setup) {
  // The initialisers above read the parameter because setup_ is declared last and is filled after
  // them. It copies only pointers, so the strings must outlive the dialog, as the literals below
  // do.
  CmdOK.Click = [this] {
    if (DiameterAccepted(CboDia, CboDia.Text(), "直径不能为空！")) Lib02().AcceptAndHide(*this);
  };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void DiameterListDialog::Design() {
  SetCaption(setup_.caption);
  LblDia.SetCaption("直径");
  Buttons(CmdOK, CmdCancel);
  SetTabOrder({&CboDia, &CmdOK, &CmdCancel});
}

void DiameterListDialog::Form_Activate() {
  // A table name cannot be bound as a parameter, so it is joined into the SQL from the fixed
  // setups and only the kind is bound.
  FillDiameters(*this, CboDia,
                std::string(R"(SELECT "d" FROM ")") + setup_.table + R"(" WHERE "kind" = ? ORDER BY "序")",
                std::string(setup_.kind));
}

namespace {
// This setup and kLJCKHole read one table and are told apart by kind. YZCKHole and LJCKHole pass
// the same kind texts to DrawCounterbore, so a change belongs in both places.
constexpr DiameterListSetup kYZCKHole{"FrmYZCKHole", "绘制圆柱头用沉孔", "Label1", "CmdOk", "圆柱及六角头用沉孔尺寸", "圆柱头"};
constexpr DiameterListSetup kLJCKHole{"FrmLJCKHole", "绘制六角头螺栓和六角螺母用沉孔", "Label2", "CmdAct",
                                      "圆柱及六角头用沉孔尺寸", "六角头"};
// LWTKHole repeats this table and kind in its own query for dj, and the two must agree.
constexpr DiameterListSetup kLWTKHole{"FrmLWTKHole", "绘制螺纹通孔", "Label2", "CmdAct", "GB5782_5783", "GB5782"};
}  // namespace

// Instance builds its one object on the first call and returns that same object afterwards.
#define KV_DIAMETER_LIST_DIALOG_DEF(Name, Setup) \
  Name::Name() : DiameterListDialog(Setup) {}    \
  Name& Name::Instance() {                       \
    static Name instance;                        \
    return instance;                             \
  }

KV_DIAMETER_LIST_DIALOG_DEF(FrmYZCKHole, kYZCKHole)
KV_DIAMETER_LIST_DIALOG_DEF(FrmLJCKHole, kLJCKHole)
KV_DIAMETER_LIST_DIALOG_DEF(FrmLWTKHole, kLWTKHole)
#undef KV_DIAMETER_LIST_DIALOG_DEF

// ---- FrmDJTKHole

FrmDJTKHole::FrmDJTKHole() : FormOf("FrmDJTKHole") {
  // DiameterAccepted takes the text apart from the control, so it serves this TextBox as well as
  // the ComboBoxes.
  CmdOK.Click = [this] {
    if (DiameterAccepted(TxtDia, TxtDia.Text(), "直径不能为空！")) Lib02().AcceptAndHide(*this);
  };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmDJTKHole::Design() {
  SetCaption("绘制等径通孔");
  Label1.SetCaption("直径");
  Buttons(CmdOK, CmdCancel);
  SetTabOrder({&TxtDia, &CmdOK, &CmdCancel});
}

}  // namespace KvCADLib02::drawtools
