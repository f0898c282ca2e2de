#include "platform/net/LineEnds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kv::net::CrlfToLf;

namespace {

struct Case {
  std::vector<std::string> chunks;
  std::string expected;
};

TEST(LineEnds, WireToLocalAcrossChunks) {
  const std::vector<Case> cases = {
      {{"a\r\nb\r\n"}, "a\nb\n"},
      {{"a\r", "\nb"}, "a\nb"},          // CRLF split between chunks
      {{"a\r", "b"}, "a\rb"},            // a lone CR is data
      {{"a\r"}, "a\r"},                  // a CR at the very end survives Finish
      {{"\r\r\n"}, "\r\n"},
      {{"x\n"}, "x\n"},
      {{"", "\r", "", "\n"}, "\n"},
      {{"中文\r\n"}, "中文\n"},
  };
  for (const auto& c : cases) {
    CrlfToLf conv;
    std::string out;
    for (const auto& chunk : c.chunks) out += conv.Feed(chunk);
    out += conv.Finish();
    EXPECT_EQ(out, c.expected) << "first chunk: " << c.chunks.front();
  }
}

}  // namespace
