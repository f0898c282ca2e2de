// kvcad shell: a person's command line on libedit, dialogs and the windows commands leave
// open through the terminal driver.
#include <editline/readline.h>

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/ScriptInput.h"
#include "host/Session.h"
#include "platform/cad/Entity.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Form.h"
#include "platform/forms/TerminalDriver.h"

namespace kv::host {
namespace {

std::string Trim(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

std::vector<std::string> g_completions;  // the verbs and the commands
std::vector<std::string> g_candidates;   // what the word being completed may be

char* CompleteWord(const char* text, int state) {
  static size_t next;
  static size_t length;
  if (state == 0) {
    next = 0;
    length = std::strlen(text);
  }
  while (next < g_candidates.size()) {
    const std::string& name = g_candidates[next++];
    if (name.compare(0, length, text) == 0) return ::strdup(name.c_str());
  }
  return nullptr;
}

// After "window " the names of the open windows, else the verbs and commands.
char** Complete(const char* text, int start, int end) {
  (void)end;
  if (Trim(std::string(rl_line_buffer, static_cast<size_t>(start))) == "window") {
    g_candidates.clear();
    for (const forms::Form* f : forms::OpenFormsByOpening()) g_candidates.push_back(f->Name());
  } else {
    g_candidates = g_completions;
  }
  return rl_completion_matches(text, CompleteWord);
}

// The one reader of standard input, for the command line, prompts, dialogs and boxes alike:
// libedit at a terminal; otherwise plain lines, each echoed after its prompt so the output
// reads like a session at a terminal. Nothing else reads standard input, so no line is lost
// in another reader's buffer.
class Reader {
 public:
  Reader() : terminal_(::isatty(STDIN_FILENO) == 1) {}
  bool AtTerminal() const { return terminal_; }

  // One line, trimmed unless hidden; nothing at the end of the input.
  std::optional<std::string> Line(const std::string& prompt, bool hidden = false) {
    std::string line;
    if (terminal_) {
      char* raw = ::readline(prompt.c_str());
      if (!raw) return std::nullopt;
      line = raw;
      std::free(raw);
    } else {
      std::cout << prompt << std::flush;
      if (!std::getline(std::cin, line)) {
        std::cout << "\n" << std::flush;
        return std::nullopt;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::cout << (hidden ? "" : line) << "\n" << std::flush;
    }
    if (hidden) return line;
    line = Trim(line);
    if (terminal_ && !line.empty()) ::add_history(line.c_str());
    return line;
  }

 private:
  bool terminal_;
};

// Prompts answered at the command line: "x,y", "@dx,dy", a number, a word, Enter, "esc".
class ShellInput : public cad::InputDriver {
 public:
  explicit ShellInput(Reader& reader) : reader_(reader) {}
  cad::InputAnswer Answer(const cad::InputQuery& q, cad::Document& doc) override {
    while (true) {
      std::string prompt = q.prompt.empty() ? DescribeQuery(q) : q.prompt;
      // A prompt that asks for a line of its own gets one before the editor takes over.
      if (const size_t lastBreak = prompt.find_last_of('\n'); lastBreak != std::string::npos) {
        std::cout << Trim(prompt.substr(0, lastBreak)) << (Trim(prompt.substr(0, lastBreak)).empty() ? "" : "\n");
        prompt = prompt.substr(lastBreak + 1);
      }
      const auto typed = reader_.Line(Trim(prompt) + " ");
      if (!typed) return cad::InputAnswer::Ending(cad::InputEnd::Esc);
      forms::ScriptLine line{0, AsScriptLine(*typed, q)};
      std::string why;
      if (auto a = ParseInputLine(line, q, doc, last_, why)) return *a;
      std::cout << why << "\n";
    }
  }
  void Prompt(const std::string& text) override { std::cout << text << "\n"; }

 private:
  static std::string AsScriptLine(const std::string& typed, const cad::InputQuery& q) {
    if (typed.empty()) return "enter";
    if (typed == "\x1b") return "esc";
    const std::string verb = forms::ScriptLine{0, typed}.Verb();
    if (IsInputVerb(verb)) return typed;
    using K = cad::InputKind;
    for (const auto& k : q.keywords)
      if (com::NameEquals(k, typed)) return "keyword " + typed;
    switch (q.kind) {
      case K::Point: case K::Corner: return "point " + typed;
      case K::Distance: case K::Angle: case K::Orientation:
        return (typed.find(',') != std::string::npos ? "point " : "real ") + typed;
      case K::Real: return "real " + typed;
      case K::Integer: return "int " + typed;
      case K::String: return "string " + typed;
      case K::Keyword: return "keyword " + typed;
      case K::Entity: case K::SubEntity: return "pick " + typed;
      case K::SelectOnScreen:
        if (com::NameEquals(typed, "p")) return "previous";
        return (typed[0] == '#' ? "select " : "pick ") + typed;
    }
    return typed;
  }
  Reader& reader_;
  cad::Point3 last_;
};

const char* const kHelp =
    "CLASS.METHOD   run a command (Tab completes; 'commands' lists them)\n"
    "save           save the drawing over its file\n"
    "saveas PATH    save the drawing as PATH (DXF)\n"
    "undo           undo the last command\n"
    "list           the entities of model space with their handles\n"
    "windows        the windows commands left open\n"
    "window NAME    work that window ('done' comes back here)\n"
    "quit           leave (asks before losing changes; closes the open windows)\n"
    "At a prompt: x,y  @dx,dy  a number or word  Enter (empty line)  esc\n"
    "Selecting:   #H #H ...  x,y (pick)  window X1,Y1 X2,Y2  crossing X1,Y1 X2,Y2  p (previous)\n"
    "In a dialog: the actions below; 'help' shows them there too.\n";

// The modeless windows open now, in the order they opened.
std::vector<forms::Form*> Windows() {
  std::vector<forms::Form*> out;
  for (forms::Form* f : forms::OpenFormsByOpening())
    if (!f->IsModal()) out.push_back(f);
  return out;
}

}  // namespace

int ShellVerb(const Options& o, std::ostream& out, std::ostream& err) {
  HostTranscript transcript(&out);
  transcript.SetFilter([](std::string_view kind) { return kind == "error" || kind == "saved"; });
  try {
    Session session(o.root, transcript);
    session.LoadLibraries(o.libraries);
    session.OpenDrawing(o.drawing);
    Reader reader;
    forms::TerminalDriver terminal(
        [&reader](const std::string& prompt, bool hidden) { return reader.Line(prompt, hidden); }, std::cout,
        reader.AtTerminal() ? STDIN_FILENO : -1);
    forms::DriverScope scope(terminal, &transcript);
    session.Drawing()->Utility().SetInputDriver(std::make_shared<ShellInput>(reader));

    g_completions = {"save", "saveas", "undo", "list", "commands", "windows", "window", "help", "quit"};
    for (const auto& full : session.CommandNames()) {
      g_completions.push_back(full);
      const size_t dot = full.find('.');
      if (dot != std::string::npos && full.find('.', dot + 1) != std::string::npos)
        g_completions.push_back(full.substr(dot + 1));
    }
    // libedit decodes the line and the prompt by the locale's character type; our text is UTF-8.
    std::setlocale(LC_CTYPE, "");
    if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
    rl_readline_name = "kvcad";
    rl_attempted_completion_function = Complete;

    out << "kvcad shell: " << session.Drawing()->Name() << " (help lists what you can type)\n";
    while (true) {
      const auto typed = reader.Line("命令: ");
      const std::string line = typed ? *typed : "quit";
      if (line.empty()) continue;
      const std::string verb = forms::ScriptLine{0, line}.Verb();
      const std::string rest = forms::ScriptLine{0, line}.Rest();
      try {
        if (verb == "quit" || verb == "exit") {
          if (session.Modified() && typed) {
            const auto sure = reader.Line("the drawing has unsaved changes; quit anyway? (y/n) ");
            if (!sure || (*sure != "y" && *sure != "yes")) continue;
          } else if (session.Modified()) {
            out << "the input ended; the changes were not saved\n";
          }
          session.CloseWindows();
          return 0;
        }
        if (verb == "help") {
          out << kHelp << forms::ActionHelp();
        } else if (verb == "commands") {
          for (const auto& n : session.CommandNames()) out << n << "\n";
        } else if (verb == "windows") {
          const auto open = Windows();
          if (open.empty()) out << "no window is open\n";
          for (const forms::Form* f : open) out << f->Name() << "  " << f->Caption() << "\n";
        } else if (verb == "window") {
          const auto open = Windows();
          forms::Form* f = rest.empty() ? (open.empty() ? nullptr : forms::ActiveForm()) : forms::FindOpenForm(rest);
          if (!f) {
            std::string names;
            for (const forms::Form* w : open) names += (names.empty() ? "" : ", ") + w->Name();
            out << (rest.empty() ? std::string("no window is open") : rest + " is not open")
                << (names.empty() ? "" : " (open: " + names + ")") << "\n";
            continue;
          }
          transcript.Line("window", WindowTitle(*f));
          session.Handle([&] {
            if (forms::ActiveForm() != f) f->Show(forms::Modeless);  // working a window brings it forward
            terminal.Work(*f);
          });
          if (!f->IsShowing()) out << f->Name() << " is closed\n";
        } else if (verb == "list") {
          for (const auto& e : session.Drawing()->ModelSpace()->Entities())
            if (!e->IsErased()) out << "#" << e->Handle() << "  " << e->ObjectName() << "  " << e->Layer() << "\n";
        } else if (verb == "undo") {
          // An undo after a save leaves the drawing unlike its file: quit must ask again.
          if (session.Drawing()->UndoLastStep()) {
            session.SetModified(true);
            out << "undone\n";
          } else {
            out << "nothing to undo\n";
          }
        } else if (verb == "save") {
          if (session.Drawing()->FullName().empty()) out << "the drawing has no file yet: saveas PATH\n";
          else session.Save(session.Drawing()->FullName());
        } else if (verb == "saveas") {
          if (rest.empty()) out << "saveas needs a path\n";
          else session.Save(rest);
        } else {
          const CommandRef c = session.Resolve(line);
          const auto before = Windows();
          session.Run(c);
          for (const forms::Form* f : Windows())
            if (std::find(before.begin(), before.end(), f) == before.end())
              out << WindowTitle(*f) << " stays open: window " << f->Name() << " works it\n";
        }
      } catch (const vb::Error& e) {
        out << "error " << e.Number() << ": " << e.Description() << "\n";
      }
    }
  } catch (const vb::Error& e) {
    err << "kvcad: " << e.Description() << "\n";
    return 2;
  }
}

}  // namespace kv::host
