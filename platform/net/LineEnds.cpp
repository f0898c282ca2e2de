#include "platform/net/LineEnds.h"

namespace kv::net {

std::string CrlfToLf::Feed(std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size() + 1);
  for (char c : chunk) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c != '\n') out += '\r';
    }
    if (c == '\r') pendingCr_ = true;
    else out += c;
  }
  return out;
}

std::string CrlfToLf::Finish() {
  if (!pendingCr_) return {};
  pendingCr_ = false;
  return "\r";
}

}  // namespace kv::net
