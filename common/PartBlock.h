#pragma once
// The frame every part drawing procedure of the part libraries follows: name the part block,
// reuse a definition of that name, else look the sizes up, make the layers, build the
// definition at the origin, and insert it once at a picked point.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/LibModule.h"
#include "platform/cad/Document.h"
#include "platform/db/Connection.h"
#include "platform/forms/Script.h"

namespace kv::libcore {

using kv::cad::Point3;

inline constexpr const char* kRefusal = "此标准件规格不符合公司标准，请重新选择！";
// The refusal of the bearings and of the rings made for them.
inline constexpr const char* kBearingRefusal = "此轴承规格不符合公司标准，请重新选择！";
inline constexpr const char* kInsertPrompt = "请输入插入点：";

// The module of a library that draws parts: the core variables and the part-block working
// state, valid during one command.
class PartModule : public LibModule {
 public:
  using LibModule::LibModule;
  std::string BlkName;
  bool BlkFound = false;
  std::shared_ptr<kv::cad::Block> PartBlk;
  Point3 BasePt;
  Point3 Pt1, Pt2;
  Point3 InsPt;
  std::shared_ptr<kv::cad::BlockReference> PartRef;
};

// A size as a block name writes it: whole numbers as plain integers, others as the
// shortest decimal ("2.5").
std::string SizeText(double value);

// The standard words of every part library, whose part blocks share one block table.
const std::vector<std::string>& PartWords();
// True when a shorter word of PartWords() begins this one ("GB80" begins "GB801"), so its
// names need a "-" before the sizes to stay apart.
bool NeedsSeparator(std::string_view word);
// word & sizes, with the "-" between them that NeedsSeparator asks for.
std::string PartName(const std::string& word, const std::string& sizes);

// word & d & L & view: front views "GB57821260Z", end views without the length "GB578212C",
// front-only standards without a letter "GB71820". L is left out when not given.
std::string PartBlockName(const std::string& word, double d, std::optional<double> L,
                          const std::string& viewLetter);

// A part block's name and what its definition is drawn for: the word and each value apart
// ("GB5782 36 5 Z"), kept as the definition's description. A name runs the values together,
// so typed values can give two parts one name (M3×65 and M36×5 are both "GB5782365Z").
struct PartId {
  std::string name;
  std::string drawnFor;
  operator const std::string&() const { return name; }
};
// The name of PartName(word, values run together) and the values apart.
PartId PartIdOf(const std::string& word, std::initializer_list<std::string> values);
// PartBlockName's name, with its values apart.
PartId PartBlockId(const std::string& word, double d, std::optional<double> L,
                   const std::string& viewLetter);

// The pieces of a LengthList as a length list shows them: the pieces before a comma as they
// are, the last one trimmed (an empty text gives one empty entry).
std::vector<std::string> LengthEntries(const std::string& lengthList);

// Column values of one size row, by column name.
using SizeRow = std::map<std::string, double>;
// Column = value conditions of a size row, compared as the statement's parameters.
using SizeKeys = std::vector<std::pair<std::string, kv::vb::Variant>>;

class PartFrame {
 public:
  // Steps 1 and 2: BlkName and BlkFound (names compared without regard to letter case, as the
  // host's block table compares them).
  PartFrame(PartModule& lib, std::string blkName);
  // The same for a definition that keeps what it is drawn for: one of that name drawn for
  // another part is not reused, and the part takes the name with "_2", "_3", ... instead.
  // A definition that says nothing of what it is drawn for (an older drawing's) is reused.
  PartFrame(PartModule& lib, const PartId& id);

  bool Found() const { return lib_.BlkFound; }

  // Steps 4 and 5 on the dialog's connection: the named columns of the row of `table` whose
  // `d` equals d (and whose `kind` is `kind` when not empty), and dj of the coarse thread.
  // Nothing, after the refusal message, when either row is missing. Closes the connection.
  std::optional<SizeRow> LookUp(const std::string& table, const std::string& kind, double d,
                                std::initializer_list<const char*> columns);

  // The named columns of the first row of `table` (in table order) that meets `keys`, read
  // as numbers; `where` adds an SQL condition with its own parameters. Nothing, after
  // `refusal`, when there is no such row or one of the columns holds no number. Closes the
  // connection.
  std::optional<SizeRow> Select(const std::string& table, const SizeKeys& keys,
                                std::initializer_list<const char*> columns,
                                const char* refusal = kRefusal, const std::string& where = {},
                                const kv::db::Params& whereParams = {});

  // The refusal message: a row that cannot be drawn, refused before anything is made.
  void Refuse(const char* message = kRefusal);

  // Step 7: "CEN", "OBJ", "OTH", "HID".
  void CreateLayers();

  // Step 8: a new definition at BasePt holding what `draw` adds; a failure while drawing
  // removes the definition again, so a later run never reuses half a part.
  void Build(const std::function<void(kv::cad::Block&)>& draw);

  // Step 9: the insertion point, then one reference at scale 1, rotation 0.
  void Insert();

 private:
  PartModule& lib_;
  std::string drawnFor_;
};

// The given layers (by default "CEN", "OBJ", "OTH", "HID") through KvCAD.CreateLayer.
void CreatePartLayers(PartModule& lib,
                      std::initializer_list<const char*> layers = {"CEN", "OBJ", "OTH", "HID"});

// Notes the document's active layer and makes it active again when the scope ends, however
// it ends, so a command leaves the layer it found.
class ActiveLayerScope {
 public:
  explicit ActiveLayerScope(kv::cad::Document& doc);
  ~ActiveLayerScope();
  ActiveLayerScope(const ActiveLayerScope&) = delete;
  ActiveLayerScope& operator=(const ActiveLayerScope&) = delete;

 private:
  kv::cad::Document& doc_;
  std::shared_ptr<kv::cad::Layer> layer_;
};

// Makes `layer` the document's active layer, so the entities added next take it.
void MakeActive(kv::cad::Document& doc, const char* layer);

// Adds a line from (x1, y1) to (x2, y2), z = 0, on `layer` (nullptr: the active layer).
std::shared_ptr<kv::cad::Line> AddPartLine(kv::cad::Block& blk, double x1, double y1, double x2,
                                           double y2, const char* layer);
// Adds a polyline of x, y pairs (z = 0) on `layer` (nullptr: the active layer).
std::shared_ptr<kv::cad::Polyline2d> AddPartPolyline(kv::cad::Block& blk,
                                                     std::initializer_list<double> xy,
                                                     const char* layer);

// The commands' error trap: a run-time error ends the command without a message. A script
// that cannot go on is the host's to report, so it passes.
template <class F>
void Quietly(F f) {
  try {
    f();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
  }
}

}  // namespace kv::libcore
