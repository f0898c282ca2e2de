#include "smallparts/FrmSizeList.h"

#include "common/PartDialogs.h"
#include "platform/vb/Conversions.h"
#include "smallparts/Lib01.h"

namespace KvCADLib01 {

FrmSizeList::FrmSizeList(const SizeListSetup& setup)
    : Form(setup.name),
      Label1(this, "Label1"),
      CboDia(this, "CboDia"),
      Label2(setup.lengths ? std::make_unique<kv::forms::Label>(this, "Label2") : nullptr),
      CboLen(setup.lengths ? std::make_unique<kv::forms::ComboBox>(this, "CboLen") : nullptr),
      CmdOK(this, "CmdOK"),
      Image1(this, "Image1"),
      setup_(setup) {
  if (CboLen) CboDia.Click = [this] { CboDia_Click(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmSizeList::Design() {
  SetCaption(setup_.caption);
  Label1.SetCaption("直径");
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  if (CboLen) {
    Label2->SetCaption("长度");
    CboLen->SetStyle(kv::forms::vbComboDropdown);
  }
  CmdOK.SetCaption("确定");
  Image1.SetPicture(setup_.picture);
}

void FrmSizeList::Form_Activate() {
  kv::db::Params params;
  std::string sql = std::string("SELECT \"") + setup_.key + "\" FROM \"" + setup_.table + "\"";
  if (*setup_.kind) {
    sql += " WHERE \"kind\" = ?";
    params.emplace_back(std::string(setup_.kind));
  }
  kv::libcore::FillSizeList(Lib01(), *this, CboDia, setup_.table, sql + " ORDER BY \"序\"", params,
                            *setup_.kind ? setup_.kind : setup_.table, true);
}

void FrmSizeList::CboDia_Click() {
  kv::db::Params params;
  std::string sql = std::string("SELECT \"L\" FROM \"") + setup_.table + "\" WHERE ";
  if (*setup_.kind) {
    sql += "\"kind\" = ? AND ";
    params.emplace_back(std::string(setup_.kind));
  }
  sql += std::string("\"") + setup_.key + "\" = ? ORDER BY \"序\"";
  kv::libcore::FillLengthList(Lib01(), *this, *CboLen, setup_.table, sql, params, {CboDia.Text()},
                              "直径 " + CboDia.Text());
}

void FrmSizeList::CmdOK_Click() {
  if (!kv::libcore::AcceptSize(CboDia.Text(), "直径")) return;
  if (CboLen && !kv::libcore::AcceptSize(CboLen->Text(), "长度")) return;
  Lib01().AcceptAndHide(*this);
}

SizeChoice FrmSizeList::Choice() const {
  return {kv::vb::CDbl(CboDia.Text()), CboLen ? kv::vb::CDbl(CboLen->Text()) : 0};
}

}  // namespace KvCADLib01
