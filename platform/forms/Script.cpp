#include "platform/forms/Script.h"

#include <fstream>
#include <sstream>

#include "platform/forms/TextUtil.h"

namespace kv::forms {

std::string ScriptLine::Verb() const {
  const size_t blank = text.find_first_of(" \t");
  return detail::Lower(text.substr(0, blank));
}

std::string ScriptLine::Rest() const {
  const size_t blank = text.find_first_of(" \t");
  return blank == std::string::npos ? std::string() : detail::Trim(text.substr(blank));
}

ScriptError::ScriptError(std::string scriptName, int line, const std::string& message)
    : vb::Error(vb::kErrInvalidCall, scriptName + " line " + std::to_string(line) + ": " + message),
      line_(line) {}

Script::Script(std::string_view text, std::string name) : name_(std::move(name)) {
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view raw = text.substr(start, end == std::string_view::npos ? end : end - start);
    ++number;
    std::string line = detail::Trim(raw);
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line = detail::Trim(line.substr(3));
    if (!line.empty() && line[0] != '#') lines_.push_back({number, std::move(line)});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

Script Script::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw vb::Error(vb::kErrFileNotFound, "cannot read the script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return Script(text.str(), path);
}

const ScriptLine* Script::Peek() const { return AtEnd() ? nullptr : &lines_[next_]; }

std::optional<ScriptLine> Script::Next() {
  if (AtEnd()) return std::nullopt;
  last_ = lines_[next_].number;
  return lines_[next_++];
}

int Script::CurrentLine() const { return AtEnd() ? last_ : lines_[next_].number; }

void Script::Fail(int line, const std::string& message) const {
  throw ScriptError(name_, line, message);
}

}  // namespace kv::forms
