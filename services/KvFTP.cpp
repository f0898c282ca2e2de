#include "services/KvFTP.h"

#include "platform/net/KvFtpOps.h"

namespace kv::services {

void KvFTP::DefineMembers(com::ClassBuilder<KvFTP>& c) {
  c.Method("FtpFile", &KvFTP::FtpFile)
      .Method("FtpDir", &KvFTP::FtpDir)
      .Method("MoveItem", &KvFTP::MoveItem)
      .Method("FTPFileIsExist", &KvFTP::FTPFileIsExist);
}

bool KvFTP::FtpFile(const std::string& ipStr, const std::string& ftpUserName,
                    const std::string& ftpPwd, const std::string& sFilename,
                    const std::string& dFilename, int32_t ascii, const std::string& method) {
  return net::FtpFile(ipStr, ftpUserName, ftpPwd, sFilename, dFilename, ascii, method);
}

bool KvFTP::FtpDir(const std::string& ipStr, const std::string& ftpUserName,
                   const std::string& ftpPwd, const std::string& dDirName,
                   const std::string& method) {
  return net::FtpDir(ipStr, ftpUserName, ftpPwd, dDirName, method);
}

bool KvFTP::MoveItem(const std::string& ipStr, const std::string& ftpUserName,
                     const std::string& ftpPwd, const std::string& remoteFName,
                     const std::string& libFName) {
  return net::MoveItem(ipStr, ftpUserName, ftpPwd, remoteFName, libFName);
}

bool KvFTP::FTPFileIsExist(const std::string& scUserAgent, const std::string& host,
                           const std::string& user, const std::string& pwd,
                           const std::string& pathName, const std::string& fName) {
  return net::FTPFileIsExist(scUserAgent, host, user, pwd, pathName, fName);
}

}  // namespace kv::services
