#pragma once
// A script of answers, one per line, shared by every consumer of a run: the dialog driver
// takes dialog actions and box answers, the host's prompt driver takes points, picks and
// strings. Blank lines and lines starting with '#' are skipped; every line keeps its number
// so an error can say where the script went wrong.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Error.h"

namespace kv::forms {

struct ScriptLine {
  int number = 0;    // 1-based line number in the source
  std::string text;  // without surrounding blanks
  // The first word, lower case ("set", "point", ...), and what follows it, trimmed.
  std::string Verb() const;
  std::string Rest() const;
};

// A script that cannot go on: names the script and the line.
class ScriptError : public vb::Error {
 public:
  ScriptError(std::string scriptName, int line, const std::string& message);
  int Line() const { return line_; }

 private:
  int line_;
};

class Script {
 public:
  explicit Script(std::string_view text, std::string name = "script");
  // Raises 53 when the file cannot be read.
  static Script FromFile(const std::string& path);

  const std::string& Name() const { return name_; }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The next line without taking it, or null at the end.
  const ScriptLine* Peek() const;
  // Takes the next line; nothing at the end.
  std::optional<ScriptLine> Next();
  // The number of the line taken last (0 before any), for "ran out after line N".
  int LastLine() const { return last_; }
  // The line an error about the next request refers to: the next line, else the last one.
  int CurrentLine() const;
  [[noreturn]] void Fail(int line, const std::string& message) const;

 private:
  std::string name_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  int last_ = 0;
};

}  // namespace kv::forms
