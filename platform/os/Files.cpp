#include "platform/os/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/Replace.h"
#include "platform/vb/Error.h"

namespace kv::os {
namespace {

constexpr size_t kMaxNameBytes = 200;

[[noreturn]] void RaiseErrno(int err, const std::string& what, const std::filesystem::path& path) {
  int number = kv::vb::kErrAutomation;
  switch (err) {
    case ENOENT: case ENOTDIR: number = kv::vb::kErrPathNotFound; break;
    case EACCES: case EPERM: case EROFS: number = kv::vb::kErrPermissionDenied; break;
    case ENOSPC: case EDQUOT: case EFBIG: number = kv::vb::kErrDiskFull; break;
    default: number = 75; break;
  }
  kv::vb::Raise(number, what + " \"" + path.string() + "\": " + std::strerror(err));
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  auto refuse = [&](const std::string& why) -> void {
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the file name \"" + std::string(name) + "\" " + why);
  };
  if (name.empty()) refuse("is empty");
  if (name.size() > kMaxNameBytes)
    refuse("is longer than " + std::to_string(kMaxNameBytes) + " bytes");
  if (name == "." || name == "..") refuse("is not a file name");
  if (name.front() == '.') refuse("must not start with \".\"");
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') refuse("must be a bare name without \"/\" or \"\\\"");
    if (u < 0x20 || u == 0x7F) refuse("contains a control character");
  }
  return std::string(name);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  ReplacementFile out(path);
  out.Write(bytes);
  out.Commit();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    kv::vb::Raise(kv::vb::kErrFileNotFound, "\"" + path.string() + "\"");
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseErrno(errno ? errno : EIO, "cannot open", path);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) RaiseErrno(EIO, "cannot read", path);
  return s.str();
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FolderExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void MakeFolders(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !FolderExists(path))
    kv::vb::Raise(75, "cannot make the folder \"" + path.string() + "\": " +
                          (ec ? ec.message() : std::string("a file of that name is in the way")));
}

}  // namespace kv::os
