#include "platform/registry/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/vb/Error.h"

namespace kv::registry::detail {
namespace {

[[noreturn]] void RaiseIo(int err, const std::string& what, const std::filesystem::path& file) {
  const int number = err == ENOSPC || err == EDQUOT ? vb::kErrDiskFull
                     : err == EACCES || err == EPERM || err == EROFS ? vb::kErrPermissionDenied
                                                                     : 75;
  throw vb::Error(number, vb::StandardDescription(number) + ": cannot " + what + " " + file.string() + " (" +
                              std::strerror(err) + ")");
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(file, ec)) return file;
  auto target = std::filesystem::read_symlink(file, ec);
  if (ec) return file;
  return target.is_absolute() ? target : file.parent_path() / target;
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    RaiseIo(errno, "read", file);
  }
  return ReadOpenFile(fd.get(), file);
}

std::string ReadOpenFile(int fd, const std::filesystem::path& file) {
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseIo(errno, "read", file);
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  return content;
}

void WriteFileAtomic(const std::filesystem::path& file, std::string_view content, mode_t mode) {
  const auto target = WriteTarget(file);
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');

  Fd fd(::mkstemp(name.data()));
  if (fd.get() < 0) RaiseIo(errno, "write", file);
  const std::string temp(name.data());
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    RaiseIo(err, "write", file);
  };

  if (::fchmod(fd.get(), mode) != 0) fail(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);

  // The rename is durable only once the folder is on disk too; a failure here loses nothing.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace kv::registry::detail
