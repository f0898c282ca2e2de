/*
 * Gives the drawing-file tests their paths, raw file contents and two checks on saved files.
 * ExpectHandlesSound examines the text with the project's own GroupReader, while Ezdxf runs a
 * Python script on a file and returns its output as an EzdxfView to be queried. The directories
 * come from KVCAD_SOURCE_DIR and KVCAD_BINARY_DIR, which the build must define.
 */
#pragma once
// Helpers of the drawing-file tests: temporary paths, fixtures and the independent ezdxf check.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dxf/Groups.h"

namespace kv::dxf::testing {

inline std::string Fixture(const std::string& name) {
  return std::string(KVCAD_SOURCE_DIR) + "/tests/fixtures/dxf/" + name;
}

// One directory shared by the tests and not emptied here, so callers need file names of their own.
inline std::string TempDir() {
  std::string dir = std::string(KVCAD_BINARY_DIR) + "/tests-tmp/dxf";
  std::filesystem::create_directories(dir);
  return dir;
}

// Binary mode keeps the CR LF line ends, so contents compare byte for byte. A file that cannot be
// opened gives an empty string.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What ezdxf sees in a file: "key=value" lines of tests/tools/ezdxf_check.py --lines.
struct EzdxfView {
  // Stays -1 when the tool could not be started or did not exit normally.
  int exitCode = -1;
  // A multimap because keys such as text, attrib and xdata occur once per item found.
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

// Every record of a saved file has its own handle and $HANDSEED lies above all of them.
inline void ExpectHandlesSound(const std::string& text) {
  GroupReader r(text);
  Group g;
  std::set<std::uint64_t> seen;
  std::uint64_t seed = 0;
  bool nextIsSeed = false;
  while (r.Next(g)) {
    if (g.code == 9) {
      // The seed also uses group 5. Without this flag it would be taken for a record's handle, and
      // no seed could lie above itself.
      nextIsSeed = g.raw == "$HANDSEED";
    } else if (nextIsSeed && g.code == 5) {
      seed = g.h, nextIsSeed = false;
    } else if (g.code == 5 || g.code == 105) {
      EXPECT_TRUE(seen.insert(g.h).second) << "line " << g.line << " " << g.raw;
    }
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_GT(seed, *seen.rbegin());
  // The reader yields 0 for a handle it cannot parse, so this also finds unreadable ones.
  EXPECT_EQ(seen.count(0), 0u);
}

inline EzdxfView Ezdxf(const std::string& path) {
  const char* py = std::getenv("KV_PYTHON");
  // Error output is merged in, so a Python traceback ends up in the text that failed assertions
  // print.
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
    // Splits at the first equals sign, so values may contain more of them. Lines without one are
    // no facts but remain in output.
    auto eq = line.find('=');
    if (eq != std::string::npos) v.facts.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return v;
}

}  // namespace kv::dxf::testing
