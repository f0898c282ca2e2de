#pragma once
// The structure browser, a window that stays open after its command: the picked assembly's
// whole structure as a tree, the children of the clicked assembly with their attributes, and
// the structure reports of the selected node. Loading it reads and tallies the whole
// structure; it reads through the connection the picker handed on and closes it when it
// unloads.
#include <memory>
#include <string>
#include <vector>

#include "office/productdata/StructureTally.h"
#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmView : public kv::forms::FormOf<FrmView> {
 public:
  kv::forms::TreeView TView{this, "TView"};
  kv::forms::ListView LstView{this, "LstView"};
  kv::forms::ImageList ImgLst{this, "ImgLst"};
  kv::forms::StatusBar StatusBar1{this, "StatusBar1"};
  kv::forms::CommandButton CmdBack{this, "CmdBack"};
  kv::forms::CommandButton CmdRptNode{this, "CmdRptNode"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};

  FrmView();

  // Opens the browser on the library's ViewProduct and ViewAsm through `cn`; an open browser
  // is loaded again, so the tree always shows the picked assembly.
  void Browse(std::shared_ptr<kv::db::Connection> cn);

  StructureTally& Tally() { return tally_; }
  // What a click on the node does: an assembly's children fill the list, and its subtree is
  // loaded when it has none yet.
  void NodeClicked(kv::forms::Node& node);
  // The whole code of a node: the root's text, any other by Rule N.
  std::string WholeCodeOf(const kv::forms::Node& node) const;
  void SetStatus(const std::string& text);
  // Says at once what the last action could not do (a failure, an assembly in itself).
  void ReportProblems();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void LoadStructure();
  void LoadSubtree(kv::forms::Node& node);
  void FillNodeList(kv::forms::Node& node);
  kv::forms::Node& AddChild(kv::forms::Node& parent, const std::string& code);
  void TallyRow(kv::forms::Node& node, const std::string& parent, const std::string& code,
                const std::string& kind, const std::string& itemNo, double quantity,
                const std::string& remark);
  void CmdRptNode_Click();

  StructureTally tally_;
  std::vector<std::string> failures_, cycles_;
};

}  // namespace KvCADLib03
