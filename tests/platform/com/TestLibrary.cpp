// A command library in miniature: two classes, by-reference arguments, and calls back
// through the registry that loaded it.
#include <optional>
#include <string>

#include "platform/com/Registry.h"

namespace {

using kv::com::Args;
using kv::com::ClassBuilder;
using kv::com::Variant;

class Helper : public kv::com::DispatchOf<Helper> {
 public:
  static constexpr const char* kClassName = "Helper";
  static void DefineMembers(ClassBuilder<Helper>& c) { c.Property("Name", &Helper::Name); }
  std::string Name() const { return "helper"; }
};

class Calc : public kv::com::DispatchOf<Calc> {
 public:
  static constexpr const char* kClassName = "Calc";
  static void DefineMembers(ClassBuilder<Calc>& c) {
    c.Method("Swap", &Calc::Swap)
        .Method("Twice", &Calc::Twice)
        .Method("Add", &Calc::Add)
        .Method("HostName", &Calc::HostName)
        .Method("MakeHelper", &Calc::MakeHelper)
        .Property("Caption", &Calc::Caption, &Calc::SetCaption);
  }

  void Swap(Variant& a, Variant& b) { std::swap(a, b); }
  void Twice(double& x) { x *= 2; }
  double Add(double a, double b) { return a + b; }
  std::string HostName() {
    return kv::com::GetProperty(kv::com::GetObject("AutoCAD.Application"), "Name").AsString();
  }
  Variant MakeHelper() { return kv::com::CreateObject("KvTest.Helper"); }
  std::string Caption() const { return caption_; }
  void SetCaption(std::string text) { caption_ = std::move(text); }

 private:
  std::string caption_ = "计算";
};

}  // namespace

KV_REGISTER_CLASSES(registry) {
  registry.Register<Calc>("KvTest.Calc");
  registry.Register<Helper>("KvTest.Helper");
}
