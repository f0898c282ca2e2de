// Command hooks for the host's tests: a stand-in for the class the host calls around every
// command and before every save; each call leaves a line in the transcript.
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"

namespace {

void Note(const char* what) {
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
  void StartLayer() { Note("hook StartLayer"); }
  void EndLayer() { Note("hook EndLayer"); }
  void TreatSave() { Note("hook TreatSave"); }
};

}  // namespace

KV_REGISTER_CLASSES(registry) { registry.Register<System>("KvCADLib03.System"); }
