/*
 * Loads the picked assembly's whole structure into a tree, tallies each row on the way for the
 * reports, and lists the children of the clicked assembly. LoadStructure builds the root and its
 * direct children, then passes each child assembly through NodeClicked to LoadSubtree, which calls
 * itself for deeper levels. Node texts below the root go through WithoutProduct, so WholeCodeOf
 * has to rebuild the whole code before a query. Errors and self-containing assemblies collect in
 * `failures_` and `cycles_` during the walk, and ReportProblems shows them together afterwards.
 */
#include "office/productdata/FrmView.h"

#include <algorithm>
#include <utility>

#include "office/productdata/Codes.h"
#include "office/productdata/FrmProduct.h"
#include "office/productdata/FrmRptPSE.h"
#include "office/productdata/ProductData.h"
#include "office/productdata/StructureReport.h"
#include "platform/db/Recordset.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
using forms::Node;
using namespace productdata;

namespace {

constexpr const char* kStd = "标准件";
constexpr const char* kBought = "外购件";

// The children of an assembly in the order the check-in stored them.
constexpr const char* kChildren =
    R"(SELECT "结点代号", "结点类型", "结点序号", "结点数量", "备注" FROM "产品结构" WHERE "结合部代号" = ? ORDER BY "结点编号")";

struct ChildRow {
  std::string code, kind, itemNo, remark, quantityText;
  double quantity = 0;
};

// Copies all rows out before returning, so the recordset is gone when the callers run their own
// queries or go a level deeper.
std::vector<ChildRow> ReadChildren(kv::db::Connection& cn, const std::string& assembly) {
  kv::db::Recordset rs;
  rs.Open(kChildren, cn, assembly);
  std::vector<ChildRow> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    ChildRow r;
    r.code = rs.Fields("结点代号").Text();
    r.kind = rs.Fields("结点类型").Text();
    r.itemNo = rs.Fields("结点序号").Text();
    r.quantityText = rs.Fields("结点数量").Text();
    r.quantity = rs.Fields("结点数量").Double();
    r.remark = rs.Fields("备注").Text();
    rows.push_back(std::move(r));
  }
  return rows;
}

// Throws instead of handing back a null pointer, so a missing connection reaches the loaders'
// catch blocks like any other database error.
kv::db::Connection& Connection() {
  auto& lib = Pdm();
  if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "数据库没有连接");
  return *lib.Cn;
}

// Keeps the order of first appearance. One cause that hits many nodes is thus reported once.
void Unique(std::vector<std::string>& list, const std::string& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

}  // namespace

FrmView::FrmView() : FormOf("FrmView") {
  TView.NodeClick = [this](Node& node) {
    NodeClicked(node);
    ReportProblems();
  };
  TView.Collapse = [](Node& node) {
    // Only a node that holds children can fold up.
    if (!node.Children().empty()) node.SetImage("AsmClose");
  };
  CmdBack.Click = [this] {
    Unload();
    // The picker opens only if the unload really took place.
    if (!IsLoaded()) FrmProduct::Instance().Show(forms::Modeless);
  };
  CmdRptNode.Click = [this] { CmdRptNode_Click(); };
  CmdExit.Click = [this] { Unload(); };
}

void FrmView::Design() {
  SetCaption("显示/输出产品结构");
  SetStartUpPosition(forms::vbStartUpScreen);
  // These keys must match the image names used by AddChild, the loaders and the Collapse handler.
  ImgLst.AddImage("AsmOpen", "AsmOpen");
  ImgLst.AddImage("AsmClose", "AsmClose");
  ImgLst.AddImage("Item", "Item");
  // The sum of the seven column widths below: 2611 + 2470 + 3 × 1764 + 1765 + 3528 = 15666.
  LstView.SetWidth(15666);
  LstView.AddColumn("Code", "代号", 2611);
  LstView.AddColumn("Name", "名称", 2470);
  LstView.AddColumn("Kind", "类型", 1764);
  LstView.AddColumn("Mat", "材料", 1764);
  LstView.AddColumn("Wt", "重量", 1764);
  LstView.AddColumn("Num", "数量", 1765);
  LstView.AddColumn("Memo", "备注", 3528);
  StatusBar1.AddPanel();
  StatusBar1.SetVisible(false);
  CmdBack.SetCaption("返回前一界面");
  CmdRptNode.SetCaption("输出选中节点");
  CmdExit.SetCaption("退出");
  CmdExit.SetCancel(true);
  SetTabOrder({&TView, &LstView, &CmdRptNode, &CmdBack, &CmdExit});
}

void FrmView::Browse(std::shared_ptr<kv::db::Connection> cn) {
  auto& lib = Pdm();
  // Taken before Show, because a window not yet loaded gets its structure from Form_Load. Loading
  // here as well would do the work twice.
  const bool open = IsLoaded();
  // The old connection is closed only when a different one arrives; closing first without this
  // test would shut the very connection being handed over.
  if (lib.Cn != cn) {
    lib.CloseCn();
    lib.Cn = std::move(cn);
  }
  if (open) {
    LoadStructure();
    ReportProblems();
  }
  Show(forms::Modeless);
}

void FrmView::Form_Load() {
  LoadStructure();
  ReportProblems();
}

void FrmView::Form_Unload(int& cancel) {
  (void)cancel;
  Pdm().CloseCn();
  tally_.Clear();
  failures_.clear();
  cycles_.clear();
}

std::string FrmView::WholeCodeOf(const Node& node) const {
  if (!node.Parent()) return node.Text();
  return WholeByN(node.Text(), Pdm().ViewProduct);
}

void FrmView::SetStatus(const std::string& text) {
  StatusBar1.SetPanelText(1, text);
  StatusBar1.SetVisible(!text.empty());
}

void FrmView::LoadStructure() {
  auto& lib = Pdm();
  TView.ClearNodes();
  LstView.ClearItems();
  // The tally, node counter and problem lists restart together with the tree, so a reload does not
  // count on top of the former structure.
  tally_.Clear(lib.ViewProduct);
  lib.NodeCounter = 0;
  failures_.clear();
  cycles_.clear();
  try {
    TView.SetImageList(&ImgLst);
    kv::db::Connection& cn = Connection();
    // ViewProduct "P1" and ViewAsm "02" give the root code "P1-02".
    const std::string root = lib.ViewProduct + "-" + lib.ViewAsm;
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "名称" FROM "零件属性" WHERE "代号" = ?)", cn, root);
    const std::string name = rs.Eof() ? std::string() : rs.Fields("名称").Text();
    Node& top = TView.AddNode("", forms::tvwLast, NodeKey(0), root, "AsmClose");
    // The root counts as one own part, with itself as its parent.
    tally_.TallyOwnPart(root, name, root, 1, "", "");
    for (const ChildRow& row : ReadChildren(cn, root)) {
      TallyRow(top, root, row.code, row.kind, row.itemNo, row.quantity, row.remark);
      Node& child = AddChild(top, row.code);
      if (IsAssemblyCode(child.Text())) NodeClicked(child);
    }
    top.SetExpanded(true);
    top.SetImage("AsmOpen");
    // Each NodeClicked in the loop filled the list with that child's rows, so the root's rows are
    // put back last.
    FillNodeList(top);
    TView.SetSelectedItem(&top);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    Unique(failures_, "产品结构没有装载完整：" + e.Description());
  }
}

Node& FrmView::AddChild(Node& parent, const std::string& code) {
  auto& lib = Pdm();
  const std::string text = WithoutProduct(code, lib.ViewProduct);
  // Raised before use: key number 0 belongs to the root, and children start at 1.
  ++lib.NodeCounter;
  return TView.AddNode(parent.Key(), forms::tvwChild, NodeKey(lib.NodeCounter), text,
                       IsAssemblyCode(text) ? "AsmClose" : "Item");
}

// `node` is the assembly that holds the row. `parent` matters only for own parts, as the other two
// kinds are tallied under the text of `node`. An own part without an attribute row is still
// tallied, with empty name and material.
void FrmView::TallyRow(Node& node, const std::string& parent, const std::string& code,
                       const std::string& kind, const std::string& itemNo, double quantity,
                       const std::string& remark) {
  if (kind == kStd) return tally_.TallyStdPart(code, node.Text(), itemNo, quantity, remark);
  if (kind == kBought) return tally_.TallyBoughtPart(code, node.Text(), quantity, remark);
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "名称", "材料" FROM "零件属性" WHERE "代号" = ?)", Connection(), code);
  const bool known = !rs.Eof();
  tally_.TallyOwnPart(code, known ? rs.Fields("名称").Text() : std::string(), parent, quantity,
                      known ? rs.Fields("材料").Text() : std::string(), remark);
}

// A part that is no assembly leaves the list unchanged. Having no children is the only sign of
// "not loaded yet", so an assembly without rows is queried again on every click.
void FrmView::NodeClicked(Node& node) {
  if (!IsAssemblyCode(node.Text())) return;
  FillNodeList(node);
  if (node.Children().empty()) LoadSubtree(node);
}

// Recursion stops at a code already found among the ancestors: for A holding B holding A, the
// second A is recorded in `cycles_` and stays without children. Each level catches its own
// database errors, so one broken branch does not keep its siblings from loading.
void FrmView::LoadSubtree(Node& node) {
  try {
    const std::string whole = WholeCodeOf(node);
    // The check for children also protects the tally, since reading the same rows again would
    // count them twice.
    if (!IsAssemblyCode(whole) || !node.Children().empty()) return;
    // An assembly that holds itself is shown once more without its children.
    for (const Node* up = node.Parent(); up; up = up->Parent())
      if (WholeCodeOf(*up) == whole) return Unique(cycles_, whole);
    // Own parts count for the nearest enclosing assembly that passes none through.
    const Node* counted = &node;
    // With "03/1" under "03", own parts of "03/1" count for "03" if that is an assembly code. The
    // climb ends at the root at the latest.
    while (counted->Parent() && (counted->Text().find('/') != std::string::npos || !IsAssemblyCode(counted->Text())))
      counted = counted->Parent();
    // Descending waits until all rows of this level are tallied and added. The pointers must stay
    // valid while further nodes join the tree.
    std::vector<Node*> assemblies;
    for (const ChildRow& row : ReadChildren(Connection(), whole)) {
      TallyRow(node, counted->Text(), row.code, row.kind, row.itemNo, row.quantity, row.remark);
      Node& child = AddChild(node, row.code);
      if (IsAssemblyCode(child.Text())) assemblies.push_back(&child);
    }
    node.SetExpanded(true);
    node.SetImage("AsmOpen");
    for (Node* child : assemblies) LoadSubtree(*child);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    Unique(failures_, "产品结构没有装载完整：" + e.Description());
  }
}

void FrmView::FillNodeList(Node& node) {
  LstView.ClearItems();
  try {
    auto& lib = Pdm();
    kv::db::Connection& cn = Connection();
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "结点代号", "结点数量", "结点类型", "备注" FROM "产品结构" WHERE "结合部代号" = ? ORDER BY "结点编号")",
            cn, WholeCodeOf(node));
    for (; !rs.Eof(); rs.MoveNext()) {
      const std::string code = rs.Fields("结点代号").Text();
      const std::string kind = rs.Fields("结点类型").Text();
      // The code fills the first column; sub-items 1 to 6 follow the column order set in Design.
      forms::ListItem& item = LstView.AddItem(WithoutProduct(code, lib.ViewProduct));
      // Standard and bought parts get no attribute lookup, so their name, material and weight stay
      // blank.
      if (kind == kStd || kind == kBought) {
        item.SetSubItem(2, kind);
      } else {
        kv::db::Recordset attr;
        attr.Open(R"(SELECT "名称", "类型", "材料", "重量" FROM "零件属性" WHERE "代号" = ?)", cn,
                  WholeByD(code, lib.ViewProduct));
        // Without an attribute row, columns 1 to 4 stay blank but quantity and remark are still
        // filled in below.
        if (!attr.Eof()) {
          item.SetSubItem(1, attr.Fields("名称").Text());
          item.SetSubItem(2, attr.Fields("类型").Text());
          item.SetSubItem(3, attr.Fields("材料").Text());
          item.SetSubItem(4, attr.Fields("重量").Text());
        }
      }
      item.SetSubItem(5, rs.Fields("结点数量").Text());
      item.SetSubItem(6, rs.Fields("备注").Text());
    }
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    Unique(failures_, "结点清单没有列完整：" + e.Description());
  }
}

void FrmView::ReportProblems() {
  if (failures_.empty() && cycles_.empty()) return;
  std::string text;
  for (const auto& code : cycles_)
    text += (text.empty() ? "" : "\n") + ("结合部" + code + "包含它自己，重复出现的结合部没有再展开！");
  for (const auto& f : failures_) text += (text.empty() ? "" : "\n") + f;
  // Emptied before the message is shown, so the next call does not repeat these problems.
  failures_.clear();
  cycles_.clear();
  ShowFailure(text);
}

void FrmView::CmdRptNode_Click() {
  auto& lib = Lib03();
  // Reset first, so closing the dialog without a choice cannot pass for an earlier OK.
  lib.DlgOK = false;
  FrmRptPSE::Instance().Show(forms::Modal);
  if (lib.DlgOK) BuildStructureReport(*this);
}

}  // namespace KvCADLib03
