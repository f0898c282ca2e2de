#pragma once
// The open connection SetCn hands out, as an automation object: late-bound callers close it
// by name, typed callers take the kv::db::Connection out of it (KvObj.h). Header-only so the
// command libraries need not link KvDLL to unwrap it.
#include <memory>
#include <utility>

#include "platform/com/Dispatch.h"
#include "platform/db/Connection.h"

namespace kv::services {

class ConnectionObject : public com::DispatchOf<ConnectionObject> {
 public:
  static constexpr const char* kClassName = "Connection";
  static void DefineMembers(com::ClassBuilder<ConnectionObject>& c) {
    c.Method("Close", &ConnectionObject::Close).Property("State", &ConnectionObject::State);
  }

  explicit ConnectionObject(std::shared_ptr<db::Connection> cn) : cn_(std::move(cn)) {}
  const std::shared_ptr<db::Connection>& Native() const { return cn_; }
  void Close() { cn_->Close(); }
  int32_t State() const { return cn_->State(); }

 private:
  std::shared_ptr<db::Connection> cn_;
};

}  // namespace kv::services
