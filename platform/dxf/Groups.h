#pragma once
// The group layer of ASCII DXF: a (code, value) pair per two lines. Everything above this
// layer sees typed, validated values, so a malformed file fails here with its line number.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dxf {

// VB's "Bad file format": every malformed drawing is reported with this number.
inline constexpr int kErrBadFile = 321;

// The largest magnitude a number of a file may have: far beyond any drawing, and small enough
// that the sizes, extents and pictures made from it stay finite, so what reads can be saved.
inline constexpr double kLargestNumber = 1e100;

enum class ValueKind : std::uint8_t { String, Double, Int16, Int32, Int64, Bool, Handle };

// The value type a group code carries; throws nothing, unknown codes are reported by IsKnownCode.
ValueKind KindOf(int code);
bool IsKnownCode(int code);

struct Group {
  int code = 0;
  ValueKind kind = ValueKind::String;
  int line = 0;           // line of the group code, 1-based
  std::string_view raw;   // the value line as stored (no line end)
  double d = 0;           // Double
  std::int64_t i = 0;     // Int16/Int32/Int64/Bool
  std::uint64_t h = 0;    // Handle (0 = none)

  bool Is(int c, std::string_view v) const { return code == c && raw == v; }
};

// Lines of a text without their line ends. A line handed out stays valid until the next call.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual bool Next(std::string_view& line) = 0;
  // Starts again at the first line.
  virtual void Rewind() = 0;
  // True when the line last handed out is plain ASCII (sources that look while splitting the
  // lines say so; others answer false and the bytes are looked at again).
  bool LastLineAscii() const { return ascii_; }

 protected:
  bool ascii_ = false;
};

// Lines of a text in memory (the views stay valid as long as the text).
class MemoryLines : public LineSource {
 public:
  explicit MemoryLines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) override;
  void Rewind() override { pos_ = 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Lines of a file read a megabyte at a time, so a large drawing is never held whole.
class FileLines : public LineSource {
 public:
  explicit FileLines(const std::string& path);  // raises 53 when it cannot be opened
  ~FileLines() override;
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;
  bool Next(std::string_view& line) override;
  void Rewind() override;

 private:
  bool Fill();
  std::string path_;
  void* file_ = nullptr;
  std::string buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

// Reads groups from lines. The value of a group (raw) stays valid until the next call of Next,
// or as long as the text for MemoryLines.
class GroupReader {
 public:
  explicit GroupReader(std::string_view text);
  explicit GroupReader(LineSource& lines) : src_(&lines) {}

  // Next group; false at the clean end of the text. Throws kv::vb::Error(kErrBadFile).
  bool Next(Group& g);
  // Makes the next Next() return g again.
  void PushBack(const Group& g);
  int Line() const { return line_; }

 private:
  bool ReadLine(std::string_view& out);
  MemoryLines own_{std::string_view()};
  LineSource* src_ = &own_;
  int line_ = 0;
  bool pushed_ = false;
  Group back_;
  std::string backRaw_;
};

// Throws the error a malformed file gets: "line N: what".
[[noreturn]] void Fail(int line, const std::string& what);

// Parses hexadecimal handle text; false if it is not 1..16 hex digits.
bool ParseHandle(std::string_view s, std::uint64_t& out);
std::string HandleText(std::uint64_t h);

}  // namespace kv::dxf
