#pragma once
// A throw-away pyftpdlib server on 127.0.0.1 (tests/platform/net/ftpserver.py) for the FTP
// tests: started on a free port, stopped when its stdin closes or on SIGTERM.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

inline std::string Python() {
  const char* p = std::getenv("KV_PYTHON");
  return (p && *p) ? p : "/usr/bin/python3";
}

inline bool PythonHas(const std::string& module) {
  const std::string cmd = Python() + " -c 'import " + module + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

class FtpServer {
 public:
  struct User {
    std::string name, password, home;
  };

  FtpServer() = default;
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;
  ~FtpServer() { Stop(); }

  // Empty on success, otherwise why the server is not up. certPem turns on FTPS.
  std::string Start(const std::vector<User>& users, const std::string& certPem = {}) {
    Stop();
    int in[2], out[2];
    if (::pipe(in) != 0) return "cannot make a pipe";
    if (::pipe(out) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return "cannot make a pipe";
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<std::string> args = {
        Python(), std::string(KVCAD_SOURCE_DIR) + "/tests/platform/net/ftpserver.py"};
    if (!certPem.empty()) args.insert(args.end(), {"--tls", certPem});
    args.push_back("0");
    for (const auto& u : users) args.push_back(u.name + ":" + u.password + ":" + u.home);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    if (rc != 0) {
      pid_ = -1;
      ::close(out[0]);
      return "cannot start " + args[0];
    }
    // The script prints its port once it listens.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (line.find('\n') == std::string::npos) return "the test FTP server did not start";
    address_ = "127.0.0.1:" + line.substr(0, line.find('\n'));
    return {};
  }

  void Stop() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    address_.clear();
  }

  // "127.0.0.1:port", the server argument of the FTP calls.
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string address_;
};

}  // namespace kvtest
