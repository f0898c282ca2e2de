#pragma once
// One host session: the application with its drawing, the loaded command libraries and the
// host contract around every command.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostTranscript.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/vb/Error.h"

namespace kv::forms {
class Form;
}

namespace kv::host {

// Input that the host refuses before or while running: exit code 2, nothing written.
class BadInput : public kv::vb::Error {
 public:
  using kv::vb::Error::Error;
};

struct CommandRef {
  std::string progId;  // "KvCADLib04.Bolt"; empty for the host's own commands
  std::string method;  // "GB5782", or the host's "ERASE"
  bool IsHostCommand() const { return progId.empty(); }
  // What the transcript and the command hooks call it: "KvCADLib04.Bolt.GB5782", "ERASE".
  std::string Text() const { return progId.empty() ? method : progId + "." + method; }
};

// The variables the host keeps for the command hooks between StartLayer and EndLayer, for as
// long as it runs: the hooks take them by reference (the command's name by value).
struct HookVariables {
  kv::vb::Variant curLayer;
  kv::vb::Variant blkRef;
  kv::vb::Variant layerChanged{false};
  kv::vb::Variant bomNum{kv::vb::Array{}};
  kv::vb::Variant idNum{int32_t{0}};
};

enum class Outcome { Done, Failed, ScriptFailed };

class Session {
 public:
  // Checks the install root (raises BadInput), points the settings and libraries at it and
  // creates the application, registered as "AutoCAD.Application".
  Session(const std::filesystem::path& root, HostTranscript& transcript);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  kv::com::Registry& Classes() { return registry_; }

  // The libraries the settings list, then the extra ones. A library that fails is BadInput.
  void LoadLibraries(const std::vector<std::string>& extra);
  // Opens the drawing (a file that does not read is BadInput) or a new one from the template.
  void OpenDrawing(const std::string& path);
  std::shared_ptr<kv::cad::Document> Drawing() const { return doc_; }

  // "ERASE" (the host's own), "Bolt.GB5782" or "KvCADLib04.Bolt.GB5782"; unknown, ambiguous
  // or no command (a member of the shared services, a hook, a method that takes arguments)
  // raises BadInput.
  CommandRef Resolve(const std::string& name) const;
  // The host's own commands, then the command libraries' ("ProgID.Method" each).
  std::vector<std::string> CommandNames() const;

  // Runs one command inside the host contract: one undo step, with System.StartLayer before
  // and System.EndLayer after it (the hook variables by reference, IDNum set from the model's
  // notifications in between); then what the hooks or the command sent with SendCommand, each
  // as a command of its own. A run-time error that leaves the command or a hook is reported to
  // the transcript with its number; a script that cannot answer is ScriptFailed.
  Outcome Run(const CommandRef& command);
  const HookVariables& Hooks() const { return hooks_; }
  // Runs handlers of the windows commands left open, with no command around them (no hooks,
  // no undo step); their errors are reported as a failed command's.
  Outcome Handle(const std::function<void()>& work);
  // Unloads every open modeless window, the last opened first, as code does at exit; one
  // that raises is reported as a failed command and the others still close.
  Outcome CloseWindows();
  void NoteScriptFailure(const std::string& message) { scriptFailure_ = message; }
  const std::optional<std::string>& ScriptFailure() const { return scriptFailure_; }

  // Calls the save hook of the command hooks (when installed), then writes atomically.
  void Save(const std::string& path);
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }

 private:
  void CallSystem(const char* member);
  void CallHook(const char* member, const std::string& commandName);
  // One command step with the hooks around `work`.
  Outcome RunStep(const std::string& name, const std::function<void()>& work);
  template <class F>
  Outcome Guarded(F&& work);
  std::filesystem::path root_;
  HostTranscript& transcript_;
  kv::com::Registry& registry_;
  std::shared_ptr<kv::cad::Application> app_;
  std::shared_ptr<kv::cad::Document> doc_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> active_;
  kv::vb::ObjectPtr system_;
  HookVariables hooks_;
  std::optional<std::string> scriptFailure_;
  bool modified_ = false;
};

// How a window is named to the user: FrmX "caption".
std::string WindowTitle(const kv::forms::Form& form);

}  // namespace kv::host
