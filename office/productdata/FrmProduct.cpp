/*
 * Lets the user pick a checked-in product and one of its assemblies, then opens the structure
 * browser on them. Both lists come from the same check-in table, where an assembly code is the
 * product, a "-" and the rest. Activation opens the connection and fills the products, and a click
 * on a product fills its assemblies. OK leaves the choice in shared module state and passes the
 * connection on, so the browser needs both steps done first.
 */
#include "office/productdata/FrmProduct.h"

#include <utility>

#include "office/productdata/Codes.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
using namespace productdata;

namespace {
constexpr const char* kCheckIns = R"("产品结构入库人员信息表")";
constexpr const char* kAsmColumn = R"("结合部代号")";
}  // namespace

FrmProduct::FrmProduct() : FormOf("FrmProduct") {
  CboProductCode.Click = [this] { FillAssemblies(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
}

void FrmProduct::Design() {
  SetCaption("产品结合部代号");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("产品代号");
  CboProductCode.SetStyle(forms::vbComboDropdownList);
  Label2.SetCaption("结合部代号");
  CboAsmCode.SetStyle(forms::vbComboDropdownList);
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  StatusBar1.AddPanel();
  StatusBar1.SetVisible(false);
  SetTabOrder({&CboProductCode, &CboAsmCode, &CmdOK});
}

void FrmProduct::Form_Activate() {
  // Each activation starts afresh: the old connection is closed and both lists are emptied before
  // they are read again.
  CloseConnection(cn_);
  CboAsmCode.Clear();
  CboProductCode.Clear();
  const bool read = Said("无法读取已入库的产品：", [&] {
    const auto& kv = Lib03().KvObj;
    cn_ = OpenConnection();
    const kv::db::Dialect d = cn_->SqlDialect();
    // The local deployment cuts the code with the string functions and orders by the same
    // expression; the server names the cut text and orders by that column.
    std::string sql;
    if (kv.GetUserKind() == "个人用户") {
      // For "KV12-100" the dash is at position 5, so the first 4 characters, "KV12", are the
      // product.
      const std::string product = d.Left(kAsmColumn, d.InStr(kAsmColumn, "'-'") + " - 1");
      sql = "SELECT DISTINCT " + product + R"( AS "产品代号" FROM )" + kCheckIns + " ORDER BY " + d.OrderText(product);
    } else {
      sql = "SELECT DISTINCT " + d.OrderText(d.Before(kAsmColumn, "'-'")) + R"( AS "产品代号" FROM )" + kCheckIns +
            R"( ORDER BY "产品代号")";
    }
    kv::db::Recordset rs;
    rs.Open(sql, *cn_);
    for (; !rs.Eof(); rs.MoveNext()) CboProductCode.AddItem(rs.Fields("产品代号").Text());
  });
  // Without the product list the dialog has nothing to offer, so it closes itself.
  if (!read) {
    CloseConnection(cn_);
    return Unload();
  }
  if (CboProductCode.ListCount() > 0) CboProductCode.SetListIndex(0);
}

void FrmProduct::Form_Unload(int& cancel) {
  (void)cancel;
  CloseConnection(cn_);
}

void FrmProduct::FillAssemblies() {
  CboAsmCode.Clear();
  // The list stays empty when there is no connection to read through.
  if (!cn_) return;
  Quietly([&] {
    // The dash belongs to the prefix, so product "KV1" does not pick up "KV12-100". LikeEscape
    // keeps wildcard characters in a product code from matching other text.
    const std::string prefix = CboProductCode.Text() + "-";
    const kv::db::Dialect d = cn_->SqlDialect();
    kv::db::Recordset rs;
    rs.Open(std::string("SELECT ") + kAsmColumn + " FROM " + kCheckIns + " WHERE " + d.Like(kAsmColumn) +
                " ORDER BY " + d.OrderText(kAsmColumn),
            *cn_, kv::db::Dialect::LikeEscape(prefix) + "%");
    for (; !rs.Eof(); rs.MoveNext()) {
      // The match ignores the case of letters; the product is the exact prefix.
      const std::string code = rs.Fields(0).Text();
      // With prefix "KV1-", "KV1-100" is listed as "100", while "kv1-100" is dropped.
      if (code.compare(0, prefix.size(), prefix) == 0) CboAsmCode.AddItem(code.substr(prefix.size()));
    }
    if (CboAsmCode.ListCount() > 0) CboAsmCode.SetListIndex(0);
  });
}

void FrmProduct::CmdOK_Click() {
  if (CboAsmCode.Text().empty() || CboProductCode.Text().empty()) {
    Feedback("产品/结合部代号都不能为空！");
    return CboProductCode.SetFocus();
  }
  // The test sees the code without its product: "100" and "100A" pass, "101" does not.
  if (!IsAssemblyCode(CboAsmCode.Text())) {
    Feedback("结合部代号输入有误！");
    return CboAsmCode.SetFocus();
  }
  StatusBar1.SetPanelText(1, "结构装载中，请稍后...");
  StatusBar1.SetVisible(true);
  auto& lib = Pdm();
  // The choice is copied out of the boxes before the dialog unloads, and must be in place before
  // Browse is called.
  lib.ViewProduct = CboProductCode.Text();
  lib.ViewAsm = CboAsmCode.Text();
  Lib03().DlgOK = true;
  // The browser reads through the picker's connection from now on.
  auto cn = std::move(cn_);
  Unload();
  FrmView& view = FrmView::Instance();
  view.Browse(std::move(cn));
}

}  // namespace KvCADLib03
