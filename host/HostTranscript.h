#pragma once
// The command-line transcript: every prompt, answer, message, dialog action and error in
// order, as "kind: text" lines, printed as they happen and kept for --transcript.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/forms/Driver.h"

namespace kv::host {

// A text as the transcript and the terminal show it: one over `most` characters is cut, with
// its full length ("…(50000000 characters)"), so a huge answer cannot flood either.
std::string Shortened(std::string_view text, size_t most = 1000);

class HostTranscript : public kv::forms::Transcript {
 public:
  explicit HostTranscript(std::ostream* out) : out_(out) {}
  // Only the kinds this accepts are printed (all are kept).
  void SetFilter(std::function<bool(std::string_view kind)> show) { show_ = std::move(show); }
  void Line(std::string_view kind, std::string_view text) override;
  const std::string& Text() const { return text_; }
  // Writes everything so far to a file, atomically.
  void WriteTo(const std::string& path) const;

 private:
  std::ostream* out_;
  std::function<bool(std::string_view)> show_;
  std::string text_;
};

}  // namespace kv::host
