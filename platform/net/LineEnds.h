#pragma once
// Text transfers carry CRLF on the wire and LF in local files. libcurl turns every LF it
// sends into CRLF, so a local CRLF file would go out as CR CR LF unless it is reduced to LF
// first. Data arrives in chunks, so a CR at the end of one chunk may belong to an LF at the
// start of the next: the converter keeps that one byte of state.
#include <string>
#include <string_view>

namespace kv::net {

// Wire to local: CRLF becomes LF; a CR not followed by LF is kept.
class CrlfToLf {
 public:
  std::string Feed(std::string_view chunk);
  std::string Finish();  // a CR held back at the very end

 private:
  bool pendingCr_ = false;
};

}  // namespace kv::net
