#include "platform/dxf/GroupWriter.h"

#include <charconv>
#include <cmath>

#include "platform/dxf/Groups.h"
#include "platform/dxf/Text.h"
#include "platform/vb/Error.h"

namespace kv::dxf {

namespace {

void AppendDouble(std::string& out, double v) {
  // The reader's range: a file this writes always reads again.
  if (!(std::fabs(v) <= kLargestNumber))
    throw kv::vb::Error(kv::vb::kErrOverflow,
                        "a coordinate or size of the drawing is not a number from -1e+100 to 1e+100");
  if (v == 0) v = 0;  // no "-0.0" in the file
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  bool plain = true;
  for (char* q = buf; q != p; ++q)
    if (*q == '.' || *q == 'e' || *q == 'E') plain = false;
  out.append(buf, p);
  if (plain) out += ".0";
}

}  // namespace

std::string DoubleText(double v) {
  std::string s;
  AppendDouble(s, v);
  return s;
}

void GroupWriter::Code(int code) {
  char buf[16];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, code);
  (void)ec;
  for (auto n = p - buf; n < 3; ++n) out_ += ' ';
  out_.append(buf, p);
  out_ += "\r\n";
}

void GroupWriter::Str(int code, std::string_view text) {
  Code(code);
  if (NeedsEncoding(text)) out_ += EncodeText(text);
  else out_ += text;
  out_ += "\r\n";
}

void GroupWriter::Raw(int code, std::string_view value) {
  Code(code);
  if (value.find_first_of("\r\n") == std::string_view::npos) {
    out_ += value;
  } else {
    for (char c : value) {
      if (c == '\r') out_ += "^M";
      else if (c == '\n') out_ += "^J";
      else out_ += c;
    }
  }
  out_ += "\r\n";
}

void GroupWriter::Dbl(int code, double v) {
  Code(code);
  AppendDouble(out_, v);
  out_ += "\r\n";
}

void GroupWriter::Int(int code, std::int64_t v) {
  Code(code);
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out_.append(buf, p);
  out_ += "\r\n";
}

void GroupWriter::Hex(int code, std::uint64_t handle) {
  Code(code);
  out_ += HandleText(handle);
  out_ += "\r\n";
}

}  // namespace kv::dxf
