// Command hooks for the host's tests: a stand-in for the class the host calls around every
// command and before every save; each call leaves a line in the transcript.
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"

namespace {

void Note(const std::string& what) {
  auto app = std::dynamic_pointer_cast<kv::cad::Application>(kv::com::GetObject("AutoCAD.Application"));
  app->ActiveDocument()->Utility().Prompt(what);
}

class System : public kv::com::DispatchOf<System> {
 public:
  static constexpr const char* kClassName = "System";
  static void DefineMembers(kv::com::ClassBuilder<System>& c) {
    c.Method("StartLayer", &System::StartLayer);
    c.Method("EndLayer", &System::EndLayer);
    c.Method("TreatSave", &System::TreatSave);
  }
  // The host passes the command's name and its five hook variables by reference. Around the
  // host's own commands the stand-in counts them in BlkRef and shows what the end hook got;
  // its end hook fails after U.
  using Var = kv::vb::Variant;
  void StartLayer(std::string name, Var&, Var& blkRef, Var&, Var&, Var&) {
    Note("hook StartLayer");
    if (name.find('.') == std::string::npos)
      blkRef = Var(static_cast<int32_t>(blkRef.IsEmpty() ? 1 : blkRef.AsLong() + 1));
  }
  void EndLayer(std::string name, Var&, Var& blkRef, Var&, Var&, Var& idNum) {
    Note("hook EndLayer");
    if (name.find('.') != std::string::npos) return;
    Note("hook EndLayer " + name + " commands=" + std::to_string(blkRef.AsLong()) +
         (idNum.AsLong() != 0 ? " with an id" : " without an id"));
    if (name == "U") throw kv::vb::Error(kv::vb::kErrUser + 2, "钩子出错");
  }
  void TreatSave() { Note("hook TreatSave"); }
};

}  // namespace

KV_REGISTER_CLASSES(registry) { registry.Register<System>("KvCADLib03.System"); }
