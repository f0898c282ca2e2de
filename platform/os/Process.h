#pragma once
// Starting other programs (desk tools, viewers, converters): only by an absolute path, as a
// setting names it, never found by a search of PATH, so no folder early in PATH can put another
// program in its place; always by argument vector through posix_spawn, never a shell, so no
// text is ever interpreted as a command line.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::os {

// Why `program` cannot be started, for the user's message: empty, not an absolute path, no
// such file, not a file, not executable. Empty when it can be.
std::string ProgramProblem(const std::filesystem::path& program);

struct StartResult {
  bool ok = false;
  int pid = 0;
  std::string reason;  // why it could not start, for the user's message
  explicit operator bool() const { return ok; }
};

// Starts argv[0] (an absolute path, see ProgramProblem) with the arguments in `workdir` (empty:
// the current folder) and returns without waiting; the child is reaped in the background.
StartResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir = {});

struct RunOptions {
  std::filesystem::path workdir;             // empty: the current folder
  // Zero waits as long as the program runs. Otherwise the program gets its own process group,
  // and when the limit passes the whole group is killed and the result says so.
  std::chrono::milliseconds timeLimit{0};
  bool captureErrors = false;                // keep the start of its error output
  bool quiet = false;                        // standard input and output on /dev/null
};

struct RunResult {
  bool started = false;
  bool timedOut = false;
  int exitCode = -1;  // the exit status, or 128 + signal number when killed
  std::string reason;       // why it did not start, or that the time limit stopped it
  std::string errorOutput;  // with captureErrors: the first 8 KiB of its standard error

  // The first line of errorOutput that is not blank, without its line end.
  std::string FirstErrorLine() const;
};

// Starts like StartProgram and waits for the program to end (converters, tools).
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});
RunResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir);

}  // namespace kv::os
