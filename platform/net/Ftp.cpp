#include "platform/net/Ftp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>

#include "platform/net/LineEnds.h"
#include "platform/vb/Error.h"

namespace kv::net {
namespace {

bool HasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

[[noreturn]] void Refuse(const std::string& detail) {
  kv::vb::Raise(kv::vb::kErrInvalidCall, detail);
}

// host, host:port, [v6] or [v6]:port. Anything else could smuggle a path, a user or a second
// URL into what we hand to libcurl.
void CheckServer(const std::string& server) {
  auto bad = [&] {
    Refuse("the FTP server address \"" + (HasControl(server) ? std::string("?") : server) +
           "\" is not valid (expected host or host:port)");
  };
  if (server.empty() || server.size() > 255) bad();
  std::string host = server, port;
  if (server.front() == '[') {
    auto close = server.find(']');
    if (close == std::string::npos || close == 1) bad();
    for (size_t i = 1; i < close; ++i) {
      unsigned char c = static_cast<unsigned char>(server[i]);
      if (!std::isxdigit(c) && c != ':' && c != '.') bad();
    }
    host = server.substr(0, close + 1);
    std::string rest = server.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') bad();
      port = rest.substr(1);
      if (port.empty()) bad();
    }
  } else {
    auto colon = server.find(':');
    if (colon != std::string::npos) {
      host = server.substr(0, colon);
      port = server.substr(colon + 1);
      if (port.empty()) bad();
    }
    if (host.empty()) bad();
    for (unsigned char c : host)
      if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') bad();
  }
  if (!port.empty()) {
    if (port.size() > 5) bad();
    for (unsigned char c : port)
      if (!std::isdigit(c)) bad();
    long n = std::stol(port);
    if (n < 1 || n > 65535) bad();
  }
}

void CheckLogin(const Login& login) {
  if (HasControl(login.user))
    Refuse("the FTP user name contains control characters");
  if (HasControl(login.password))
    Refuse("the FTP password contains control characters");
}

std::string Encode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A leading "/" reaches the server's root: libcurl takes an empty first component as "CWD /".
std::string Url(const std::string& server, const std::string& path) {
  return "ftp://" + server + "/" + Encode(path);
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Handle = std::unique_ptr<CURL, CurlFree>;
using SList = std::unique_ptr<curl_slist, CurlFree>;

Handle Open(const std::string& url, const Login& login, const FtpOptions& o) {
  GlobalInit();
  Handle h(curl_easy_init());
  if (!h) kv::vb::Raise(kv::vb::kErrOutOfMemory, "cannot start an FTP transfer");
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERNAME, login.user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, login.password.c_str());
  // Explicit TLS when the server offers it; a server that offers it but fails the handshake
  // or the certificate check is a failure, never a silent fall-back to plain text.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (!o.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, o.caFile.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, (o.connectTimeoutMs + 999) / 1000);
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
  if (o.active) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  return h;
}

struct Local {
  std::string error;  // a local read or write failure, reported instead of libcurl's text
};

Result Fail(std::string reason) { return Result{false, std::move(reason)}; }

// The reason is built from our own words and libcurl's fixed texts only: server replies and
// libcurl's error buffer are left out, so nothing the login carried can leak into it.
Result Outcome(CURL* c, CURLcode code, const std::string& server, const Login& login,
               const std::string& what, const Local& local = {}) {
  if (code == CURLE_OK) return Result{true, {}};
  if (!local.error.empty()) return Fail(local.error);
  std::string reason;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      reason = "cannot find the FTP server " + server;
      break;
    case CURLE_COULDNT_CONNECT:
      reason = "cannot connect to the FTP server " + server;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      reason = "the FTP server " + server + " did not answer in time";
      break;
    case CURLE_LOGIN_DENIED:
      reason = "the FTP server " + server + " refused the login of user \"" + login.user + "\"";
      break;
    case CURLE_REMOTE_ACCESS_DENIED:
      reason = "the FTP server " + server + " refused access to the folder of " + what;
      break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
      reason = "the FTP server " + server + " cannot send " + what;
      break;
    case CURLE_UPLOAD_FAILED:
      reason = "the FTP server " + server + " refused to store " + what;
      break;
    case CURLE_QUOTE_ERROR:
      reason = "the FTP server " + server + " refused to " + what;
      break;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      reason = "the secure connection to the FTP server " + server + " failed (" +
               curl_easy_strerror(code) + ")";
      break;
    default:
      reason = "FTP transfer with " + server + " failed for " + what + " (" +
               curl_easy_strerror(code) + ")";
  }
  long reply = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  if (reply >= 400) reason += " (server reply " + std::to_string(reply) + ")";
  return Fail(reason);
}

// Creates a new file beside `target` with the usual permissions (0666 less the umask).
int CreateBeside(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  auto slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::random_device rd;
  for (int attempt = 0; attempt < 50; ++attempt) {
    tempPath = dir + ".kvftp-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++) + "-" + std::to_string(rd() % 1000000) + ".part";
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// In text mode libcurl itself turns incoming CRLF (and a lone CR) into LF.
struct DownloadSink {
  int fd = -1;
  Local local;
  std::string path;

  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        local.error = "cannot write the local file \"" + path + "\": " + std::strerror(errno);
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
};

size_t OnDownload(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  size_t n = size * count;
  std::string_view chunk(data, n);
  return sink->Write(chunk) ? n : 0;
}

struct UploadSource {
  std::FILE* file = nullptr;
  bool text = false;
  CrlfToLf conv;  // libcurl adds the CR again on the way out
  bool atEnd = false;
  std::string pending;
  size_t pendingPos = 0;
  Local local;
  std::string path;
};

size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* src = static_cast<UploadSource*>(user);
  size_t room = size * count;
  while (src->pendingPos == src->pending.size()) {
    if (src->atEnd) return 0;
    char chunk[16384];
    size_t n = std::fread(chunk, 1, sizeof chunk, src->file);
    src->pendingPos = 0;
    if (n == 0) {
      if (std::ferror(src->file)) {
        src->local.error = "cannot read the local file \"" + src->path + "\"";
        return CURL_READFUNC_ABORT;
      }
      src->atEnd = true;
      src->pending = src->text ? src->conv.Finish() : std::string();
      continue;
    }
    std::string_view raw(chunk, n);
    src->pending = src->text ? src->conv.Feed(raw) : std::string(raw);
  }
  size_t n = std::min(room, src->pending.size() - src->pendingPos);
  std::memcpy(buffer, src->pending.data() + src->pendingPos, n);
  src->pendingPos += n;
  return n;
}

size_t OnListing(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  size_t n = size * count;
  if (out->size() + n > (64u << 20)) return 0;  // a listing this large is not a folder we serve
  out->append(data, n);
  return n;
}

// Runs one command (DELE, MKD, RMD) in the login folder.
Result Command(const std::string& server, const Login& login, const std::string& verb,
               const std::string& path, const std::string& what, const FtpOptions& options) {
  CheckServer(server);
  CheckLogin(login);
  CheckRemotePath(path);
  Handle h = Open(Url(server, ""), login, options);
  SList cmds(curl_slist_append(nullptr, (verb + " " + path).c_str()));
  curl_easy_setopt(h.get(), CURLOPT_QUOTE, cmds.get());
  curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
  CURLcode code = curl_easy_perform(h.get());
  return Outcome(h.get(), code, server, login, what + " \"" + path + "\"");
}

void CheckFilePath(const std::string& path) {
  CheckRemotePath(path, "remote file name");
  if (path.back() == '/') Refuse("the remote file name \"" + path + "\" names a folder");
}

}  // namespace

void CheckRemotePath(const std::string& path, const char* what) {
  if (path.empty()) Refuse(std::string("the ") + what + " is empty");
  if (HasControl(path))
    Refuse(std::string("the ") + what + " contains control characters");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0)
      Refuse(std::string("the ") + what + " \"" + path + "\" must not contain \"..\"");
    start = end + 1;
  }
}

Result Download(const std::string& server, const Login& login, const std::string& remotePath,
                const std::string& localPath, TransferMode mode, const FtpOptions& options) {
  CheckServer(server);
  CheckLogin(login);
  CheckFilePath(remotePath);
  if (localPath.empty()) Refuse("the local file name is empty");

  DownloadSink sink;
  const bool text = mode == TransferMode::Ascii;
  sink.path = localPath;
  std::string temp;
  sink.fd = CreateBeside(localPath, temp);
  if (sink.fd < 0)
    return Fail("cannot write into the folder of \"" + localPath + "\": " + std::strerror(errno));
  struct Cleanup {
    int& fd;
    std::string& path;
    bool keep = false;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
      if (!keep) ::unlink(path.c_str());
    }
  } cleanup{sink.fd, temp};

  Handle h = Open(Url(server, remotePath), login, options);
  curl_easy_setopt(h.get(), CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, OnDownload);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);
  CURLcode code = curl_easy_perform(h.get());
  Result r = Outcome(h.get(), code, server, login, "\"" + remotePath + "\"", sink.local);
  if (!r) return r;

  // A replaced file keeps its mode.
  struct stat old{};
  if (::stat(localPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(sink.fd, old.st_mode & 07777);
  if (::fsync(sink.fd) != 0 || ::close(sink.fd) != 0) {
    sink.fd = -1;
    return Fail("cannot write the local file \"" + localPath + "\": " + std::strerror(errno));
  }
  sink.fd = -1;
  if (::rename(temp.c_str(), localPath.c_str()) != 0)
    return Fail("cannot replace the local file \"" + localPath + "\": " + std::strerror(errno));
  cleanup.keep = true;
  return r;
}

Result Upload(const std::string& server, const Login& login, const std::string& localPath,
              const std::string& remotePath, TransferMode mode, const FtpOptions& options) {
  CheckServer(server);
  CheckLogin(login);
  CheckFilePath(remotePath);

  UploadSource src;
  src.text = mode == TransferMode::Ascii;
  src.path = localPath;
  src.file = std::fopen(localPath.c_str(), "rbe");
  if (!src.file)
    return Fail("cannot open the local file \"" + localPath + "\": " + std::strerror(errno));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(src.file, &std::fclose);
  struct stat st{};
  if (::fstat(::fileno(src.file), &st) != 0 || !S_ISREG(st.st_mode))
    return Fail("\"" + localPath + "\" is not a file");

  Handle h = Open(Url(server, remotePath), login, options);
  curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h.get(), CURLOPT_TRANSFERTEXT, src.text ? 1L : 0L);
  curl_easy_setopt(h.get(), CURLOPT_READFUNCTION, OnUpload);
  curl_easy_setopt(h.get(), CURLOPT_READDATA, &src);
  // The size is only known in advance when nothing is converted on the way.
  if (!src.text) curl_easy_setopt(h.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t{st.st_size});
  CURLcode code = curl_easy_perform(h.get());
  return Outcome(h.get(), code, server, login, "\"" + remotePath + "\"", src.local);
}

Result DeleteFile(const std::string& server, const Login& login, const std::string& remotePath,
                  const FtpOptions& options) {
  return Command(server, login, "DELE", remotePath, "delete", options);
}

Result MakeDir(const std::string& server, const Login& login, const std::string& remotePath,
               const FtpOptions& options) {
  return Command(server, login, "MKD", remotePath, "create the folder", options);
}

Result RemoveDir(const std::string& server, const Login& login, const std::string& remotePath,
                 const FtpOptions& options) {
  return Command(server, login, "RMD", remotePath, "remove the folder", options);
}

Result FileExists(const std::string& server, const Login& login, const std::string& folder,
                  const std::string& name, const FtpOptions& options) {
  CheckServer(server);
  CheckLogin(login);
  if (!folder.empty()) CheckRemotePath(folder, "remote folder");
  CheckRemotePath(name, "remote file name");
  if (name.find('/') != std::string::npos)
    Refuse("the remote file name \"" + name + "\" must be a bare name without \"/\"");

  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string url = dir.empty() || dir == "/" ? Url(server, dir) : Url(server, dir + "/");
  Handle h = Open(url, login, options);
  std::string listing;
  curl_easy_setopt(h.get(), CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, OnListing);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &listing);
  CURLcode code = curl_easy_perform(h.get());
  std::string where = dir.empty() ? std::string("the login folder") : "\"" + dir + "\"";
  Result r = Outcome(h.get(), code, server, login, where);
  if (!r) return r;

  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string entry = listing.substr(start, end - start);
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    // Some servers answer NLST with paths rather than bare names.
    if (auto slash = entry.rfind('/'); slash != std::string::npos) entry.erase(0, slash + 1);
    if (entry == name) return Result{true, {}};
    start = end + 1;
  }
  return Fail("\"" + name + "\" is not in " + where + " on the FTP server " + server);
}

}  // namespace kv::net
