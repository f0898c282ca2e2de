#pragma once
// KvDLL.KvFTP: one FTP operation per call over the platform's client; false for any server,
// network or login failure, never a message.
#include <cstdint>
#include <string>

#include "platform/com/Dispatch.h"

namespace kv::services {

class KvFTP : public com::DispatchOf<KvFTP> {
 public:
  static constexpr const char* kClassName = "KvFTP";
  static void DefineMembers(com::ClassBuilder<KvFTP>& c);

  bool FtpFile(const std::string& ipStr, const std::string& ftpUserName,
               const std::string& ftpPwd, const std::string& sFilename,
               const std::string& dFilename, int32_t ascii, const std::string& method);
  bool FtpDir(const std::string& ipStr, const std::string& ftpUserName, const std::string& ftpPwd,
              const std::string& dDirName, const std::string& method);
  bool MoveItem(const std::string& ipStr, const std::string& ftpUserName,
                const std::string& ftpPwd, const std::string& remoteFName,
                const std::string& libFName);
  bool FTPFileIsExist(const std::string& scUserAgent, const std::string& host,
                      const std::string& user, const std::string& pwd,
                      const std::string& pathName, const std::string& fName);
};

}  // namespace kv::services
