#pragma once
// Works dialogs at a text terminal: draws the form as text (caption, then every control in
// tab order with its kind and value, the focused one marked "> ", password boxes masked) and
// reads the same actions a script holds, one line at a time. A refused action is explained
// and the form stays as it was.
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/forms/Driver.h"

namespace kv::forms {

// The form as the terminal shows it.
std::string RenderForm(const Form& form);

class TerminalDriver : public Driver {
 public:
  TerminalDriver(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  void RunModal(Form& form) override;
  int MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;

  // A modeless form: works it until it closes or the person types "done".
  void Work(Form& form);

 private:
  void Loop(Form& form, bool modal);
  // False at the end of the input.
  bool ReadLine(const std::string& prompt, std::string& line);
  [[noreturn]] void InputEnded(const std::string& waiting);

  std::istream& in_;
  std::ostream& out_;
};

}  // namespace kv::forms
