#include "platform/net/KvFtpOps.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vb/Error.h"

namespace kv::net {
namespace {

bool Report(const Result& r, std::string* reason) {
  if (reason) *reason = r.reason;
  return r.ok;
}

bool Unknown(const std::string& what, const std::string& method, std::string* reason) {
  if (reason) *reason = "unknown " + what + " method \"" + method + "\"";
  return false;
}

TransferMode ModeOf(std::int32_t ascii) {
  return ascii == 1 ? TransferMode::Ascii : TransferMode::Binary;
}

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void CheckLibName(const std::string& name) {
  CheckRemotePath(name, "file name");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    kv::vb::Raise(kv::vb::kErrInvalidCall,
                  "the file name \"" + name + "\" must be a bare name without \"/\" or \"\\\"");
  if (name == ".")
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the file name \".\" is not a file name");
}

// The private temporary copy; removed on every path, a failure to remove it is reported.
class TempCopy {
 public:
  TempCopy() {
    std::string pattern = TempFolder() + "/kvftp-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0)
      kv::vb::Raise(75, "cannot make a temporary file in \"" + TempFolder() +
                            "\": " + std::strerror(errno));
    ::close(fd);
    path_ = buf.data();
  }
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;
  ~TempCopy() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  void Remove() {
    std::string p = std::move(path_);
    path_.clear();
    if (::unlink(p.c_str()) != 0 && errno != ENOENT)
      kv::vb::Raise(75, "cannot remove the temporary file \"" + p + "\": " + std::strerror(errno));
  }

 private:
  std::string path_;
};

}  // namespace

bool FtpFile(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
             const std::string& S_Filename, const std::string& D_Filename, std::int32_t ASCii,
             const std::string& Method, const FtpOptions& options, std::string* reason) {
  Login login{FtpUserName, FTPPwd};
  if (Method == "DownLoad")
    return Report(Download(IPStr, login, S_Filename, D_Filename, ModeOf(ASCii), options), reason);
  if (Method == "UpLoad")
    return Report(Upload(IPStr, login, S_Filename, D_Filename, ModeOf(ASCii), options), reason);
  if (Method == "Del") return Report(DeleteFile(IPStr, login, S_Filename, options), reason);
  return Unknown("file", Method, reason);
}

bool FtpDir(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
            const std::string& D_DirName, const std::string& Method, const FtpOptions& options,
            std::string* reason) {
  Login login{FtpUserName, FTPPwd};
  if (Method == "Add") return Report(MakeDir(IPStr, login, D_DirName, options), reason);
  if (Method == "Del") return Report(RemoveDir(IPStr, login, D_DirName, options), reason);
  return Unknown("folder", Method, reason);
}

bool MoveItem(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
              const std::string& RemoteFName, const std::string& LibFName,
              const FtpOptions& options, std::string* reason) {
  CheckLibName(LibFName);
  CheckRemotePath(RemoteFName, "remote file name");
  TempCopy copy;
  if (!FtpFile(IPStr, FtpUserName, FTPPwd, RemoteFName, copy.Path(), 2, "DownLoad", options,
               reason))
    return false;
  bool stored = FtpFile(IPStr, FtpUserName, FTPPwd, copy.Path(),
                        std::string(kDeletedFolder) + LibFName, 2, "UpLoad", options, reason);
  copy.Remove();
  if (!stored) return false;
  return FtpFile(IPStr, FtpUserName, FTPPwd, RemoteFName, {}, 2, "Del", options, reason);
}

bool FTPFileIsExist(const std::string& /*scUserAgent*/, const std::string& host,
                    const std::string& User, const std::string& Pwd, const std::string& PathName,
                    const std::string& FName, const FtpOptions& options, std::string* reason) {
  return Report(FileExists(host, Login{User, Pwd}, PathName, FName, options), reason);
}

}  // namespace kv::net
