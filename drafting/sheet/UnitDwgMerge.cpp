#include "drafting/sheet/UnitDwgMerge.h"

#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib02 {

namespace cad = kv::cad;

void PressSteps::Run(const std::function<void()>& step) const {
  if (!tolerant_) {
    step();
    return;
  }
  try {
    step();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
    // skipped: the press goes on with the next step
  }
}

RefsByName ModelRefsByName(const cad::Document& doc) {
  RefsByName refs;
  for (const auto& e : *doc.ModelSpace())
    if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e)) refs[ref->Name()].push_back(ref);
  return refs;
}

void PurgeAll(cad::Document& doc) {
  while (doc.PurgeAll() > 0) {
  }
}

void RemoveGoneRows(kv::forms::ListBox& list, std::vector<std::string>& names,
                    const std::function<bool(const std::string&)>& gone) {
  for (int row = static_cast<int>(names.size()) - 1; row >= 0; --row) {
    if (!gone(names[static_cast<size_t>(row)])) continue;
    list.RemoveItem(row);
    names.erase(names.begin() + row);
  }
}

std::vector<int> SelectedRows(const kv::forms::ListBox& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.Selected(i)) rows.push_back(i);
  return rows;
}

}  // namespace KvCADLib02
