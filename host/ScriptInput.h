#pragma once
// Answers to the drawing's input requests, written as script lines ("point 10,20", "pick #1F",
// "enter"), and the prompt driver that takes them from a script.
#include <functional>
#include <optional>
#include <string>

#include "host/HostTranscript.h"
#include "platform/cad/Document.h"
#include "platform/forms/Script.h"

namespace kv::host {

// The name of the empty script of a run without --script.
inline constexpr const char* kNoScript = "(no script)";

// Whether a verb answers input requests ("point", "pick", ..., "enter", "esc").
bool IsInputVerb(const std::string& verb);

// What a request asks, for messages and the transcript: `a point ("指定起点:")`.
std::string DescribeQuery(const kv::cad::InputQuery& q);
// The answer lines a request takes, for messages.
std::string ExpectedAnswers(const kv::cad::InputQuery& q);

// The answer a line gives to the request, or nothing with `why` saying what does not fit.
// `last` is the last point given (for "@dx,dy" without a base point); it moves on points.
std::optional<kv::cad::InputAnswer> ParseInputLine(const kv::forms::ScriptLine& line,
                                                   const kv::cad::InputQuery& q,
                                                   kv::cad::Document& doc,
                                                   kv::cad::Point3& last, std::string& why);

// Answers every request from the script; a request the script does not answer stops the run
// (forms::ScriptError) after calling onFail, so the host knows even when a command catches it.
class ScriptInput : public kv::cad::InputDriver {
 public:
  ScriptInput(kv::forms::Script& script, HostTranscript& transcript,
              std::function<void(const std::string&)> onFail)
      : script_(script), transcript_(transcript), onFail_(std::move(onFail)) {}
  kv::cad::InputAnswer Answer(const kv::cad::InputQuery& query, kv::cad::Document& doc) override;
  void Prompt(const std::string& text) override;

 private:
  [[noreturn]] void Fail(int line, const std::string& message);
  kv::forms::Script& script_;
  HostTranscript& transcript_;
  std::function<void(const std::string&)> onFail_;
  kv::cad::Point3 last_;
};

}  // namespace kv::host
