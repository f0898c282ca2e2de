#pragma once
// Works dialogs from a script shared with the host's prompt answers: while a modal form shows
// it takes dialog actions only, and a box takes its answer line; anything else, or the end of
// the script, stops the run with a ScriptError naming the line, the form and what it expected.
#include <optional>
#include <string>

#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"

namespace kv::forms {

struct ScriptLine;

class ScriptDriver : public Driver {
 public:
  explicit ScriptDriver(Script& script) : script_(script) {}

  void RunModal(Form& form) override;
  int MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;

  // Between commands: applies the next lines to the open modeless forms while they are
  // dialog actions; returns how many lines it took. `dialog NAME` picks the window the lines
  // after it work (a window that is not open, or closes meanwhile, stops the script there);
  // without one they go to the window at the front.
  int WorkModeless();

 private:
  void Apply(Form& form, const ScriptLine& line);
  Script& script_;
};

}  // namespace kv::forms
