#include "fasteners/bolts/FrmBoltSize.h"

#include "common/PartDialogs.h"
#include "platform/vb/Conversions.h"
#include "fasteners/Lib04.h"

namespace KvCADLib04 {

FrmBoltSize::FrmBoltSize(kv::libcore::LibModule& lib, const SizeDialogSetup& setup)
    : Form(setup.name),
      Label1(this, "Label1"),
      CboDia(this, "CboDia"),
      Label2(this, "Label2"),
      CboLen(this, "CboLen"),
      CmdOK(this, "CmdOK"),
      lib_(lib),
      setup_(setup) {
  if (setup_.twoViews) {
    OptZ = std::make_unique<kv::forms::OptionButton>(this, "OptZ");
    OptC = std::make_unique<kv::forms::OptionButton>(this, "OptC");
  }
  if (setup_.pictures >= 1) Image1 = std::make_unique<kv::forms::Image>(this, "Image1");
  if (setup_.pictures >= 2) Image2 = std::make_unique<kv::forms::Image>(this, "Image2");
  CboDia.Click = [this] { CboDia_Click(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmBoltSize::Design() {
  SetCaption(setup_.caption);
  Label1.SetCaption("直径");
  Label2.SetCaption("长度");
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  CboLen.SetStyle(kv::forms::vbComboDropdown);
  CmdOK.SetCaption("确定");
  if (OptZ) {
    OptZ->SetCaption("正视图");
    OptC->SetCaption("侧视图");
  }
  const std::string word = std::string(setup_.name).substr(3);  // "GB5782"
  if (Image1) Image1->SetPicture(word + (setup_.twoViews ? "Z" : ""));
  if (Image2) Image2->SetPicture(word + "C");
}

std::string FrmBoltSize::Where() const {
  return *setup_.kind ? " WHERE \"kind\" = ?" : "";
}

void FrmBoltSize::Form_Activate() {
  kv::db::Params params;
  if (*setup_.kind) params.emplace_back(std::string(setup_.kind));
  const std::string sql =
      std::string("SELECT \"d\" FROM \"") + setup_.table + "\"" + Where() + " ORDER BY \"序\"";
  if (!kv::libcore::FillSizeList(lib_, *this, CboDia, setup_.table, sql, params,
                                 *setup_.kind ? setup_.kind : setup_.table, true))
    return;  // the length lookup failed and closed the dialog
  if (OptZ) OptZ->SetValue(true);
}

void FrmBoltSize::CboDia_Click() {
  kv::db::Params params;
  if (*setup_.kind) params.emplace_back(std::string(setup_.kind));
  const std::string sql = std::string("SELECT \"L\" FROM \"") + setup_.table + "\" WHERE " +
                          (*setup_.kind ? "\"kind\" = ? AND " : "") + "\"d\" = ? ORDER BY \"序\"";
  kv::libcore::FillLengthList(lib_, *this, CboLen, setup_.table, sql, params, {CboDia.Text()},
                              "直径 " + CboDia.Text());
}

void FrmBoltSize::CmdOK_Click() {
  if (!kv::libcore::AcceptSize(CboDia.Text(), "直径") || !kv::libcore::AcceptSize(CboLen.Text(), "长度"))
    return;
  lib_.AcceptAndHide(*this);
}

SizeChoice FrmBoltSize::ReadChoice() const {
  SizeChoice choice;
  choice.d = kv::vb::CDbl(CboDia.Text());
  choice.L = kv::vb::CDbl(CboLen.Text());
  choice.ViewCode = (!OptZ || OptZ->Value()) ? "Z" : "C";
  return choice;
}

namespace {
constexpr SizeDialogSetup kGB5782{"FrmGB5782", "GB5782 六角头螺栓", "GB5782_5783", "GB5782", true, 2};
constexpr SizeDialogSetup kGB5783{"FrmGB5783", "GB5783 六角头螺栓－全螺纹", "GB5782_5783", "GB5783", true, 2};
constexpr SizeDialogSetup kGB70{"FrmGB70", "GB70 内六角圆柱头螺钉", "GB70", "", true, 2};
constexpr SizeDialogSetup kGB71{"FrmGB71", "GB71 开槽锥端紧定螺钉", "GB71_78_80", "GB71", false, 1};
constexpr SizeDialogSetup kGB75{"FrmGB75", "GB75 开槽长圆柱端紧定螺钉", "GB75_79", "GB75", false, 1};
constexpr SizeDialogSetup kGB78{"FrmGB78", "GB78 内六角锥端紧定螺钉", "GB71_78_80", "GB78", true, 2};
constexpr SizeDialogSetup kGB79{"FrmGB79", "GB79 内六角圆柱端紧定螺钉", "GB75_79", "GB79", true, 2};
constexpr SizeDialogSetup kGB80{"FrmGB80", "GB80 内六角凹端紧定螺钉", "GB71_78_80", "GB80", true, 2};
constexpr SizeDialogSetup kGB819{"FrmGB819", "GB819 十字槽沉头螺钉", "GB819", "", false, 1};
constexpr SizeDialogSetup kGB14{"FrmGB14", "GB14 大半圆头方颈螺栓", "GB14_801", "GB14", true, 2};
constexpr SizeDialogSetup kGB801{"FrmGB801", "GB801 小半圆头低方颈螺栓", "GB14_801", "GB801", true, 2};
constexpr SizeDialogSetup kGB818{"FrmGB818", "GB818 十字槽盘头螺钉", "GB818", "", false, 0};
constexpr SizeDialogSetup kGB2673{"FrmGB2673", "GB2673 内六角花形沉头螺钉", "GB2673", "", false, 1};
}  // namespace

#define KV_BOLT_SIZE_DIALOG_DEF(Name, Spec)           \
  Name::Name() : FrmBoltSize(Lib04(), Spec) {}        \
  Name& Name::Instance() {                            \
    static Name instance;                             \
    return instance;                                  \
  }

KV_BOLT_SIZE_DIALOG_DEF(FrmGB5782, kGB5782)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB5783, kGB5783)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB70, kGB70)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB71, kGB71)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB75, kGB75)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB78, kGB78)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB79, kGB79)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB80, kGB80)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB819, kGB819)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB14, kGB14)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB801, kGB801)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB818, kGB818)
KV_BOLT_SIZE_DIALOG_DEF(FrmGB2673, kGB2673)
#undef KV_BOLT_SIZE_DIALOG_DEF

}  // namespace KvCADLib04
