#include "fasteners/bolts/FrmBoltSize.h"

#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"
#include "fasteners/Lib04.h"

namespace KvCADLib04 {

using kv::forms::MsgBox;

std::vector<std::string> LengthEntries(const std::string& lengthList) {
  std::vector<std::string> entries;
  std::string rest = lengthList;
  for (auto comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
    entries.push_back(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  entries.push_back(kv::vb::Trim(rest));
  return entries;
}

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

void FrmBoltSize::DataFailed(const std::string& reason) {
  MsgBox(reason, kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
  lib_.CloseCn();
  lib_.DlgOK = false;
  Unload();
}

void FrmBoltSize::Form_Activate() {
  CboDia.Clear();
  try {
    lib_.OpenCn();
    auto& rs = *lib_.Rs;
    const std::string sql =
        std::string("SELECT \"d\" FROM \"") + setup_.table + "\"" + Where() + " ORDER BY \"序\"";
    if (*setup_.kind)
      rs.Open(sql, *lib_.Cn, std::string(setup_.kind));
    else
      rs.Open(sql, *lib_.Cn);
    for (; !rs.Eof(); rs.MoveNext()) CboDia.AddItem(rs.Fields("d").Text());
    rs.Close();
  } catch (const kv::vb::Error& e) {
    DataFailed("无法读取规格表 " + std::string(setup_.table) + "：" + e.Description());
    return;
  }
  if (CboDia.ListCount() == 0) {
    DataFailed("规格表 " + std::string(setup_.table) + " 中没有 " +
               std::string(*setup_.kind ? setup_.kind : setup_.table) + " 的规格");
    return;
  }
  CboDia.SetListIndex(0);
  if (!IsShowing()) return;  // the length lookup failed and closed the dialog
  if (OptZ) OptZ->SetValue(true);
}

void FrmBoltSize::CboDia_Click() {
  CboLen.Clear();
  std::string lengthList;
  try {
    if (!lib_.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    const double d = kv::vb::CDbl(CboDia.Text());
    auto& rs = *lib_.Rs;
    const std::string sql = std::string("SELECT \"L\" FROM \"") + setup_.table + "\" WHERE " +
                            (*setup_.kind ? "\"kind\" = ? AND " : "") + "\"d\" = ? ORDER BY \"序\"";
    if (*setup_.kind)
      rs.Open(sql, *lib_.Cn, std::string(setup_.kind), d);
    else
      rs.Open(sql, *lib_.Cn, d);
    const bool found = !rs.Eof();
    if (found) lengthList = rs.Fields("L").Text();
    rs.Close();
    if (!found) {
      DataFailed("规格表 " + std::string(setup_.table) + " 中没有直径 " + CboDia.Text() + " 的长度");
      return;
    }
  } catch (const kv::vb::Error& e) {
    DataFailed("无法读取直径 " + CboDia.Text() + " 的长度：" + e.Description());
    return;
  }
  for (auto& entry : LengthEntries(lengthList)) CboLen.AddItem(std::move(entry));
  CboLen.SetListIndex(0);
}

namespace {
// A size the drawing can be made with: any positive, finite number, listed or not. Whether
// the table has the diameter is the size lookup's to say, after OK.
bool IsSize(const std::string& text) {
  const auto number = kv::vb::ParseNumber(text);
  return number && *number > 0;
}
}  // namespace

void FrmBoltSize::CmdOK_Click() {
  if (!IsSize(CboDia.Text())) {
    MsgBox("直径应为正数，请重新输入！", kv::forms::vbExclamation, "反馈信息");
    return;
  }
  if (!IsSize(CboLen.Text())) {
    MsgBox("长度应为正数，请重新输入！", kv::forms::vbExclamation, "反馈信息");
    return;
  }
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
