#include "host/Host.h"

#include <ostream>

#include "host/HostTranscript.h"
#include "host/Setup.h"
#include "platform/os/Paths.h"
#include "platform/vb/Error.h"

namespace kv::host {

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = ParseOptions(args);
  } catch (const vb::Error& e) {
    err << "kvcad: " << Shortened(e.Description()) << "\n";
    return 2;
  }
  if (o.verb == "help") {
    out << Usage();
    return 0;
  }
  if (o.verb == "run") return RunVerb(o, out, err);
  if (o.verb == "commands") return CommandsVerb(o, out, err);
  if (o.verb == "shell") return ShellVerb(o, out, err);
  try {
    Setup(o.root.empty() ? os::InstallRoot() : std::filesystem::path(o.root), out);
    return 0;
  } catch (const vb::Error& e) {
    err << "kvcad setup: error " << e.Number() << ": " << e.Description() << "\n";
    return 2;
  }
}

}  // namespace kv::host
