#pragma once
// Runs a shell command line for a test and collects what it printed, line by line.
#include <cstdio>
#include <string>
#include <vector>

namespace kvtest {

// The output lines without their line ends; `status` gets pclose's status when given.
inline std::vector<std::string> OutputLines(const std::string& command, int* status = nullptr) {
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  const int rc = ::pclose(out);
  if (status) *status = rc;
  return lines;
}

}  // namespace kvtest
