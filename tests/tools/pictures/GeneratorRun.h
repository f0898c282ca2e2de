#pragma once
// Running a pictures generator as the build runs it, and reading what a dialog names: the
// helpers the generators' tests share.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "tests/tools/Files.h"

namespace kvtest {

inline const std::filesystem::path kPictures = std::filesystem::path("KvCAD") / "App" / std::filesystem::path(u8"图片");

// A scratch folder of this process, removed with the object.
struct Scratch {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kv_pictures_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
  Scratch() { std::filesystem::create_directories(dir); }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct Generated {
  int code = -1;
  std::string err;
};

// The generator `program` run with `args`, writing below `out`.
inline Generated Generate(const std::string& program, const std::filesystem::path& out,
                          const std::vector<std::string>& args) {
  const std::filesystem::path err = out.parent_path() / (out.filename().string() + ".err");
  std::string command = program;
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(err)};
}

// Every file below `dir`, as paths relative to it.
inline std::set<std::filesystem::path> FilesBelow(const std::filesystem::path& dir) {
  std::set<std::filesystem::path> files;
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), dir));
  return files;
}

struct Shown {
  std::string control;  // "Image1"
  std::string picture;  // "GB5782Z"
};

// The pictures a transcript's "picture" lines name ("FrmX.Image1 \"GB5782Z\" ..."), by
// dialog; false in `ok` when a line does not read so.
inline void AddShown(const std::vector<std::pair<std::string, std::string>>& lines,
                     std::map<std::string, std::vector<Shown>>& dialogs, bool& ok) {
  for (const auto& [kind, text] : lines) {
    if (kind != "picture") continue;
    const size_t dot = text.find('.'), space = text.find(' '), open = text.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
    if (!(dot < space && close != std::string::npos)) {
      ok = false;
      continue;
    }
    dialogs[text.substr(0, dot)].push_back({text.substr(dot + 1, space - dot - 1), text.substr(open + 1, close - open - 1)});
  }
}

}  // namespace kvtest
