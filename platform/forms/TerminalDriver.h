#pragma once
// Works dialogs at a text terminal: draws the form as text (caption, then every control in
// tab order with its kind and value, the focused one marked "> ", password boxes masked) and
// reads the same actions a script holds, one line at a time. A refused action is explained
// and the form stays as it was. `set BOX` without a value on a password box asks for the
// text on a line of its own with the terminal's echo off, so the secret never shows.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/forms/Driver.h"

namespace kv::forms {

// The form as the terminal shows it.
std::string RenderForm(const Form& form);

class TerminalDriver : public Driver {
 public:
  // One line after showing the prompt, without its line end; nothing at the end of the
  // input. A hidden line (a password where no terminal can hide the keys) is neither echoed
  // nor kept.
  using LineReader = std::function<std::optional<std::string>(const std::string& prompt, bool hidden)>;

  // The terminal behind std::cin is standard input's.
  TerminalDriver(std::istream& in, std::ostream& out);
  // inputFd: the terminal `in` reads from, whose echo a password entry turns off; -1 or a
  // descriptor that is no terminal reads the secret as a plain line.
  TerminalDriver(std::istream& in, std::ostream& out, int inputFd);
  // Lines from a reader that owns the input (so nothing else buffers it); inputFd as above,
  // its keys read one at a time for a password.
  TerminalDriver(LineReader reader, std::ostream& out, int inputFd)
      : reader_(std::move(reader)), out_(out), inputFd_(inputFd) {}

  void RunModal(Form& form) override;
  int MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;

  // A modeless form: works it until it closes or the person types "done".
  void Work(Form& form);
  // The windows of a program that is nothing but its windows: each line goes to the window
  // at the front, a window a handler brings forward takes the next line, and "window NAME"
  // brings an open one forward. Returns when no window is open.
  void WorkWindows();

 private:
  // `fixed`: the one form to work; null works whichever is at the front.
  void Loop(Form* fixed, bool modal);
  // False at the end of the input.
  bool ReadLine(const std::string& prompt, std::string& line, bool hidden = false);
  [[noreturn]] void InputEnded(const std::string& waiting);
  // The text for a password box, typed unseen (the mask echoed per character at a terminal);
  // nothing when the person gave up with Ctrl-C.
  std::optional<std::string> ReadSecret(const std::string& prompt, const std::string& mask);

  LineReader reader_;
  std::ostream& out_;
  int inputFd_ = -1;
};

}  // namespace kv::forms
