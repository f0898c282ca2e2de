#pragma once
// Small helpers the bill-of-materials commands share: name tests, the balloon kinds, the
// model-space references, named selection sets and the commands' error trap.
#include <memory>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/forms/Script.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

using BlockRefPtr = std::shared_ptr<kv::cad::BlockReference>;

inline bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
  return kv::cad::NamesEqual(kv::vb::Left(name, kv::vb::Len(prefix)), prefix);
}
inline bool StartsWithExact(const std::string& name, const std::string& prefix) {
  return name.compare(0, prefix.size(), prefix) == 0;
}

// Object name "AcDbBlockReference" (any case), which in the drawing model is one entity kind.
inline bool IsBlockReference(const kv::cad::Entity& e) {
  return e.Kind() == kv::cad::EntityKind::BlockReference;
}

// "Item", "WG" or "BJ" by the balloon prefixes (own part first), else "".
inline std::string BalloonKindOf(const std::string& name) {
  if (StartsWithNoCase(name, "ZnBomItem")) return "Item";
  if (StartsWithNoCase(name, "ZnBomWG")) return "WG";
  if (StartsWithNoCase(name, "ZnBomBJ")) return "BJ";
  return "";
}

// The live block references of model space, in model-space order.
inline std::vector<BlockRefPtr> ModelReferences(const kv::cad::Document& doc) {
  std::vector<BlockRefPtr> refs;
  for (const auto& e : doc.ModelSpace()->Entities()) {
    if (e->IsErased() || !IsBlockReference(*e)) continue;
    refs.push_back(std::static_pointer_cast<kv::cad::BlockReference>(e));
  }
  return refs;
}

// The text of a reference's attribute at a position; a shorter list raises 9 naming the block.
std::string AttributeText(const kv::cad::BlockReference& ref, size_t index);

// A selection set of the command's own: a set of the same name left behind by an earlier
// failure is replaced, and the set is deleted whichever way the command ends.
class ScopedSelectionSet {
 public:
  ScopedSelectionSet(kv::cad::Document& doc, const std::string& name);
  ~ScopedSelectionSet();
  ScopedSelectionSet(const ScopedSelectionSet&) = delete;
  ScopedSelectionSet& operator=(const ScopedSelectionSet&) = delete;
  kv::cad::SelectionSet* operator->() const { return set_.get(); }
  kv::cad::SelectionSet& operator*() const { return *set_; }

 private:
  std::shared_ptr<kv::cad::SelectionSet> set_;
};

// Ends a command whose message has been shown already (a refused assembly code).
struct CommandStopped {};

// One "出错信息" box with the failure's reason.
void ReportFailure(const kv::vb::Error& e);

// The commands' error trap: a pick or prompt ended with Esc, Enter or nothing picked ends the
// command quietly; any other run-time failure shows its reason once under "出错信息". A script
// that cannot go on is the host's to report, so it passes.
template <class F>
void Trapped(F&& body) {
  try {
    body();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const CommandStopped&) {
  } catch (const kv::cad::InputEnded&) {
  } catch (const kv::vb::Error& e) {
    ReportFailure(e);
  }
}

}  // namespace KvCADLib02
