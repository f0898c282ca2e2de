#pragma once
// Fixtures written by independent writers (tests/platform/xlsx/fixtures.py, with openpyxl and
// xlwt) and what openpyxl reads back (dump.py), for the workbook layer's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Process.h"
#include "platform/vb/Error.h"
#include "tests/platform/os/TempFolder.h"
#include "tests/tools/Files.h"
#include "tests/tools/FtpServer.h"

namespace kvtest {

inline std::string XlsxScript(const char* name) {
  return std::string(KVCAD_SOURCE_DIR) + "/tests/platform/xlsx/" + name;
}

// Writes the fixture `name` into the folder; fails the test when the writer fails.
inline std::filesystem::path Fixture(const TempFolder& dir, const std::string& name,
                                     const std::string& file = {}) {
  const auto path = dir / (file.empty() ? name + ".xlsx" : file);
  kv::os::RunOptions o;
  o.captureErrors = true;
  const auto r = kv::os::RunProgram({Python(), XlsxScript("fixtures.py"), name, path.string()}, o);
  EXPECT_TRUE(r.started && r.exitCode == 0) << name << ": " << r.reason << r.errorOutput;
  return path;
}

// What openpyxl reads: key -> values (several for merges and breaks).
struct OpenpyxlView {
  bool loaded = false;
  std::string errors;
  std::multimap<std::string, std::string> facts;

  std::string Get(const std::string& key) const {
    auto it = facts.find(key);
    return it == facts.end() ? std::string() : it->second;
  }
  std::vector<std::string> All(const std::string& key) const {
    std::vector<std::string> out;
    auto [a, b] = facts.equal_range(key);
    for (auto it = a; it != b; ++it) out.push_back(it->second);
    return out;
  }
  // Every fact of one sheet, to compare a sheet before and after.
  std::multimap<std::string, std::string> Of(const std::string& sheet) const {
    std::multimap<std::string, std::string> out;
    for (const auto& [k, v] : facts)
      if (k.find(":" + sheet + "!") != std::string::npos || k.find(":" + sheet + "=") != std::string::npos ||
          k == "merge:" + sheet || k == "break:" + sheet)
        out.emplace(k, v);
    return out;
  }
};

inline OpenpyxlView Openpyxl(const std::filesystem::path& file) {
  const auto out = file.parent_path() / (file.filename().string() + ".facts");
  kv::os::RunOptions o;
  o.captureErrors = true;
  const auto r = kv::os::RunProgram(
      {"/bin/sh", "-c", "exec \"$0\" \"$1\" \"$2\" > \"$3\"", Python(), XlsxScript("dump.py"), file.string(), out.string()}, o);
  OpenpyxlView v;
  v.loaded = r.started && r.exitCode == 0;
  v.errors = r.errorOutput;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) v.facts.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  std::filesystem::remove(out);
  return v;
}

inline kv::vb::Error ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error was raised";
  return kv::vb::Error(0, "");
}

// The names in a folder, to see that nothing was left behind.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kvtest
