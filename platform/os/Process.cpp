#include "platform/os/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/os/Files.h"

extern char** environ;

namespace kv::os {
namespace {

StartResult Spawn(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  StartResult r;
  if (argv.empty() || argv[0].empty()) {
    r.reason = "no program was given";
    return r;
  }
  if (!workdir.empty() && !FolderExists(workdir)) {
    r.reason = "cannot start \"" + argv[0] + "\": the folder \"" + workdir.string() + "\" does not exist";
    return r;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling even if we ignore some.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    r.reason = "cannot start \"" + argv[0] + "\": " + std::strerror(err);
    return r;
  }
  r.ok = true;
  r.pid = pid;
  return r;
}

}  // namespace

StartResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  StartResult r = Spawn(argv, workdir);
  if (r.ok) {
    const pid_t pid = r.pid;
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return r;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  RunResult r;
  const StartResult s = Spawn(argv, workdir);
  if (!s.ok) {
    r.reason = s.reason;
    return r;
  }
  r.started = true;
  int status = 0;
  pid_t w;
  while ((w = ::waitpid(s.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (w < 0) {
    r.reason = std::string("lost track of the program: ") + std::strerror(errno);
    return r;
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.exitCode = 128 + WTERMSIG(status);
  return r;
}

}  // namespace kv::os
