#include "common/PartBlock.h"

#include <cmath>

#include "platform/cad/CadTypes.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace kv::libcore {

std::string SizeText(double value) { return kv::vb::CStr(value); }

const std::vector<std::string>& PartWords() {
  static const std::vector<std::string> words = {
      // bolts and screws
      "GB5782", "GB5783", "GB70", "GB71", "GB75", "GB78", "GB79", "GB80", "GB819", "GB14",
      "GB801", "GB818", "GB2673",
      // rings, pins, keys, nuts and rivets
      "GB8931", "GB8941", "GB971", "GB93", "GB886", "GB117", "GB118", "GB8119_86", "GB878",
      "G1096", "GB6170_86", "GB6172_86", "GB812", "GB810", "GB867", "GB869", "GB870",
      // rolling bearings: prefix, series, variant, sizes, kept as the drawings name them; a
      // series is a listed text that never begins with "N", so "Bear60000N" needs no "-"
      "Bear60000", "Bear60000N", "Bear8000", "Bear70000", "Bear10000", "Bear00000", "BearGZ",
      "Bear30000", "BearSLGZ", "BearYZGZ"};
  return words;
}

bool NeedsSeparator(std::string_view word) {
  for (const auto& other : PartWords())
    if (other.size() < word.size() && word.substr(0, other.size()) == other) return true;
  return false;
}

std::string PartName(const std::string& word, const std::string& sizes) {
  return NeedsSeparator(word) ? word + "-" + sizes : word + sizes;
}

std::string PartBlockName(const std::string& word, double d, std::optional<double> L,
                          const std::string& viewLetter) {
  return PartBlockId(word, d, L, viewLetter).name;
}

PartId PartIdOf(const std::string& word, std::initializer_list<std::string> values) {
  std::string together, apart = word;
  for (const auto& value : values) {
    together += value;
    if (!value.empty()) apart += " " + value;
  }
  return {PartName(word, together), apart};
}

PartId PartBlockId(const std::string& word, double d, std::optional<double> L,
                   const std::string& viewLetter) {
  return L ? PartIdOf(word, {SizeText(d), SizeText(*L), viewLetter})
           : PartIdOf(word, {SizeText(d), viewLetter});
}

std::vector<std::string> LengthEntries(const std::string& lengthList) {
  std::vector<std::string> entries;
  std::string rest = lengthList;
  for (auto comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
    entries.push_back(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  entries.push_back(kv::vb::Trim(rest));
  return entries;
}

PartFrame::PartFrame(PartModule& lib, std::string blkName) : lib_(lib) {
  lib_.BlkName = std::move(blkName);
  lib_.BlkFound = false;
  // The block table's own index: a drawing of many parts must not be walked per insert.
  if (auto blk = lib_.AcadDoc->GetBlocks().Find(lib_.BlkName); blk && !blk->IsLayout()) {
    lib_.BlkFound = true;
    lib_.BlkName = blk->Name();  // insert the definition under the name it has
  }
}

PartFrame::PartFrame(PartModule& lib, const PartId& id) : lib_(lib), drawnFor_(id.drawnFor) {
  lib_.BlkFound = false;
  for (int n = 1;; ++n) {
    lib_.BlkName = n == 1 ? id.name : id.name + "_" + std::to_string(n);
    const auto blk = lib_.AcadDoc->GetBlocks().Find(lib_.BlkName);
    if (!blk || blk->IsLayout()) return;
    if (blk->Comments.empty() || blk->Comments == drawnFor_) {
      lib_.BlkFound = true;
      lib_.BlkName = blk->Name();
      return;
    }
  }
}

void PartFrame::Refuse(const char* message) {
  kv::forms::MsgBox(message, kv::forms::vbCritical | kv::forms::vbOKOnly, "反馈信息");
}

namespace {

// Text a person typed into a numeric column (SQLite keeps it as written) that is no number:
// used as a size it would draw the part with 0.
bool NoNumber(const kv::db::Field& f) {
  if (!f.Value().IsString()) return false;
  try {
    return !std::isfinite(f.Double());
  } catch (const kv::vb::Error&) {
    return true;
  }
}

// The named columns of the first row `sql` selects from `table`; a column that holds no number
// makes it no row when `strict`, else reads as 0 (NULL). A value that is text but no number
// says so under "出错信息" naming the table and column, and makes it no row with `shown` set.
std::optional<SizeRow> FirstRow(PartModule& lib, const std::string& table, const std::string& sql,
                                const kv::db::Params& params,
                                std::initializer_list<const char*> columns, bool strict, bool& shown) {
  if (!lib.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
  if (!lib.Rs) lib.Rs = std::make_shared<kv::db::Recordset>();
  auto& rs = *lib.Rs;
  rs.OpenParams(sql, *lib.Cn, params);
  std::optional<SizeRow> row;
  if (!rs.Eof()) {
    row.emplace();
    for (const char* column : columns) {
      const auto field = rs.Fields(column);
      if (NoNumber(field)) {
        const std::string text = field.Text();
        rs.Close();
        lib.CloseCn();
        kv::forms::MsgBox("规格表 " + table + " 的 " + column + " 列的值 \"" + text + "\" 不是数值，无法绘制",
                          kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
        shown = true;
        return std::nullopt;
      }
      if (strict && !field.Value().IsNumber()) {
        row.reset();
        break;
      }
      (*row)[column] = field.Double();
    }
  }
  rs.Close();
  return row;
}

}  // namespace

std::optional<SizeRow> PartFrame::Select(const std::string& table, const SizeKeys& keys,
                                         std::initializer_list<const char*> columns,
                                         const char* refusal, const std::string& where,
                                         const kv::db::Params& whereParams) {
  std::string sql = "SELECT * FROM \"" + table + "\"";
  kv::db::Params params;
  const char* joint = " WHERE ";
  for (const auto& [column, value] : keys) {
    sql += joint + ("\"" + column + "\" = ?");
    params.push_back(value);
    joint = " AND ";
  }
  if (!where.empty()) {
    sql += joint + where;
    params.insert(params.end(), whereParams.begin(), whereParams.end());
  }
  bool shown = false;
  auto row = FirstRow(lib_, table, sql + " ORDER BY \"序\"", params, columns, true, shown);
  if (!row) {
    if (!shown) Refuse(refusal);
    return std::nullopt;
  }
  lib_.CloseCn();
  return row;
}

std::optional<SizeRow> PartFrame::LookUp(const std::string& table, const std::string& kind,
                                         double d, std::initializer_list<const char*> columns) {
  const std::string from = "SELECT * FROM \"" + table + "\" WHERE ";
  bool shown = false;
  auto row = kind.empty()
                 ? FirstRow(lib_, table, from + "\"d\" = ? ORDER BY \"序\"", {kv::vb::Variant(d)}, columns, false, shown)
                 : FirstRow(lib_, table, from + "\"kind\" = ? AND \"d\" = ? ORDER BY \"序\"",
                            {kv::vb::Variant(kind), kv::vb::Variant(d)}, columns, false, shown);
  const auto thread =
      row ? FirstRow(lib_, "普通螺纹基本尺寸",
                     "SELECT \"dj\" FROM \"普通螺纹基本尺寸\" WHERE \"kind\" = ? AND \"d\" = ? ORDER BY \"序\"",
                     {kv::vb::Variant(std::string("粗")), kv::vb::Variant(d)}, {"dj"}, false, shown)
          : std::nullopt;
  if (!thread) {
    if (!shown) Refuse();
    return std::nullopt;
  }
  (*row)["dj"] = thread->at("dj");
  lib_.CloseCn();
  return row;
}

void CreatePartLayers(PartModule& lib, std::initializer_list<const char*> layers) {
  for (const char* layer : layers) lib.KvObj.CreateLayer(layer, lib.AcadDoc);
}

void PartFrame::CreateLayers() { CreatePartLayers(lib_); }

void PartFrame::Build(const std::function<void(kv::cad::Block&)>& draw) {
  lib_.BasePt = {0, 0, 0};
  lib_.Pt1.z = 0;
  lib_.Pt2.z = 0;
  kv::cad::BlockBuild build(lib_.AcadDoc->GetBlocks(), lib_.BasePt, lib_.BlkName);
  lib_.PartBlk = build.Get();
  try {
    draw(*lib_.PartBlk);
    lib_.PartBlk->Comments = drawnFor_;
  } catch (...) {
    lib_.PartBlk.reset();
    throw;
  }
  build.Commit();
}

void PartFrame::Insert() {
  lib_.InsPt = lib_.AcadDoc->Utility().GetPoint(std::nullopt, kInsertPrompt);
  lib_.PartRef = lib_.AcadDoc->ModelSpace()->InsertBlock(lib_.InsPt, lib_.BlkName, 1, 1, 1, 0);
}

ActiveLayerScope::ActiveLayerScope(kv::cad::Document& doc)
    : doc_(doc), layer_(doc.ActiveLayer()) {}

ActiveLayerScope::~ActiveLayerScope() {
  try {
    if (doc_.ActiveLayer() != layer_) doc_.SetActiveLayer(layer_);
  } catch (...) {
    // the layer noted cannot be made active again (frozen meanwhile): nothing to undo then
  }
}

void MakeActive(kv::cad::Document& doc, const char* layer) {
  doc.SetActiveLayer(doc.Layers().Item(layer));
}

std::shared_ptr<kv::cad::Line> AddPartLine(kv::cad::Block& blk, double x1, double y1, double x2,
                                           double y2, const char* layer) {
  auto line = blk.AddLine({x1, y1, 0}, {x2, y2, 0});
  if (layer) line->SetLayer(layer);
  return line;
}

std::shared_ptr<kv::cad::Polyline2d> AddPartPolyline(kv::cad::Block& blk,
                                                     std::initializer_list<double> xy,
                                                     const char* layer) {
  std::vector<double> xyz;
  xyz.reserve(xy.size() / 2 * 3);
  for (auto it = xy.begin(); it != xy.end(); it += 2) {
    xyz.push_back(*it);
    xyz.push_back(*(it + 1));
    xyz.push_back(0);
  }
  auto pline = blk.AddPolyline(xyz);
  if (layer) pline->SetLayer(layer);
  return pline;
}

}  // namespace kv::libcore
