#include "platform/com/Registry.h"

#include <algorithm>

namespace kv::com {
namespace {

Registry* gCurrent = nullptr;

Registry& ProcessRegistry() {
  static Registry registry;
  return registry;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

Registry::Registry() = default;

Registry::~Registry() {
  if (gCurrent == this) gCurrent = nullptr;
}

Registry& Registry::Current() { return gCurrent ? *gCurrent : ProcessRegistry(); }

void Registry::SetCurrent(Registry* registry) {
  gCurrent = (registry == &ProcessRegistry()) ? nullptr : registry;
}

void Registry::Register(std::string progId, Factory factory, std::vector<MemberInfo> members) {
  if (progId.empty()) vb::Raise(vb::kErrInvalidCall, "a class needs a ProgID");
  if (!factory) vb::Raise(vb::kErrInvalidCall, "class " + Quoted(progId) + " has no factory");
  if (auto it = classes_.find(progId); it != classes_.end()) {
    auto owner = [](const std::string& lib) { return lib.empty() ? std::string("the host") : lib; };
    vb::Raise(vb::kErrInvalidCall, "class " + Quoted(progId) + " is registered twice, by " +
                                       owner(it->second.info.library) + " and by " + owner(loading_));
  }
  ClassInfo info{progId, loading_, std::move(members)};
  classes_.emplace(std::move(progId), Entry{std::move(factory), std::move(info)});
}

bool Registry::IsRegistered(std::string_view progId) const { return classes_.find(progId) != classes_.end(); }

vb::ObjectPtr Registry::CreateObject(std::string_view progId) const {
  auto it = classes_.find(progId);
  if (it == classes_.end())
    vb::Raise(vb::kErrCantCreateObject, Quoted(progId) + " is not a registered class");
  Factory factory = it->second.factory;
  vb::ObjectPtr object;
  try {
    object = factory();
  } catch (const vb::Error&) {
    throw;
  } catch (const std::exception& e) {
    vb::Raise(vb::kErrCantCreateObject, Quoted(progId) + ": " + e.what());
  }
  if (!object) vb::Raise(vb::kErrCantCreateObject, Quoted(progId) + " made no object");
  return object;
}

std::vector<Registry::ClassInfo> Registry::Classes() const {
  std::vector<ClassInfo> out;
  out.reserve(classes_.size());
  for (const auto& [id, entry] : classes_) out.push_back(entry.info);
  return out;
}

std::vector<std::filesystem::path> Registry::Libraries() const { return libraries_; }

void Registry::RegisterActiveObject(std::string progId, vb::ObjectPtr object) {
  if (progId.empty()) vb::Raise(vb::kErrInvalidCall, "an active object needs a ProgID");
  if (!object) vb::Raise(vb::kErrObjectNotSet, "active object " + Quoted(progId));
  active_.insert_or_assign(std::move(progId), std::move(object));
}

void Registry::RevokeActiveObject(std::string_view progId) {
  if (auto it = active_.find(progId); it != active_.end()) active_.erase(it);
}

vb::ObjectPtr Registry::GetObject(std::string_view progId) const {
  auto it = active_.find(progId);
  if (it == active_.end())
    vb::Raise(vb::kErrCantCreateObject, "no running " + Quoted(progId) + " is registered");
  return it->second;
}

ActiveObjectRegistration::ActiveObjectRegistration(Registry& registry, std::string progId, vb::ObjectPtr object)
    : registry_(registry), progId_(progId) {
  registry_.RegisterActiveObject(std::move(progId), std::move(object));
}

ActiveObjectRegistration::~ActiveObjectRegistration() { registry_.RevokeActiveObject(progId_); }

vb::ObjectPtr CreateObject(std::string_view progId) { return Registry::Current().CreateObject(progId); }

vb::ObjectPtr GetObject(std::string_view progId) { return Registry::Current().GetObject(progId); }

}  // namespace kv::com
