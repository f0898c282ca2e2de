#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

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

std::string TempName(const std::string& base) {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::ostringstream s;
  s << '.' << base << ".tmp-" << getpid() << '-' << counter++ << '-' << std::hex << rng();
  return s.str();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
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
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string base = path.filename().string();
  if (base.empty()) kv::vb::Raise(75, "no file name in \"" + path.string() + "\"");
  struct stat old{};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode))
    kv::vb::Raise(75, "\"" + path.string() + "\" is a folder, not a file");

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / TempName(base);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) RaiseErrno(errno, "cannot write into the folder of", path);
  }
  if (fd < 0) RaiseErrno(EEXIST, "cannot make a temporary file for", path);

  auto fail = [&](int err, const std::string& what) {
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseErrno(err, what, path);
  };
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) fail(errno, "cannot keep the mode of");
  if (!WriteAll(fd, bytes)) fail(errno, "cannot write");
  if (::fsync(fd) != 0) fail(errno, "cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    RaiseErrno(err, "cannot write", path);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    RaiseErrno(err, "cannot replace", path);
  }
  // The rename itself must reach the disk too.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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
