#pragma once
// Runs the built kvcad as a user would and collects what it printed.
#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

struct RunResult {
  int code = -1;
  std::string out, err;
};

// Any program with these arguments, stdin from /dev/null or from a file holding `input`, in a
// clean environment for the settings, in `folder` when one is given.
RunResult Spawn(const std::string& exe, const std::vector<std::string>& args,
                const std::string* input = nullptr, const char* folder = nullptr);
// kvcad with these arguments, stdin from /dev/null, in a clean environment for the settings.
RunResult Kvcad(const std::vector<std::string>& args);
// The same with standard input read from a file holding `input`, as a shell fed from a pipe.
RunResult KvcadFed(const std::vector<std::string>& args, const std::string& input);
// kvcad run from the sources, as scripts/demo runs it (the demo names its files relative to them).
RunResult KvcadInSources(const std::vector<std::string>& args);

// A fresh folder under the test temp dir, removed by the destructor.
struct TempDir {
  TempDir();
  ~TempDir();
  std::filesystem::path path;
};

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

// /usr/bin/python3 (or $KV_PYTHON) on tests/tools/ezdxf_check.py --lines: one "key=value" each.
std::vector<std::string> EzdxfFacts(const std::filesystem::path& dxf);
// The number after "key=" among the facts, 0 when absent.
int Fact(const std::vector<std::string>& facts, const std::string& key);

// One installed root per test process (setup takes a moment).
const std::filesystem::path& InstalledRoot();
// The same installation without KvCADLib03 in its library list, for runs that load the test
// stand-in of the command hooks (KV_HOOKS_LIB) in place of the real ones.
const std::filesystem::path& StandInHooksRoot();

}  // namespace kvtest
