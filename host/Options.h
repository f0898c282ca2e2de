#pragma once
// The command line of kvcad: one verb and its options.
#include <string>
#include <vector>

namespace kv::host {

struct Options {
  std::string verb;  // setup, run, shell, commands, help
  std::string root;  // empty: the default install root
  std::string drawing, out, script, transcript;
  std::vector<std::string> libraries;  // --library PATH, loaded after the listed ones
  std::vector<std::string> commands;   // CLASS.METHOD
};

// Raises kv::vb::Error 5 with a message for the user on an unknown verb or option, a missing
// option value or an option the verb does not take.
Options ParseOptions(const std::vector<std::string>& args);

std::string Usage();

}  // namespace kv::host
