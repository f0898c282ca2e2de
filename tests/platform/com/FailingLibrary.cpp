// A library whose registration stops half way.
#include "platform/com/Registry.h"

namespace {
class One : public kv::com::DispatchOf<One> {
 public:
  static constexpr const char* kClassName = "One";
  static void DefineMembers(kv::com::ClassBuilder<One>&) {}
};
}  // namespace

KV_REGISTER_CLASSES(registry) {
  registry.Register<One>("KvFail.One");
  throw kv::vb::Error(5, "settings incomplete");
}
