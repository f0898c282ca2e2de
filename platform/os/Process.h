#pragma once
// Starting desk programs named in the settings: always by argument vector through
// posix_spawnp (PATH lookup, no shell, so no text is ever interpreted as a command line).
#include <filesystem>
#include <string>
#include <vector>

namespace kv::os {

struct StartResult {
  bool ok = false;
  int pid = 0;
  std::string reason;  // why it could not start, for the user's message
  explicit operator bool() const { return ok; }
};

// Starts argv[0] with the arguments in `workdir` (empty: the current folder) and returns
// without waiting; the child is reaped in the background when it ends.
StartResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir = {});

struct RunResult {
  bool started = false;
  int exitCode = -1;  // the exit status, or 128 + signal number when killed
  std::string reason;
};

// Starts like StartProgram and waits for the program to end (converters, tools).
RunResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir = {});

}  // namespace kv::os
