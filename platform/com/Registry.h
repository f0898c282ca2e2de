#pragma once
// Class identifiers: ProgIDs ("KvDLL.KvCAD", "KvCADLib04.Bolt") to factories, filled by the
// command libraries when they are loaded, and the running-object table through which a
// library finds the host's application. Used from the host's one thread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/vb/Variant.h"

namespace kv::com {

class Registry {
 public:
  using Factory = std::function<vb::ObjectPtr()>;

  struct ClassInfo {
    std::string progId;
    std::string library;  // the file that registered it; empty when the host did
    std::vector<MemberInfo> members;
  };

  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // A ProgID registered twice raises 5 naming both owners: two libraries claiming one class
  // is an installation fault, not something to resolve by load order.
  void Register(std::string progId, Factory factory, std::vector<MemberInfo> members = {});
  template <class T>
  void Register(std::string progId) {
    Register(std::move(progId), [] { return vb::ObjectPtr(std::make_shared<T>()); }, T::Table().Describe());
  }
  bool IsRegistered(std::string_view progId) const;
  // Unknown ProgID raises 429 naming it.
  vb::ObjectPtr CreateObject(std::string_view progId) const;
  std::vector<ClassInfo> Classes() const;  // ordered by ProgID

  // dlopen (RTLD_NOW | RTLD_LOCAL) and call the library's KvRegisterClasses. A file loaded
  // before registers nothing again. A missing file raises 53, a file that does not load 48,
  // one without the entry point 453, each with the path and the loader's text; a library
  // whose registration fails leaves no class of it behind. Libraries stay loaded for the
  // life of the process, since objects they made may outlive any registry.
  void LoadLibrary(const std::filesystem::path& file);
  // Each name as ResolveLibrary gives it; stops at the first that fails.
  void LoadLibraries(const std::vector<std::string>& names, const std::filesystem::path& folder = {});
  std::vector<std::filesystem::path> Libraries() const;

  // The running-object table holds what the host registered and never creates anything.
  void RegisterActiveObject(std::string progId, vb::ObjectPtr object);
  void RevokeActiveObject(std::string_view progId);
  // None registered raises 429, as VB's GetObject without a file name does.
  vb::ObjectPtr GetObject(std::string_view progId) const;

  // The registry this module works with: the one that loaded it (set by KvRegisterClasses),
  // else the process's own.
  static Registry& Current();
  static void SetCurrent(Registry* registry);  // nullptr goes back to the process's own

 private:
  struct Entry {
    Factory factory;
    ClassInfo info;
  };
  std::map<std::string, Entry, NameLess> classes_;
  std::map<std::string, vb::ObjectPtr, NameLess> active_;
  std::vector<void*> handles_;
  std::vector<std::filesystem::path> libraries_;
  std::string loading_;  // the library whose registration is running
};

// Keeps an object in the running-object table for the life of this value.
class ActiveObjectRegistration {
 public:
  ActiveObjectRegistration(Registry& registry, std::string progId, vb::ObjectPtr object);
  ~ActiveObjectRegistration();
  ActiveObjectRegistration(const ActiveObjectRegistration&) = delete;
  ActiveObjectRegistration& operator=(const ActiveObjectRegistration&) = delete;

 private:
  Registry& registry_;
  std::string progId_;
};

// The library list of the settings: names separated by ';', ',' or line breaks.
std::vector<std::string> SplitLibraryList(std::string_view text);
// A name with a '/' is a path (relative ones below folder); "KvDLL" is "libKvDLL.so" and
// "x.so" is "x.so" in folder; without a folder a bare file name is left to the loader's search.
std::filesystem::path ResolveLibrary(std::string_view name, const std::filesystem::path& folder);

// VB's CreateObject and GetObject on Registry::Current().
vb::ObjectPtr CreateObject(std::string_view progId);
vb::ObjectPtr GetObject(std::string_view progId);

}  // namespace kv::com

// The entry point every command library exports:
//   KV_REGISTER_CLASSES(registry) { registry.Register<Bolt>("KvCADLib04.Bolt"); }
#define KV_REGISTER_CLASSES(registry)                                                     \
  static void KvRegisterClassesBody(::kv::com::Registry& registry);                       \
  extern "C" __attribute__((visibility("default"))) void KvRegisterClasses(               \
      ::kv::com::Registry* kvRegistry) {                                                  \
    ::kv::com::Registry::SetCurrent(kvRegistry);                                          \
    KvRegisterClassesBody(*kvRegistry);                                                   \
  }                                                                                       \
  static void KvRegisterClassesBody(::kv::com::Registry& registry)
