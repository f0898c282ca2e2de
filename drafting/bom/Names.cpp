#include "drafting/bom/Names.h"

#include "platform/forms/Dialogs.h"

namespace KvCADLib02 {

std::string AttributeText(const kv::cad::BlockReference& ref, size_t index) {
  const auto attributes = ref.GetAttributes();
  if (index >= attributes.size())
    throw kv::vb::Error(kv::vb::kErrSubscript, "块<" + ref.Name() + ">只有" +
                                                   std::to_string(attributes.size()) +
                                                   "个属性，缺少第" + std::to_string(index + 1) +
                                                   "个属性");
  return attributes[index]->TextString();
}

ScopedSelectionSet::ScopedSelectionSet(kv::cad::Document& doc, const std::string& name) {
  auto& sets = doc.SelectionSets();
  if (auto stale = sets.Find(name)) stale->Delete();
  set_ = sets.Add(name);
}

ScopedSelectionSet::~ScopedSelectionSet() {
  try {
    if (!set_->IsDeleted()) set_->Delete();
  } catch (const kv::vb::Error&) {
    // the document is gone with its sets
  }
}

void ReportFailure(const kv::vb::Error& e) {
  kv::forms::MsgBox(e.Description(), kv::forms::vbCritical, "出错信息");
}

}  // namespace KvCADLib02
