#include "host/Options.h"

#include <algorithm>

#include "platform/vb/Error.h"

namespace kv::host {
namespace {

struct OptionSpec {
  const char* name;
  std::string Options::*field;
  const char* verbs;  // the verbs that take it, blank separated
};

const OptionSpec kOptions[] = {
    {"--root", &Options::root, " setup run shell commands "},
    {"--drawing", &Options::drawing, " run shell "},
    {"--out", &Options::out, " run "},
    {"--script", &Options::script, " run "},
    {"--transcript", &Options::transcript, " run "},
};

[[noreturn]] void Bad(const std::string& what) {
  throw vb::Error(vb::kErrInvalidCall, what + " (kvcad help shows the usage)");
}

bool Takes(const char* verbs, const std::string& verb) {
  return std::string(verbs).find(" " + verb + " ") != std::string::npos;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  if (args.empty()) Bad("no verb given: setup, run, shell or commands");
  o.verb = args[0];
  if (o.verb == "--help" || o.verb == "-h") o.verb = "help";
  static const char* const kVerbs[] = {"setup", "run", "shell", "commands", "help"};
  if (std::find(std::begin(kVerbs), std::end(kVerbs), o.verb) == std::end(kVerbs))
    Bad("unknown verb \"" + o.verb + "\"");
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      if (o.verb != "run") Bad("kvcad " + o.verb + " takes no command names (\"" + a + "\")");
      o.commands.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (const size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const bool isLibrary = name == "--library";
    const OptionSpec* spec = nullptr;
    for (const auto& s : kOptions)
      if (name == s.name) spec = &s;
    if (!spec && !isLibrary) Bad("unknown option " + name);
    if (isLibrary ? !Takes(" run shell commands ", o.verb) : !Takes(spec->verbs, o.verb))
      Bad("kvcad " + o.verb + " does not take " + name);
    if (!inlineValue) {
      if (i + 1 >= args.size()) Bad(name + " needs a value");
      value = args[++i];
    }
    if (value.empty()) Bad(name + " needs a value");
    if (isLibrary)
      o.libraries.push_back(value);
    else
      o.*(spec->field) = value;
  }
  return o;
}

std::string Usage() {
  return "usage:\n"
         "  kvcad setup    [--root DIR]\n"
         "  kvcad run      [--root DIR] [--drawing IN.dxf] [--out OUT.dxf] [--script FILE]\n"
         "                 [--transcript FILE] [--library PATH]... [CLASS.METHOD...]\n"
         "  kvcad shell    [--root DIR] [--drawing IN.dxf] [--library PATH]...\n"
         "  kvcad commands [--root DIR] [--library PATH]...\n"
         "The install root defaults to $KVCAD_ROOT, else ~/.local/share/kvcad.\n"
         "Exit codes: 0 done, 1 a command failed, 2 bad input (nothing written).\n";
}

}  // namespace kv::host
