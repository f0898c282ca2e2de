#include "platform/forms/TerminalDriver.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/forms/Actions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextUtil.h"
#include "platform/vb/Error.h"

namespace kv::forms {
namespace {
std::string Pad(const std::string& s, size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

// "answer yes", "yes", "y": the answer the box offers, or 0.
int ReadAnswer(const std::string& typed, int style) {
  std::string word = detail::Trim(typed);
  if (detail::StartsWithNoCase(word, "answer ")) word = detail::Trim(word.substr(7));
  const auto allowed = MsgBoxAnswers(style);
  if (const int a = ParseAnswer(word); std::find(allowed.begin(), allowed.end(), a) != allowed.end())
    return a;
  if (word.size() == 1) {
    int match = 0;
    for (int a : allowed)
      if (detail::StartsWithNoCase(AnswerName(a), word)) match = match ? -1 : a;
    if (match > 0) return match;
  }
  return 0;
}

// The password box `set NAME` (no value) names, when the action could type into it.
TextBox* PasswordBoxFor(const Form& form, const Action& action) {
  if (action.verb != "set" || action.target.empty() || !action.argument.empty()) return nullptr;
  Control* c = form.FindControl(action.target);
  if (!c || c->Kind() != ControlKind::TextBox) return nullptr;
  auto* box = static_cast<TextBox*>(c);
  if (!box->IsPassword() || box->Locked() || !box->IsEnabledChain() || !box->IsVisibleChain())
    return nullptr;  // the action itself refuses or clears, as for any box
  return box;
}

// Puts the terminal back however the secret's reading ends.
class TerminalModeGuard {
 public:
  TerminalModeGuard(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  ~TerminalModeGuard() { ::tcsetattr(fd_, TCSANOW, &saved_); }
  TerminalModeGuard(const TerminalModeGuard&) = delete;
  TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;

 private:
  int fd_;
  termios saved_;
};

constexpr int kCtrlC = 3, kCtrlD = 4, kBackspace = 8, kCtrlU = 21, kDelete = 127;

// Strips a leading verb the person may have typed ("file PATH" or just "PATH").
std::string WithoutVerb(const std::string& typed, const char* verb) {
  const std::string t = detail::Trim(typed);
  const std::string v = std::string(verb) + " ";
  return detail::StartsWithNoCase(t, v) ? detail::Trim(t.substr(v.size())) : t;
}
}  // namespace

std::string RenderForm(const Form& form) {
  std::string out = "=== " + form.Name() + ": " + form.Caption() +
                    (form.HasCloseBox() ? "" : "  (no close box)") +
                    (form.IsCentred() ? "  (centred)" : "") + " ===\n";
  for (const Control* c : form.TabOrder()) {
    std::string line = (c == form.ActiveControl() ? " > " : "   ") + Pad(c->Name(), 14) +
                       Pad(c->TypeName(), 14) + c->Describe();
    if (c->Container()) line += "  in " + c->Container()->Name();
    if (c->TabPage() > 0) line += " tab " + std::to_string(c->TabPage());
    if (!c->IsEnabledChain()) line += "  [disabled]";
    if (!c->IsVisibleChain()) line += "  [hidden]";
    out += line + "\n";
    for (const auto& item : c->DescribeItems()) out += "        " + item + "\n";
  }
  return out;
}

TerminalDriver::TerminalDriver(std::istream& in, std::ostream& out)
    : TerminalDriver(in, out, &in == &std::cin ? STDIN_FILENO : -1) {}

TerminalDriver::TerminalDriver(std::istream& in, std::ostream& out, int inputFd)
    : TerminalDriver(
          [&in, &out](const std::string& prompt, bool) -> std::optional<std::string> {
            out << prompt << std::flush;
            std::string line;
            if (!std::getline(in, line)) return std::nullopt;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
          },
          out, inputFd) {}

bool TerminalDriver::ReadLine(const std::string& prompt, std::string& line, bool hidden) {
  auto read = reader_(prompt, hidden);
  if (!read) return false;
  line = std::move(*read);
  return true;
}

void TerminalDriver::InputEnded(const std::string& waiting) {
  out_ << "\n";
  throw vb::Error(vb::kErrInvalidCall, "the input ended while " + waiting);
}

std::optional<std::string> TerminalDriver::ReadSecret(const std::string& prompt,
                                                      const std::string& mask) {
  termios saved{};
  if (inputFd_ < 0 || !::isatty(inputFd_) || ::tcgetattr(inputFd_, &saved) != 0) {
    std::string line;
    if (!ReadLine(prompt, line, true)) InputEnded("a password waits to be typed");
    return line;
  }
  // Key by key, so each can be answered with the mask; Ctrl-C gives up instead of killing
  // the program with the echo still off.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(inputFd_, TCSANOW, &raw) != 0)
    throw vb::Error(vb::kErrAutomation, "the terminal's echo cannot be turned off for the password");
  TerminalModeGuard guard(inputFd_, saved);
  out_ << prompt << std::flush;  // only now: what is typed after the prompt is unseen
  std::string secret;
  std::vector<size_t> starts;  // where each typed character begins in `secret`
  auto eraseLast = [&] {
    secret.resize(starts.back());
    starts.pop_back();
    if (!mask.empty()) out_ << "\b \b";
  };
  while (true) {
    // One key at a time from the terminal itself, so nothing typed after the secret is
    // taken from the reader of the next line.
    unsigned char key = 0;
    const ssize_t got = ::read(inputFd_, &key, 1);
    if (got < 0 && errno == EINTR) continue;
    const int c = got == 1 ? key : -1;
    if (c < 0 || (c == kCtrlD && secret.empty())) InputEnded("a password waits to be typed");
    if (c == '\r' || c == '\n') break;
    if (c == kCtrlC) {
      out_ << "^C\n";
      return std::nullopt;
    }
    if (c == kBackspace || c == kDelete) {
      if (!starts.empty()) eraseLast();
    } else if (c == kCtrlU) {
      while (!starts.empty()) eraseLast();
    } else if (c < 0x20) {
      continue;  // other control keys type nothing
    } else {
      if ((c & 0xC0) != 0x80) {  // a new character, not the tail of a UTF-8 one
        starts.push_back(secret.size());
        out_ << mask;
      }
      secret.push_back(static_cast<char>(c));
    }
    out_ << std::flush;
  }
  out_ << "\n" << std::flush;
  return secret;
}

void TerminalDriver::RunModal(Form& form) { Loop(&form, true); }
void TerminalDriver::Work(Form& form) { Loop(&form, false); }
void TerminalDriver::WorkWindows() { Loop(nullptr, false); }

void TerminalDriver::Loop(Form* fixed, bool modal) {
  const Form* drawn = nullptr;  // the form drawn last, so it is drawn again only when it changed
  while (true) {
    Form* const current = fixed ? fixed : ActiveForm();
    if (!current) return;
    if (!Ready(*current)) {
      if (fixed || ActiveForm() == current) return;
      continue;  // its Activate closed it: the next window comes to the front
    }
    Form& form = *current;
    if (&form != drawn) {
      out_ << RenderForm(form);
      drawn = &form;
    }
    std::string line;
    if (!ReadLine(form.Name() + "> ", line)) InputEnded(form.Name() + " is showing");
    line = detail::Trim(line);
    if (line.empty()) continue;
    Action action = ParseAction(line);
    if (action.verb == "help" || action.verb == "?") {
      out_ << ActionHelp()
           << "A password box: set CTRL (no text) asks for the text on its own line, unseen\n"
           << (fixed ? "" : "window NAME brings an open window to the front\n");
      continue;
    }
    if (action.verb == "show") {
      out_ << RenderForm(form);
      continue;
    }
    if (action.verb == "forms") {
      for (const Form* f : OpenForms())
        out_ << (f == ActiveForm() ? " * " : "   ") << f->Name() << "  " << f->Caption()
             << (f->IsModal() ? "  (modal)" : "") << "\n";
      continue;
    }
    if (fixed && !modal && action.verb == "done") return;
    if (!fixed && action.verb == "window") {
      Form* other = FindOpenForm(action.target);
      if (!other) {
        out_ << (action.target.empty() ? std::string("window needs a name") : action.target + " is not open")
             << "; type forms for the open windows\n";
        continue;
      }
      if (ActiveForm() != other) other->Show(Modeless);
      drawn = nullptr;
      continue;
    }
    if (!IsDialogVerb(action.verb)) {
      out_ << "\"" << line << "\" is not a dialog action; type help for the list\n";
      continue;
    }
    if (action.verb == "dialog") {
      if (detail::EqualsNoCase(action.target, form.Name())) out_ << form.Name() << " is showing\n";
      else out_ << "not " << action.target << ": " << form.Name() << " is showing\n";
      continue;
    }
    if (const TextBox* box = PasswordBoxFor(form, action)) {
      auto secret = ReadSecret(box->Name() + " (hidden): ", box->PasswordChar());
      if (!secret) {
        out_ << box->Name() << " is as it was\n";
        continue;
      }
      action.argument = std::move(*secret);  // the line typed stays without it
    }
    try {
      ApplyAction(form, action);
    } catch (const ActionRefused& refused) {
      out_ << "refused: " << refused.Description() << "\n";
      continue;
    }
    // A handler may have closed the form or brought another window forward: that one is
    // drawn when it takes the next line.
    if (form.IsShowing() && (fixed || ActiveForm() == &form)) out_ << RenderForm(form);
    else drawn = nullptr;
  }
}

int TerminalDriver::MessageBox(const MessageBoxRequest& request) {
  const int def = MsgBoxDefault(request.style);
  out_ << "\n--- [" << request.title << "] ---\n" << request.text << "\n  "
       << DescribeStyle(request.style) << "  (Enter: " << AnswerName(def) << ")\n";
  while (true) {
    std::string line;
    if (!ReadLine("answer> ", line)) InputEnded("a message box waits for an answer");
    if (detail::Trim(line).empty()) return def;
    if (const int a = ReadAnswer(line, request.style)) return a;
    out_ << "this box offers " << DescribeStyle(request.style) << "\n";
  }
}

std::optional<std::string> TerminalDriver::FileDialog(const FileDialogRequest& request) {
  const bool folder = request.kind == FileDialogKind::Folder;
  out_ << "\n--- "
       << (folder ? "Choose a folder" : request.kind == FileDialogKind::Open ? "Open file" : "Save file as")
       << (request.title.empty() ? "" : " [" + request.title + "]") << " ---\n";
  if (!folder)
    for (const auto& [description, patterns] : ParseFilter(request.filter))
      out_ << "  " << description << "  " << patterns << "\n";
  if (!request.fileName.empty()) out_ << "  now: " << request.fileName << "\n";
  out_ << "  type a path, or cancel\n";
  while (true) {
    std::string line;
    if (!ReadLine(folder ? "folder> " : "file> ", line)) InputEnded("a file dialog waits for a path");
    const std::string path = WithoutVerb(line, folder ? "folder" : "file");
    if (detail::EqualsNoCase(path, "cancel")) return std::nullopt;
    if (!path.empty()) return path;
  }
}

std::optional<std::string> TerminalDriver::InputBox(const InputBoxRequest& request) {
  out_ << "\n--- [" << request.title << "] ---\n" << request.prompt << "\n";
  if (!request.defaultText.empty()) out_ << "  (Enter: " << request.defaultText << ")\n";
  std::string line;
  if (!ReadLine("input> ", line)) InputEnded("an input box waits for text");
  const std::string text = WithoutVerb(line, "input");
  if (detail::EqualsNoCase(detail::Trim(line), "cancel")) return std::nullopt;
  return text.empty() ? request.defaultText : text;
}

}  // namespace kv::forms
