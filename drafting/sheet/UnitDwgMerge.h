#pragma once
// What the layer merge and the text-style merge share: the press's error rule, the references
// of model space by block name, the purge, and the rows a press leaves in its list.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/forms/Controls.h"

namespace KvCADLib02 {

// Until the first deletion of a press a failing step ends the press; from then on each
// failing step is skipped and the press goes on.
class PressSteps {
 public:
  void Run(const std::function<void()>& step) const;
  void Deleting() { tolerant_ = true; }
  // Steps that never end a press.
  static PressSteps Skipping() {
    PressSteps s;
    s.Deleting();
    return s;
  }

 private:
  bool tolerant_ = false;
};

// The block references of model space by their exact block name, in model-space order, so
// that carrying a merge into a block does not walk model space again.
using RefsByName =
    std::unordered_map<std::string, std::vector<std::shared_ptr<kv::cad::BlockReference>>>;
RefsByName ModelRefsByName(const kv::cad::Document& doc);

// Block names already carried through for the current old layer or style: a block is
// entered once, however many references meet it (entering it again changes nothing).
using VisitedBlocks = std::unordered_set<std::string>;

// Purges every unreferenced named object, pass after pass, until a pass removes nothing.
void PurgeAll(kv::cad::Document& doc);

// Removes from the list every row whose object `gone` says is no longer in the drawing (merged,
// or purged without being chosen), keeping `names` (the real name per row) in step. A row
// whose object could not go stays, so the list shows what is left.
void RemoveGoneRows(kv::forms::ListBox& list, std::vector<std::string>& names,
                    const std::function<bool(const std::string&)>& gone);

// The selected rows of an extended-selection list, top to bottom.
std::vector<int> SelectedRows(const kv::forms::ListBox& list);

}  // namespace KvCADLib02
