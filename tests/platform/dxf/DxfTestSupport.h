#pragma once
// Helpers of the drawing-file tests: temporary paths, fixtures and the independent ezdxf check.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kv::dxf::testing {

inline std::string Fixture(const std::string& name) {
  return std::string(KVCAD_SOURCE_DIR) + "/tests/fixtures/dxf/" + name;
}

inline std::string TempDir() {
  std::string dir = std::string(KVCAD_BINARY_DIR) + "/tests-tmp/dxf";
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What ezdxf sees in a file: "key=value" lines of tests/tools/ezdxf_check.py --lines.
struct EzdxfView {
  int exitCode = -1;
  std::multimap<std::string, std::string> facts;
  std::string output;

  std::string Get(const std::string& key) const {
    auto it = facts.find(key);
    return it == facts.end() ? std::string("<none>") : it->second;
  }
  int Count(const std::string& key) const {
    auto it = facts.find(key);
    return it == facts.end() ? 0 : std::atoi(it->second.c_str());
  }
  bool Has(const std::string& key, const std::string& value) const {
    auto [a, b] = facts.equal_range(key);
    for (auto it = a; it != b; ++it)
      if (it->second == value) return true;
    return false;
  }
};

inline EzdxfView Ezdxf(const std::string& path) {
  const char* py = std::getenv("KV_PYTHON");
  std::string cmd = std::string(py && *py ? py : "/usr/bin/python3") + " " + KVCAD_SOURCE_DIR +
                    "/tests/tools/ezdxf_check.py --lines '" + path + "' 2>&1";
  EzdxfView v;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return v;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) v.output += buf;
  int status = pclose(p);
  v.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(v.output);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq != std::string::npos) v.facts.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return v;
}

}  // namespace kv::dxf::testing
