#include "serverconfig/TableScript.h"

#include <regex>
#include <system_error>

#include "platform/db/SqlText.h"
#include "platform/os/Files.h"
#include "platform/vb/Utf8.h"

namespace SrvPrep {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The table a CREATE TABLE statement names: "quoted" as written, a bare name folded to lower
// case as the server folds it; empty for any other statement.
std::string CreatedTable(const std::string& statement) {
  static const std::regex create(
      R"re(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:"((?:[^"]|"")+)"|([A-Za-z_][A-Za-z0-9_$]*)))re",
      std::regex::icase);
  std::smatch m;
  if (!std::regex_search(statement, m, create)) return {};
  if (m[1].matched) {
    std::string name;
    const std::string q = m[1].str();
    for (size_t i = 0; i < q.size(); ++i) {
      name += q[i];
      if (q[i] == '"') ++i;  // "" stands for one quote
    }
    return name;
  }
  std::string name = m[2].str();
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

}  // namespace

std::filesystem::path SupportFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::current_path() : self.parent_path()) / "Support";
}

TableScript SplitBatches(std::string_view text) {
  TableScript script;
  std::string batch = " ";
  const auto flush = [&] {
    const auto statements = kv::db::SplitStatements(batch);
    if (!statements.empty()) {
      script.batches.push_back(batch);
      for (const auto& s : statements)
        if (std::string t = CreatedTable(s); !t.empty()) script.tables.push_back(t);
    }
    batch = " ";
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;
    if (TrimBlanks(line) == "GO") {
      flush();
    } else {
      batch += line;
      batch += "\r\n";
    }
  }
  flush();
  return script;
}

TableScript ReadTableScript(const std::filesystem::path& file) {
  return SplitBatches(kv::os::ReadFile(file));
}

bool IsUsableFolderText(std::string_view folder) {
  if (folder.empty() || folder.front() != '/') return false;
  for (size_t i = 0; i < folder.size();) {
    char32_t c = 0;
    i += kv::vb::DecodeUtf8(folder, i, c);
    if (kv::vb::IsStrayByte(c)) return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '\'' || c == '"') return false;
  }
  return true;
}

}  // namespace SrvPrep
