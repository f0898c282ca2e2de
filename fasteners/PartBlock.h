#pragma once
// The frame every part drawing procedure follows: name the part block, reuse a definition of
// that name, else look the sizes up, make the layers, build the definition at the origin, and
// insert it once at a picked point.
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fasteners/Lib04.h"

namespace KvCADLib04 {

inline constexpr const char* kRefusal = "此标准件规格不符合公司标准，请重新选择！";
inline constexpr const char* kInsertPrompt = "请输入插入点：";

// A size as a block name writes it: whole numbers as plain integers, others as the
// shortest decimal ("2.5").
std::string SizeText(double value);

// The standard words whose part blocks share this library's block table.
const std::vector<std::string>& PartWords();
// True when a shorter word of PartWords() begins this one ("GB80" begins "GB801"), so its
// names need a "-" before the sizes to stay apart.
bool NeedsSeparator(std::string_view word);

// word & d & L & view: front views "GB57821260Z", end views without the length "GB578212C",
// front-only standards without a letter "GB71820". L is left out when not given.
std::string PartBlockName(const std::string& word, double d, std::optional<double> L,
                          const std::string& viewLetter);

// Column values of one size row, by column name; dj is the coarse thread's minor diameter.
using SizeRow = std::map<std::string, double>;

class PartFrame {
 public:
  // Steps 1 and 2: BlkName and BlkFound (names compared without regard to letter case, as the
  // host's block table compares them).
  PartFrame(Lib04Module& lib, std::string blkName);

  bool Found() const { return lib_.BlkFound; }

  // Steps 4 and 5 on the dialog's connection: the named columns of the row of `table` whose
  // `d` equals d (and whose `kind` is `kind` when not empty), and dj of the coarse thread.
  // Nothing, after the refusal message, when either row is missing. Closes the connection.
  std::optional<SizeRow> LookUp(const std::string& table, const std::string& kind, double d,
                                std::initializer_list<const char*> columns);

  // The refusal message: a row that cannot be drawn, refused before anything is made.
  void Refuse();

  // Step 7: "CEN", "OBJ", "OTH", "HID".
  void CreateLayers();

  // Step 8: a new definition at BasePt holding what `draw` adds; a failure while drawing
  // removes the definition again, so a later run never reuses half a part.
  void Build(const std::function<void(kv::cad::Block&)>& draw);

  // Step 9: the insertion point, then one reference at scale 1, rotation 0.
  void Insert();

 private:
  Lib04Module& lib_;
};

// "CEN", "OBJ", "OTH", "HID" through KvCAD.CreateLayer.
void CreatePartLayers(Lib04Module& lib);

// Adds a line on `layer` through Pt1 and Pt2 of the module (z as the procedure set it).
std::shared_ptr<kv::cad::Line> AddPartLine(kv::cad::Block& blk, double x1, double y1, double x2,
                                           double y2, const char* layer);
// Adds a polyline of x, y pairs (z = 0) on `layer`.
std::shared_ptr<kv::cad::Polyline2d> AddPartPolyline(kv::cad::Block& blk,
                                                     std::initializer_list<double> xy,
                                                     const char* layer);

}  // namespace KvCADLib04
