#include "platform/com/Dispatch.h"

#include <algorithm>
#include <new>

namespace kv::com {
namespace {

char FoldLatin(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Qualified(const Dispatch& self, std::string_view name) {
  return self.ClassName() + "." + std::string(name);
}

[[noreturn]] void RaiseNoMember(const Dispatch& self, std::string_view name) {
  vb::Raise(vb::kErrNoSuchMember, Qualified(self, name));
}

void CheckCount(const Dispatch& self, std::string_view name, std::size_t given, int min, int max) {
  if (given < static_cast<std::size_t>(min))
    vb::Raise(449, Qualified(self, name));
  if (max >= 0 && given > static_cast<std::size_t>(max))
    vb::Raise(450, Qualified(self, name));
}

// Errors of our own pass through as they are; anything else a member lets escape becomes an
// automation error that says where it came from, so nothing unreported reaches the host.
template <class F>
Variant Guarded(const Dispatch& self, std::string_view name, F&& call) {
  try {
    return call();
  } catch (const vb::Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    vb::Raise(vb::kErrOutOfMemory);
  } catch (const std::exception& e) {
    vb::Raise(vb::kErrAutomation, Qualified(self, name) + ": " + e.what());
  }
}

Dispatch& AsDispatch(const vb::ObjectPtr& object, std::string_view name) {
  if (!object) vb::Raise(vb::kErrObjectNotSet);
  auto* d = dynamic_cast<Dispatch*>(object.get());
  if (!d) vb::Raise(vb::kErrNoSuchMember, std::string(name));
  return *d;
}

}  // namespace

bool NameEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldLatin(x) == FoldLatin(y); });
}

bool NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldLatin(x)) < static_cast<unsigned char>(FoldLatin(y));
  });
}

void MemberTable::Add(Entry entry) {
  if (Find(entry.info.name))
    vb::Raise(vb::kErrInvalidCall, "member " + className_ + "." + entry.info.name + " declared twice");
  entries_.push_back(std::move(entry));
}

const MemberTable::Entry* MemberTable::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (NameEquals(e.info.name, name)) return &e;
  return nullptr;
}

std::vector<MemberInfo> MemberTable::Describe() const {
  std::vector<MemberInfo> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.info);
  return out;
}

Variant Dispatch::Invoke(std::string_view name, Args& args) {
  const auto* e = Members().Find(name);
  if (!e) RaiseNoMember(*this, name);
  const Thunk& thunk = e->call ? e->call : e->get;
  if (!thunk) RaiseNoMember(*this, name);
  CheckCount(*this, name, args.size(), e->info.minArgs, e->info.maxArgs);
  return Guarded(*this, name, [&] { return thunk(*this, args); });
}

Variant Dispatch::GetProperty(std::string_view name, Args& indices) {
  return Invoke(name, indices);
}

void Dispatch::PutProperty(std::string_view name, Variant value, Args& indices) {
  const auto* e = Members().Find(name);
  if (!e || !e->put) RaiseNoMember(*this, name);
  Args args = indices;
  args.push_back(std::move(value));
  CheckCount(*this, name, args.size(), e->putMin, e->putMax);
  Guarded(*this, name, [&] { return e->put(*this, args); });
}

Variant Invoke(const vb::ObjectPtr& object, std::string_view name, Args& args) {
  return AsDispatch(object, name).Invoke(name, args);
}

Variant Invoke(const vb::ObjectPtr& object, std::string_view name, Args&& args) {
  return AsDispatch(object, name).Invoke(name, args);
}

Variant Invoke(const vb::ObjectPtr& object, std::string_view name) {
  Args none;
  return AsDispatch(object, name).Invoke(name, none);
}

Variant GetProperty(const vb::ObjectPtr& object, std::string_view name) {
  Args none;
  return AsDispatch(object, name).GetProperty(name, none);
}

void PutProperty(const vb::ObjectPtr& object, std::string_view name, Variant value) {
  Args none;
  AsDispatch(object, name).PutProperty(name, std::move(value), none);
}

namespace detail {
void RaiseArgumentCount(bool tooFew) { vb::Raise(tooFew ? 449 : 450); }
}  // namespace detail

}  // namespace kv::com
