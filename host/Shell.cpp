// kvcad shell: a person's command line on libedit, dialogs through the terminal driver.
#include <editline/readline.h>

#include <langinfo.h>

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
#include "platform/forms/TerminalDriver.h"

namespace kv::host {
namespace {

std::vector<std::string> g_completions;

char* CompleteWord(const char* text, int state) {
  static size_t next;
  static size_t length;
  if (state == 0) {
    next = 0;
    length = std::strlen(text);
  }
  while (next < g_completions.size()) {
    const std::string& name = g_completions[next++];
    if (name.compare(0, length, text) == 0) return ::strdup(name.c_str());
  }
  return nullptr;
}

char** Complete(const char* text, int start, int end) {
  (void)start;
  (void)end;
  return rl_completion_matches(text, CompleteWord);
}

std::string Trim(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

// One line from the person; nothing at the end of the input.
std::optional<std::string> ReadLine(const std::string& prompt) {
  char* raw = ::readline(prompt.c_str());
  if (!raw) return std::nullopt;
  std::string line = Trim(raw);
  std::free(raw);
  if (!line.empty()) ::add_history(line.c_str());
  return line;
}

// Prompts answered at the command line: "x,y", "@dx,dy", a number, a word, Enter, "esc".
class ShellInput : public cad::InputDriver {
 public:
  cad::InputAnswer Answer(const cad::InputQuery& q, cad::Document& doc) override {
    while (true) {
      std::string prompt = q.prompt.empty() ? DescribeQuery(q) : q.prompt;
      // A prompt that asks for a line of its own gets one before the editor takes over.
      if (const size_t lastBreak = prompt.find_last_of('\n'); lastBreak != std::string::npos) {
        std::cout << Trim(prompt.substr(0, lastBreak)) << (Trim(prompt.substr(0, lastBreak)).empty() ? "" : "\n");
        prompt = prompt.substr(lastBreak + 1);
      }
      const auto typed = ReadLine(Trim(prompt) + " ");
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
      case K::SelectOnScreen: return (typed[0] == '#' ? "select " : "pick ") + typed;
    }
    return typed;
  }
  cad::Point3 last_;
};

const char* const kHelp =
    "CLASS.METHOD   run a command (Tab completes; 'commands' lists them)\n"
    "save           save the drawing over its file\n"
    "saveas PATH    save the drawing as PATH (DXF)\n"
    "undo           undo the last command\n"
    "list           the entities of model space with their handles\n"
    "quit           leave (asks before losing changes)\n"
    "At a prompt: x,y  @dx,dy  a number or word  Enter (empty line)  esc\n"
    "In a dialog: the actions below; 'help' shows them there too.\n";

}  // namespace

int ShellVerb(const Options& o, std::ostream& out, std::ostream& err) {
  HostTranscript transcript(&out);
  transcript.SetFilter([](std::string_view kind) { return kind == "error" || kind == "saved"; });
  try {
    Session session(o.root, transcript);
    session.LoadLibraries(o.libraries);
    session.OpenDrawing(o.drawing);
    forms::TerminalDriver terminal(std::cin, std::cout);
    forms::DriverScope scope(terminal, &transcript);
    session.Drawing()->Utility().SetInputDriver(std::make_shared<ShellInput>());

    g_completions = {"save", "saveas", "undo", "list", "commands", "help", "quit"};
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
      const auto typed = ReadLine("命令: ");
      const std::string line = typed ? *typed : "quit";
      if (line.empty()) continue;
      const std::string verb = forms::ScriptLine{0, line}.Verb();
      const std::string rest = forms::ScriptLine{0, line}.Rest();
      try {
        if (verb == "quit" || verb == "exit") {
          if (session.Modified() && typed) {
            const auto sure = ReadLine("the drawing has unsaved changes; quit anyway? (y/n) ");
            if (!sure || (*sure != "y" && *sure != "yes")) continue;
          } else if (session.Modified()) {
            out << "the input ended; the changes were not saved\n";
          }
          return 0;
        }
        if (verb == "help") {
          out << kHelp << forms::ActionHelp();
        } else if (verb == "commands") {
          for (const auto& n : session.CommandNames()) out << n << "\n";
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
          session.Run(c);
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
