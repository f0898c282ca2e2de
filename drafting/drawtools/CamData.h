#pragma once
// Cam data files and what a cam drawing takes from them: a heading line, then "n,a,b"
// records, a being the polar angle in degrees and b the radius ("Polar"), or X and Y ("XY").
// The profile's points lie at their own coordinates around the origin.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace KvCADLib02::drawtools {

enum class CamKind { Polar, XY };

// Longer data lines are no record (a wrong file, a binary one, must not fill the memory).
inline constexpr size_t kLongestCamLine = 4096;

struct CamProfile {
  std::vector<double> vertices;             // x, y, 0 per point, in file order
  std::vector<std::string> angles, radii;   // the table's two texts per point
  double minX = 0, maxX = 0, minY = 0, maxY = 0;  // over the points and the origin
  size_t Rows() const { return angles.size(); }
};

// The profile, or the line (the heading is line 1) that is not a record of three fields
// with two numbers. Blank lines are skipped; lines end in LF or CR LF.
struct CamRead {
  CamProfile profile;
  int64_t badLine = 0;
};

CamRead ReadCamData(std::istream& in, CamKind kind);
// The same from a file; raises kv::vb::Error naming the file when it cannot be opened (53
// missing, 75 otherwise) or read (75).
CamRead ReadCamFile(const std::filesystem::path& file, CamKind kind);

// An angle in degrees brought into [0, 360) as the table shows later rows.
double TableAngle(double degrees);

}  // namespace KvCADLib02::drawtools
