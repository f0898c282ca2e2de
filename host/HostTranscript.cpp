#include "host/HostTranscript.h"

#include <ostream>

#include "platform/os/Files.h"

namespace kv::host {

std::string Shortened(std::string_view text, size_t most) {
  size_t chars = 0, cut = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars == most) cut = i;
    ++chars;
  }
  if (chars <= most) return std::string(text);
  return std::string(text.substr(0, cut)) + "…(" + std::to_string(chars) + " characters)";
}

void HostTranscript::Line(std::string_view kind, std::string_view text) {
  // One entry per line: prompts often start on a new line of their own, and boxes may hold
  // several lines, so the ends are trimmed and inner breaks written as "\n".
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const std::string shown = Shortened(text);
  text = shown;
  std::string line(kind);
  line += ": ";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n')
      line += "\\n";
    else
      line += text[i];
  }
  line += '\n';
  text_ += line;
  if (out_ && (!show_ || show_(kind))) *out_ << line << std::flush;
}

void HostTranscript::WriteTo(const std::string& path) const { kv::os::WriteFileAtomic(path, text_); }

}  // namespace kv::host
