// SrvPrep: the server set-up program. Its windows are worked at the terminal by a person, or
// by a script for tests and unattended set-up:
//
//   SrvPrep                 the windows at the terminal
//   SrvPrep --script FILE   the windows worked by FILE's lines; the transcript on stdout
//
// Exit status: 0 when the last run of the set-up ended with the server set up (or none was
// asked for), 1 when it did not, 2 for a wrong argument or a script that cannot go on.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/forms/TerminalDriver.h"
#include "serverconfig/FrmMain.h"
#include "serverconfig/FrmSQLServer.h"

namespace {

namespace forms = kv::forms;

// The transcript as "kind: text" lines, one entry a line.
class StreamTranscript : public forms::Transcript {
 public:
  explicit StreamTranscript(std::ostream& out) : out_(out) {}
  void Line(std::string_view kind, std::string_view text) override {
    std::string line(kind);
    line += ": ";
    for (const char c : text) {
      if (c == '\n') line += "\\n";
      else if (c != '\r') line += c;
    }
    out_ << line << "\n" << std::flush;
  }

 private:
  std::ostream& out_;
};

// Windows still open when the input ends close as at the end of a program.
void CloseWindows() {
  const std::vector<forms::Form*> open = forms::OpenFormsByOpening();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->IsLoaded()) (*it)->UnloadAtExit();
}

int Status() { return SrvPrep::LastOutcome() == SrvPrep::SetupOutcome::Failed ? 1 : 0; }

int RunScript(const std::string& file) {
  StreamTranscript transcript(std::cout);
  forms::Script script("", "script");
  try {
    script = forms::Script::FromFile(file);
  } catch (const kv::vb::Error& e) {
    std::cerr << "SrvPrep: " << e.Description() << "\n";
    return 2;
  }
  forms::ScriptDriver driver(script);
  forms::DriverScope scope(driver, &transcript);
  try {
    SrvPrep::FrmMain::Instance().Show(forms::Modeless);
    while (const forms::ScriptLine* next = script.Peek()) {
      if (forms::OpenForms().empty())
        script.Fail(next->number, "\"" + next->text + "\" comes after every window closed");
      if (driver.WorkModeless() > 0) continue;
      script.Fail(next->number, "\"" + next->text + "\" is no window action, and nothing waits for an answer");
    }
    CloseWindows();
  } catch (const forms::ScriptError& e) {
    transcript.Line("error", e.Description());
    std::cerr << "SrvPrep: " << e.Description() << "\n";
    return 2;
  } catch (const kv::vb::Error& e) {
    transcript.Line("error", "run-time error " + std::to_string(e.Number()) + ": " + e.Description());
    std::cerr << "SrvPrep: error " << e.Number() << ": " << e.Description() << "\n";
    return 1;
  }
  return Status();
}

int RunAtTerminal() {
  forms::TerminalDriver terminal(std::cin, std::cout, ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1);
  forms::DriverScope scope(terminal);
  std::cout << "SrvPrep: the server set-up (help lists what you can type)\n";
  try {
    SrvPrep::FrmMain::Instance().Show(forms::Modeless);
    terminal.WorkWindows();
  } catch (const kv::vb::Error& e) {
    // The end of the input ends the program like its 退出.
    std::cout << e.Description() << "\n";
    try {
      CloseWindows();
    } catch (const kv::vb::Error&) {
    }
  }
  return Status();
}

}  // namespace

int main(int argc, char** argv) {
  forms::SetDefaultTitle("SrvPrep");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return RunAtTerminal();
  if (args.size() == 2 && args[0] == "--script") return RunScript(args[1]);
  std::cerr << "usage: SrvPrep [--script FILE]\n";
  return 2;
}
