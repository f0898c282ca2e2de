#pragma once
// The automation members of KvFTP as free functions over the FTP client, so the class itself
// is a thin wrapper. Server, network and login failures give false, never an error; refused
// names raise kv::vb::Error 5 before anything is sent. `reason`, when given, receives why a
// call gave false (never the password).
#include <cstdint>
#include <string>

#include "platform/net/Ftp.h"

namespace kv::net {

// The deleted-items folder below the login folder that MoveItem moves files into.
inline constexpr const char* kDeletedFolder = "Volume/Deleted/";

// Method "DownLoad" (S_Filename remote -> D_Filename local), "UpLoad" (S_Filename local ->
// D_Filename remote) or "Del" (remote S_Filename). ASCii 1 is a text transfer, anything else
// binary. Any other Method gives false.
bool FtpFile(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
             const std::string& S_Filename, const std::string& D_Filename, std::int32_t ASCii,
             const std::string& Method, const FtpOptions& options = {},
             std::string* reason = nullptr);

// Method "Add" creates the remote folder D_DirName, "Del" removes it; any other gives false.
bool FtpDir(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
            const std::string& D_DirName, const std::string& Method,
            const FtpOptions& options = {}, std::string* reason = nullptr);

// Moves RemoteFName into "Volume/Deleted/" + LibFName: download to a private temporary copy,
// upload, then delete the original. The copy is removed whatever happens; when the upload
// fails the original stays. LibFName must be a bare name (no "/", "\" or "..").
// Raises kv::vb::Error 75 when the temporary copy cannot be made or removed.
bool MoveItem(const std::string& IPStr, const std::string& FtpUserName, const std::string& FTPPwd,
              const std::string& RemoteFName, const std::string& LibFName,
              const FtpOptions& options = {}, std::string* reason = nullptr);

// True when FName is listed in PathName. A folder that cannot be entered gives false.
// scUserAgent means nothing to FTP and is not sent.
bool FTPFileIsExist(const std::string& scUserAgent, const std::string& host,
                    const std::string& User, const std::string& Pwd, const std::string& PathName,
                    const std::string& FName, const FtpOptions& options = {},
                    std::string* reason = nullptr);

}  // namespace kv::net
