#include "platform/os/Replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/vb/Error.h"

namespace kv::os {
namespace fs = std::filesystem;

namespace {

int ErrorNumber(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return kv::vb::kErrPathNotFound;
    case EACCES: case EPERM: case EROFS: return kv::vb::kErrPermissionDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return kv::vb::kErrDiskFull;
    default: return 75;
  }
}

[[noreturn]] void Raise(int err, const std::string& what, const fs::path& path) {
  kv::vb::Raise(ErrorNumber(err), what + " \"" + path.string() + "\": " + std::strerror(err));
}

// A link's final target, relative links read from the link's own folder; a path that is no
// link comes back as it is. Bounded, so a loop of links ends in an error.
fs::path FollowLinks(fs::path path) {
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path next = fs::read_symlink(path, ec);
    if (ec) Raise(ec.value(), "cannot follow the link", path);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  Raise(ELOOP, "cannot follow the link", path);
}

// Write permission as the user sees it; for root, who may write anything, a file without
// any write bit still counts as protected, since that is how a person marks it read-only.
bool MayWrite(const fs::path& file, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return ::access(file.c_str(), W_OK) == 0;
}

void RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    char* stop = nullptr;
    const long pid = std::strtol(rest.c_str(), &stop, 10);
    if (pid <= 0 || stop == rest.c_str() || *stop != '-') continue;
    if (pid == ::getpid()) continue;  // another guard of this process is still writing
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(it->path(), ignored))) fs::remove(it->path(), ignored);
  }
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

std::string TemporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

ReplacementFile::ReplacementFile(const fs::path& given) {
  if (given.filename().empty()) kv::vb::Raise(75, "no file name in \"" + given.string() + "\"");
  target_ = FollowLinks(given);
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");

  struct stat old {};
  replacing_ = ::stat(target_.c_str(), &old) == 0;
  if (replacing_) {
    if (S_ISDIR(old.st_mode)) kv::vb::Raise(75, "\"" + given.string() + "\" is a folder, not a file");
    if (!MayWrite(target_, old))
      kv::vb::Raise(75, "the file \"" + given.string() + "\" is write-protected and was left as it is");
    mode_ = old.st_mode & 07777;
    uid_ = old.st_uid;
    gid_ = old.st_gid;
  } else {
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
      kv::vb::Raise(kv::vb::kErrPathNotFound, "the folder of \"" + given.string() + "\" does not exist");
  }

  const std::string prefix = TemporaryPrefix(target_);
  RemoveLeftovers(folder, prefix);

  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::ostringstream name;
    name << prefix << ::getpid() << '-' << counter++ << '-' << std::hex << rng();
    temp_ = folder / name.str();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) Raise(errno, "cannot write into the folder of", given);
  }
  if (fd_ < 0) Raise(EEXIST, "cannot make a temporary file for", given);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Fail(int err, const std::string& what) {
  Discard();
  Raise(err, what, target_);
}

void ReplacementFile::Write(std::string_view bytes) {
  if (fd_ < 0) kv::vb::Raise(75, "the new version of \"" + target_.string() + "\" is closed");
  if (!WriteAll(fd_, bytes)) Fail(errno, "cannot write");
}

void ReplacementFile::Commit() {
  if (committed_) return;
  if (fd_ < 0) kv::vb::Raise(75, "the new version of \"" + target_.string() + "\" is closed");
  // A writer that filled the file by name may have replaced it; flush what is there now.
  const int named = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (named < 0) Fail(errno, "cannot reopen the new version of");
  const int flushed = ::fsync(named) == 0 ? 0 : errno;
  const bool sameFile = [&] {
    struct stat a {}, b {};
    return ::fstat(named, &a) == 0 && ::fstat(fd_, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
  }();
  const int modeFd = sameFile ? fd_ : named;
  if (flushed != 0) {
    ::close(named);
    Fail(flushed, "cannot flush");
  }
  if (replacing_) {
    if (::geteuid() == 0 && uid_ >= 0)
      (void)!::fchown(modeFd, static_cast<uid_t>(uid_), static_cast<gid_t>(gid_));
    if (::fchmod(modeFd, static_cast<mode_t>(mode_)) != 0) {
      const int err = errno;
      ::close(named);
      Fail(err, "cannot keep the mode of");
    }
  }
  ::close(named);
  if (::fsync(fd_) != 0 && sameFile) Fail(errno, "cannot flush");
  const int closing = ::close(fd_);
  fd_ = -1;
  if (closing != 0 && sameFile) {
    const int err = errno;
    ::unlink(temp_.c_str());
    Raise(err, "cannot write", target_);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    Raise(err, "cannot replace", target_);
  }
  committed_ = true;
  // The rename itself must reach the disk too.
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace kv::os
