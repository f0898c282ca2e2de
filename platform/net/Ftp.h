#pragma once
// A small FTP client. Every call opens its own connection, does one thing and closes it, so
// nothing is shared between calls and a call is safe from any thread.
//
// Remote paths are relative to the login folder unless they start with "/". Names with ".."
// components or control characters are refused with kv::vb::Error 5 before anything is sent;
// so are malformed server texts and user names or passwords with control characters.
// Everything the server or the network can make go wrong gives a Result with ok == false and
// a reason a user understands; the password never appears in a reason.
#include <string>

namespace kv::net {

enum class TransferMode { Ascii, Binary };

struct Login {
  std::string user;
  std::string password;
};

struct FtpOptions {
  bool active = false;            // active transfers (PORT from our address) instead of passive
  long connectTimeoutMs = 15000;  // reaching the server and each server reply
  long totalTimeoutMs = 300000;   // the whole call, transfer included; 0 = no limit
  std::string caFile;             // trust these certificates for TLS (empty: the system's)
};

struct Result {
  bool ok = false;
  std::string reason;  // empty when ok
  explicit operator bool() const noexcept { return ok; }
};

// Fetches remotePath into localPath. The local file is replaced only when the whole transfer
// succeeded (written beside it first, then renamed); otherwise it is left as it was.
Result Download(const std::string& server, const Login& login, const std::string& remotePath,
                const std::string& localPath, TransferMode mode, const FtpOptions& options = {});

// Stores the local file as remotePath, replacing a remote file of that name.
Result Upload(const std::string& server, const Login& login, const std::string& localPath,
              const std::string& remotePath, TransferMode mode, const FtpOptions& options = {});

Result DeleteFile(const std::string& server, const Login& login, const std::string& remotePath,
                  const FtpOptions& options = {});
Result MakeDir(const std::string& server, const Login& login, const std::string& remotePath,
               const FtpOptions& options = {});
Result RemoveDir(const std::string& server, const Login& login, const std::string& remotePath,
                 const FtpOptions& options = {});

// ok when `folder` (empty: the login folder) can be entered and lists an entry named exactly
// `name`. A folder that cannot be entered gives false, not a search of the login folder.
// `name` is a bare name: one with "/" is refused like "..".
Result FileExists(const std::string& server, const Login& login, const std::string& folder,
                  const std::string& name, const FtpOptions& options = {});

// Raises kv::vb::Error 5 when `path` is not acceptable as a remote path (empty, a ".."
// component, a control character); `what` names it in the message.
void CheckRemotePath(const std::string& path, const char* what = "remote path");

}  // namespace kv::net
