#pragma once
// What stands in for the screen: a driver works a modal form until it hides or unloads, and
// answers message boxes, input boxes and file dialogs. The script driver reads the answers from
// a script, the terminal driver asks a person. Everything shown and done goes to the
// transcript.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::forms {

class Form;

struct MessageBoxRequest {
  std::string text;
  std::string title;
  int style = 0;  // buttons + icon + default button, VB's MsgBox flags
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::string filter;    // "描述|*.ext|..." (empty for a folder)
  std::string fileName;  // the current name or path
  std::string initDir;
};

struct InputBoxRequest {
  std::string prompt;
  std::string title;
  std::string defaultText;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Returns when the form no longer shows (hidden or unloaded).
  virtual void RunModal(Form& form) = 0;
  // Returns one of the answers the style offers (vbOK, vbYes, ...).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
  // The typed text, or nothing when cancelled.
  virtual std::optional<std::string> InputBox(const InputBoxRequest& request) = 0;

 protected:
  // True while the form still shows; fires an Activate that became due meanwhile.
  static bool Ready(Form& form);
};

class Transcript {
 public:
  virtual ~Transcript() = default;
  // kind: "dialog", "window" (a modeless window taken up between commands), "action",
  // "msgbox", "inputbox", "filedialog".
  virtual void Line(std::string_view kind, std::string_view text) = 0;
};

class MemoryTranscript : public Transcript {
 public:
  void Line(std::string_view kind, std::string_view text) override {
    lines_.emplace_back(std::string(kind), std::string(text));
  }
  const std::vector<std::pair<std::string, std::string>>& Lines() const { return lines_; }
  // Every line as "kind: text", one per line.
  std::string Text() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};

// Installs a driver (and optionally a transcript) for this scope, restoring the previous ones.
class DriverScope {
 public:
  explicit DriverScope(Driver& driver, Transcript* transcript = nullptr);
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
  ~DriverScope();

 private:
  Driver* previousDriver_;
  Transcript* previousTranscript_;
};

void InstallDriver(Driver* driver);
Driver* InstalledDriver();
// Raises 440 when no driver is installed: a dialog cannot show without one.
Driver& CurrentDriver();
void InstallTranscript(Transcript* transcript);
Transcript* InstalledTranscript();
void Record(std::string_view kind, std::string_view text);

// The title of a message box that names none: the running library's name.
void SetDefaultTitle(std::string title);
const std::string& DefaultTitle();

}  // namespace kv::forms
