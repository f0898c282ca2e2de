#pragma once
// Whole-file reads and writes for tests that check bytes on disk.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders as needed.
inline void Put(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace kvtest
