#pragma once
// kvcad's verbs, callable from tests. Each returns the exit code: 0 done, 1 a command ended
// with a run-time error, 2 bad input (one message on err, no drawing written).
#include <iosfwd>
#include <string>
#include <vector>

#include "host/Options.h"

namespace kv::host {

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunVerb(const Options& o, std::ostream& out, std::ostream& err);
int CommandsVerb(const Options& o, std::ostream& out, std::ostream& err);
int ShellVerb(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace kv::host
