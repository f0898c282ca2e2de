#include "drafting/drawtools/CamData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "drafting/drawtools/CommandFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

namespace KvCADLib02::drawtools {

namespace vb = kv::vb;
namespace fs = std::filesystem;

double TableAngle(double degrees) {
  // fmod rather than adding 360 until it holds: a wild angle must not keep the loop going.
  if (degrees >= 0) return degrees;
  const double a = std::fmod(degrees, 360.0) + 360.0;
  return a >= 360.0 ? a - 360.0 : a;
}

namespace {

// Reads lines of at most kLongestCamLine characters; a longer one is reported as such.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  enum Result { Line, TooLong, End };
  // The next line without its end; `keep` false skips it whatever its length.
  Result Next(std::string& line, bool keep = true) {
    line.clear();
    bool any = false, tooLong = false;
    for (;;) {
      if (pos_ == len_ && !Fill()) break;
      any = true;
      const char* start = buf_ + pos_;
      const char* nl = static_cast<const char*>(std::memchr(start, '\n', len_ - pos_));
      const size_t n = nl ? static_cast<size_t>(nl - start) : len_ - pos_;
      if (keep && !tooLong) {
        if (line.size() + n > kLongestCamLine + 1) tooLong = true;  // +1: a CR before the LF
        else line.append(start, n);
      }
      pos_ += n;
      if (nl) {
        ++pos_;
        break;
      }
    }
    if (!any) return End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tooLong || line.size() > kLongestCamLine) return TooLong;
    return Line;
  }

 private:
  bool Fill() {
    if (!in_) return false;
    in_.read(buf_, sizeof buf_);
    len_ = static_cast<size_t>(in_.gcount());
    pos_ = 0;
    if (in_.bad()) throw vb::Error(75, "读取数据文件时出错");
    return len_ > 0;
  }
  std::istream& in_;
  char buf_[1 << 16];
  size_t pos_ = 0, len_ = 0;
};

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The two numbers of a record "n,a,b"; nothing for any other line.
std::optional<std::pair<double, double>> Record(std::string_view line) {
  const size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return std::nullopt;
  const size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string_view::npos || line.find(',', c2 + 1) != std::string_view::npos)
    return std::nullopt;
  const auto a = vb::ParseNumber(line.substr(c1 + 1, c2 - c1 - 1));
  const auto b = vb::ParseNumber(line.substr(c2 + 1));
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

// The polar angle of (x, y) in degrees, 0 to 360, with the system's pi.
double PolarAngle(double x, double y) {
  if (x == 0) return y >= 0 ? 90 : 270;
  double phi = std::atan(y / x) * 180 / kPi;
  if (x < 0) phi += 180;
  if (phi < 0) phi += 360;
  return phi;
}

}  // namespace

CamRead ReadCamData(std::istream& in, CamKind kind) {
  CamRead out;
  CamProfile& p = out.profile;
  LineReader reader(in);
  std::string line;
  if (reader.Next(line, false) == LineReader::End) return out;  // the heading, unread
  double phi0 = 0;
  for (int64_t number = 2;; ++number) {
    const auto r = reader.Next(line);
    if (r == LineReader::End) break;
    if (r == LineReader::TooLong) {
      out.badLine = number;
      return out;
    }
    if (IsBlank(line)) continue;
    const auto rec = Record(line);
    if (!rec) {
      out.badLine = number;
      return out;
    }
    const auto [a, b] = *rec;
    double x, y;
    const bool first = p.angles.empty();
    if (kind == CamKind::Polar) {
      x = b * std::cos(a * kPi / 180);
      y = b * std::sin(a * kPi / 180);
      p.radii.push_back(vb::Format(b, "##0.0000"));
      p.angles.push_back(first ? vb::Format(a, "0.0000") : vb::Format(TableAngle(a), "##0.0000"));
    } else {
      x = a;
      y = b;
      p.radii.push_back(vb::Format(std::sqrt(x * x + y * y), "##0.0000"));
      const double phi = PolarAngle(x, y);
      if (first) phi0 = phi;
      p.angles.push_back(first ? vb::Format(phi - phi0, "0.0000")
                               : vb::Format(TableAngle(phi - phi0), "##0.0000"));
    }
    p.minX = std::min(p.minX, x);
    p.maxX = std::max(p.maxX, x);
    p.minY = std::min(p.minY, y);
    p.maxY = std::max(p.maxY, y);
    p.vertices.insert(p.vertices.end(), {x, y, 0.0});
  }
  return out;
}

CamRead ReadCamFile(const fs::path& file, CamKind kind) {
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (!fs::exists(status)) throw vb::Error(53, "数据文件不存在：" + file.string());
  if (fs::is_directory(status)) throw vb::Error(75, "无法打开数据文件：" + file.string() + " 是文件夹");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw vb::Error(75, "无法打开数据文件：" + file.string());
  try {
    return ReadCamData(in, kind);
  } catch (const vb::Error& e) {
    throw vb::Error(e.Number(), e.Description() + "：" + file.string());
  }
}

}  // namespace KvCADLib02::drawtools
