#pragma once
// Writes groups the way AutoCAD lays them out: the code right-aligned in three columns, CR LF
// line ends, doubles with the shortest text that reads back to the same value.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dxf {

class GroupWriter {
 public:
  explicit GroupWriter(std::string& out) : out_(out) {}

  // A text value, encoded so it stays on its line (see EncodeText).
  void Str(int code, std::string_view text);
  // A value already in file form (kept groups of foreign data); line breaks are still encoded.
  void Raw(int code, std::string_view value);
  void Dbl(int code, double v);
  void Int(int code, std::int64_t v);
  void Hex(int code, std::uint64_t handle);
  void Pt(int code, double x, double y, double z) {
    Dbl(code, x);
    Dbl(code + 10, y);
    Dbl(code + 20, z);
  }
  void Pt2(int code, double x, double y) {
    Dbl(code, x);
    Dbl(code + 10, y);
  }
  std::string& Out() { return out_; }

 private:
  void Code(int code);
  std::string& out_;
};

// The shortest decimal text for v that reads back exactly; a value the reader would refuse
// (not finite, or beyond ±kLargestNumber) raises Error 6.
std::string DoubleText(double v);

}  // namespace kv::dxf
