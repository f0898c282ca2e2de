/*
 * Starts programs as child processes, waits for them and hands back their exit code and what they
 * wrote. The kvcad runners and the ezdxf check go through Spawn, which collects the output in
 * files of a temporary folder that lasts only for the call. The two installed roots are set up by
 * running kvcad itself on first use, then kept until the process ends.
 */
#include "HostRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kvtest {
namespace fs = std::filesystem;

// Output goes to files and not to pipes, so the child can write as much as it likes while the
// parent just waits; a full pipe that nobody reads would block both.
RunResult Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string* input,
                const char* folder) {
  TempDir capture;
  const std::string inFile = input ? (capture.path / "in").string() : std::string("/dev/null");
  if (input) WriteText(inFile, *input);
  const std::string outFile = (capture.path / "out").string(), errFile = (capture.path / "err").string();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open(inFile.c_str(), O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::unsetenv("KVCAD_REGISTRY");
    ::unsetenv("KVCAD_CREDENTIALS");
    ::unsetenv("KVCAD_ROOT");
    // The child leaves through _exit, with 126 for a bad folder and 127 for a failed exec. A
    // normal exit would run the static destructors in the child and delete installed roots the
    // parent still uses.
    if (folder && ::chdir(folder) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  // A child ended by a signal gets 128 plus its number, as shells report it: signal 9 gives 137.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(outFile);
  r.err = ReadText(errFile);
  return r;
}

RunResult Kvcad(const std::vector<std::string>& args) { return Spawn(KVCAD_EXE, args); }
RunResult KvcadFed(const std::vector<std::string>& args, const std::string& input) {
  return Spawn(KVCAD_EXE, args, &input);
}
RunResult KvcadInSources(const std::vector<std::string>& args) {
  return Spawn(KVCAD_EXE, args, nullptr, KVCAD_SOURCE_DIR);
}

TempDir::TempDir() {
  const char* base = std::getenv("TEST_TMPDIR");
  std::random_device rd;
  path = fs::path(base ? base : fs::temp_directory_path().string()) /
         ("kvhost-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path);
}

TempDir::~TempDir() {
  // The error code overload doesn't throw on a failed removal, which in a destructor would end the
  // process.
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> EzdxfFacts(const fs::path& dxf) {
  const char* py = std::getenv("KV_PYTHON");
  const std::string python = py && *py ? py : "/usr/bin/python3";
  const std::string tool = std::string(KVCAD_SOURCE_DIR) + "/tests/tools/ezdxf_check.py";
  TempDir capture;
  RunResult r = Spawn(python, {tool, "--lines", dxf.string()});
  std::vector<std::string> facts;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) facts.push_back(line);
  // A failing check adds its exit code and error text as one more fact, so a test that prints the
  // facts shows the cause.
  if (r.code != 0) facts.push_back("exit=" + std::to_string(r.code) + " " + r.err);
  return facts;
}

// The equals sign is part of the match, so the key "line" doesn't pick up "lines=3". The first
// match wins, and a value that isn't a number reads as 0.
int Fact(const std::vector<std::string>& facts, const std::string& key) {
  for (const auto& f : facts)
    if (f.rfind(key + "=", 0) == 0) return std::atoi(f.c_str() + key.size() + 1);
  return 0;
}

const fs::path& InstalledRoot() {
  static TempDir dir;
  // Runs once, on the first call. If the setup throws, the static stays uninitialized and the next
  // call tries again.
  static const bool done = [] {
    const RunResult r = Kvcad({"setup", "--root", (dir.path / "root").string()});
    if (r.code != 0) throw std::runtime_error("kvcad setup failed: " + r.err);
    return true;
  }();
  (void)done;
  static const fs::path root = dir.path / "root";
  return root;
}

const fs::path& StandInHooksRoot() {
  static TempDir dir;
  static const bool done = [] {
    const fs::path root = dir.path / "root";
    const RunResult r = Kvcad({"setup", "--root", root.string()});
    if (r.code != 0) throw std::runtime_error("kvcad setup failed: " + r.err);
    const fs::path settings = root / "KvCAD" / "kvcad.reg";
    std::string text = ReadText(settings);
    // The separator goes with the name, so "A;KvCADLib03;B" becomes "A;B" with no empty entry left
    // behind.
    const std::string real = ";KvCADLib03";
    const size_t at = text.find(real);
    if (at == std::string::npos) throw std::runtime_error("no KvCADLib03 in " + settings.string());
    text.erase(at, real.size());
    WriteText(settings, text);
    return true;
  }();
  (void)done;
  static const fs::path root = dir.path / "root";
  return root;
}

}  // namespace kvtest
