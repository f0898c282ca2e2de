#include "platform/os/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/os/Files.h"

extern char** environ;

namespace kv::os {
namespace {

constexpr size_t kErrorKeep = 8192;

struct Spawned {
  StartResult start;
  int errRead = -1;  // the read end of the child's standard error, when captured
};

Spawned Spawn(const std::vector<std::string>& argv, const std::filesystem::path& workdir, bool ownGroup,
              bool captureErrors, bool quiet) {
  Spawned s;
  StartResult& r = s.start;
  if (argv.empty()) {
    r.reason = "no program was given";
    return s;
  }
  if (std::string why = ProgramProblem(argv[0]); !why.empty()) {
    r.reason = why;
    return s;
  }
  if (!workdir.empty() && !FolderExists(workdir)) {
    r.reason = "cannot start \"" + argv[0] + "\": the folder \"" + workdir.string() + "\" does not exist";
    return s;
  }
  int errPipe[2] = {-1, -1};
  if (captureErrors && ::pipe2(errPipe, O_CLOEXEC) != 0) {
    r.reason = "cannot start \"" + argv[0] + "\": " + std::strerror(errno);
    return s;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (captureErrors) posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling even if we ignore some.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup) {
    // Its helpers join the group, so a time limit can end them all.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  const int err = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (captureErrors) ::close(errPipe[1]);
  if (err != 0) {
    if (captureErrors) ::close(errPipe[0]);
    r.reason = "cannot start \"" + argv[0] + "\": " + std::strerror(err);
    return s;
  }
  r.ok = true;
  r.pid = pid;
  s.errRead = captureErrors ? errPipe[0] : -1;
  return s;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string LimitText(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Reads what is there; false at the end of the output or on an error.
bool ReadErrors(int fd, std::string& kept) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      const size_t room = kErrorKeep - std::min(kErrorKeep, kept.size());
      kept.append(buf, std::min(room, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

pid_t WaitBlocking(pid_t pid, int& status) {
  pid_t w;
  while ((w = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return w;
}

}  // namespace

std::string ProgramProblem(const std::filesystem::path& program) {
  const std::string name = program.string();
  if (name.empty()) return "no program was given";
  if (!program.is_absolute())
    return "\"" + name + "\" is not an absolute path: a program is started only by its full path, never searched for";
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "the program \"" + name + "\" does not exist";
    return "the program \"" + name + "\" cannot be reached: " + std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) return "\"" + name + "\" is not a program file";
  if (::access(program.c_str(), X_OK) != 0) return "the program \"" + name + "\" is not executable";
  return {};
}

std::string RunResult::FirstErrorLine() const {
  size_t start = 0;
  while (start < errorOutput.size()) {
    size_t end = errorOutput.find('\n', start);
    if (end == std::string::npos) end = errorOutput.size();
    std::string line = errorOutput.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
    start = end + 1;
  }
  return {};
}

StartResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  StartResult r = Spawn(argv, workdir, false, false, false).start;
  if (r.ok) {
    const pid_t pid = r.pid;
    std::thread([pid] {
      int status;
      WaitBlocking(pid, status);
    }).detach();
  }
  return r;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  RunOptions options;
  options.workdir = workdir;
  return RunProgram(argv, options);
}

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  RunResult r;
  const bool limited = options.timeLimit.count() > 0;
  Spawned s = Spawn(argv, options.workdir, limited, options.captureErrors, options.quiet);
  if (!s.start.ok) {
    r.reason = s.start.reason;
    return r;
  }
  r.started = true;
  const pid_t pid = s.start.pid;
  int status = 0;
  if (!limited && s.errRead < 0) {
    if (WaitBlocking(pid, status) < 0) {
      r.reason = std::string("lost track of the program: ") + std::strerror(errno);
      return r;
    }
    r.exitCode = ExitCodeOf(status);
    return r;
  }

  // Wait for the end of the program, its error output and the time limit at once.
  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  int errFd = s.errRead;
  if (errFd >= 0) ::fcntl(errFd, F_SETFL, ::fcntl(errFd, F_GETFL) | O_NONBLOCK);
  bool ended = false;
  for (;;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      ended = true;
      break;
    }
    if (w < 0 && errno != EINTR) {
      r.reason = std::string("lost track of the program: ") + std::strerror(errno);
      break;
    }
    int timeout = -1;
    if (limited) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        WaitBlocking(pid, status);
        r.timedOut = true;
        r.reason = "\"" + argv[0] + "\" did not finish within " + LimitText(options.timeLimit) + " and was stopped";
        break;
      }
      timeout = static_cast<int>(std::min<long long>(left.count() + 1, 60000));
    }
    pollfd fds[2];
    nfds_t n = 0;
    if (pidfd >= 0) fds[n++] = {pidfd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    // Without a process descriptor (old kernels) the end of the program is polled for.
    if (pidfd < 0 && (timeout < 0 || timeout > 20)) timeout = 20;
    if (::poll(fds, n, timeout) < 0 && errno != EINTR) timeout = 20;
    if (errFd >= 0 && !ReadErrors(errFd, r.errorOutput)) {
      ::close(errFd);
      errFd = -1;
    }
  }
  if (errFd >= 0) {
    // What the program wrote before it ended; helpers that outlive it are not waited for.
    ReadErrors(errFd, r.errorOutput);
    ::close(errFd);
  }
  if (pidfd >= 0) ::close(pidfd);
  if (ended || r.timedOut) r.exitCode = ExitCodeOf(status);
  return r;
}

}  // namespace kv::os
