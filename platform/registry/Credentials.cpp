#include "platform/registry/Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/registry/AtomicFile.h"
#include "platform/registry/RegFile.h"
#include "platform/vb/Error.h"

namespace kv::registry {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Line {
  std::string raw;
  std::string key;  // empty for blank and comment lines
  std::string value;
};

// Never quotes a line back: it may hold a secret.
std::vector<Line> ParseLines(std::string_view content, const std::filesystem::path& file) {
  std::vector<Line> lines;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view raw = content.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line{std::string(raw), {}, {}};
    const auto text = Trim(raw);
    if (!text.empty() && text.front() != '#' && text.front() != ';') {
      const auto eq = text.find('=');
      const auto key = eq == std::string_view::npos ? std::string_view() : Trim(text.substr(0, eq));
      if (key.empty())
        throw vb::Error(vb::kErrInvalidCall, "Credentials file " + file.string() + ", line " + std::to_string(lineNo) +
                                                 ": expected key = value");
      auto value = Trim(text.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      line.key = key;
      line.value = value;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string ReadPrivate(const std::filesystem::path& file, std::string_view key) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT)
      throw vb::Error(vb::kErrFileNotFound, "File not found: the credentials file " + file.string() +
                                                " does not exist; it must hold \"" + std::string(key) +
                                                "\" and be private to its owner (chmod 600)");
    throw vb::Error(vb::kErrPermissionDenied,
                    "Permission denied: cannot read the credentials file " + file.string() + " (" + std::strerror(err) + ")");
  }
  struct stat st {};
  // Checked on the open file, so the file judged is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw vb::Error(75, "Path/File access error: the credentials file " + file.string() + " is not a regular file");
  }
  if (st.st_mode & 077) {
    ::close(fd);
    throw vb::Error(vb::kErrPermissionDenied, "Permission denied: the credentials file " + file.string() +
                                                  " can be read by other users; make it private with: chmod 600 " +
                                                  file.string());
  }
  try {
    auto content = detail::ReadOpenFile(fd, file);
    ::close(fd);
    return content;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace

Credentials::Credentials(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path Credentials::DefaultPath(const std::filesystem::path& installRoot) {
  if (auto file = EnvText("KVCAD_CREDENTIALS"); !file.empty()) return file;
  std::filesystem::path root = installRoot.empty() ? std::filesystem::path(EnvText("KVCAD_ROOT")) : installRoot;
  if (root.empty())
    vb::Raise(vb::kErrInvalidCall,
              "no credentials file: set KVCAD_CREDENTIALS to it, or KVCAD_ROOT to the install root");
  return root / "KvCAD" / "credentials";
}

std::optional<std::string> Credentials::Find(std::string_view key) const {
  const auto lines = ParseLines(ReadPrivate(file_, key), file_);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->key.empty() && SameName(it->key, key)) return it->value;
  return std::nullopt;
}

std::string Credentials::Get(std::string_view key) const {
  auto value = Find(key);
  if (!value)
    throw vb::Error(vb::kErrInvalidCall,
                    "the credentials file " + file_.string() + " has no \"" + std::string(key) + "\"");
  return std::move(*value);
}

void Credentials::Set(std::string_view key, std::string_view value) {
  const auto trimmedKey = Trim(key);
  if (trimmedKey.empty() || trimmedKey.size() != key.size() || key.find_first_of("=\r\n#;\"") != std::string_view::npos ||
      key.find('\0') != std::string_view::npos)
    vb::Raise(vb::kErrInvalidCall, "a credentials key is a name without blanks at its ends, '=', quotes or line breaks");
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    vb::Raise(vb::kErrInvalidCall, "a credential for \"" + std::string(key) + "\" cannot hold a line break");

  const auto content = detail::ReadFileIfExists(file_);
  auto lines = content ? ParseLines(*content, file_) : std::vector<Line>{};
  const bool quote = value.empty() || IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"';
  const std::string raw = std::string(key) + " = " + (quote ? "\"" + std::string(value) + "\"" : std::string(value));

  bool replaced = false;
  for (auto it = lines.rbegin(); it != lines.rend() && !replaced; ++it)
    if (!it->key.empty() && SameName(it->key, key)) {
      it->raw = raw;
      replaced = true;
    }
  if (!replaced) lines.push_back({raw, std::string(key), std::string(value)});

  std::string text;
  for (const auto& l : lines) text += l.raw + "\n";
  if (!content && file_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
  }
  detail::WriteFileAtomic(file_, text, 0600);
}

}  // namespace kv::registry
