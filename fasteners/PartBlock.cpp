#include "fasteners/PartBlock.h"

#include <cmath>

#include "platform/cad/CadTypes.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib04 {

std::string SizeText(double value) { return kv::vb::CStr(value); }

const std::vector<std::string>& PartWords() {
  static const std::vector<std::string> words = {
      "GB5782", "GB5783", "GB70", "GB71", "GB75", "GB78", "GB79",
      "GB80",   "GB819",  "GB14", "GB801", "GB818", "GB2673"};
  return words;
}

bool NeedsSeparator(std::string_view word) {
  for (const auto& other : PartWords())
    if (other.size() < word.size() && word.substr(0, other.size()) == other) return true;
  return false;
}

std::string PartBlockName(const std::string& word, double d, std::optional<double> L,
                          const std::string& viewLetter) {
  std::string name = word;
  if (NeedsSeparator(word)) name += "-";
  name += SizeText(d);
  if (L) name += SizeText(*L);
  return name + viewLetter;
}

PartFrame::PartFrame(Lib04Module& lib, std::string blkName) : lib_(lib) {
  lib_.BlkName = std::move(blkName);
  lib_.BlkFound = false;
  // The block table's own index: a drawing of many parts must not be walked per insert.
  if (auto blk = lib_.AcadDoc->GetBlocks().Find(lib_.BlkName); blk && !blk->IsLayout()) {
    lib_.BlkFound = true;
    lib_.BlkName = blk->Name();  // insert the definition under the name it has
  }
}

void PartFrame::Refuse() {
  kv::forms::MsgBox(kRefusal, kv::forms::vbCritical | kv::forms::vbOKOnly, "反馈信息");
}

std::optional<SizeRow> PartFrame::LookUp(const std::string& table, const std::string& kind,
                                         double d, std::initializer_list<const char*> columns) {
  if (!lib_.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
  if (!lib_.Rs) lib_.Rs = std::make_shared<kv::db::Recordset>();
  auto& rs = *lib_.Rs;
  const std::string from = "SELECT * FROM \"" + table + "\" WHERE ";
  if (kind.empty())
    rs.Open(from + "\"d\" = ? ORDER BY \"序\"", *lib_.Cn, d);
  else
    rs.Open(from + "\"kind\" = ? AND \"d\" = ? ORDER BY \"序\"", *lib_.Cn, kind, d);
  if (rs.Eof()) {
    rs.Close();
    Refuse();
    return std::nullopt;
  }
  SizeRow row;
  for (const char* column : columns) row[column] = rs.Fields(column).Double();
  rs.Close();

  rs.Open("SELECT \"dj\" FROM \"普通螺纹基本尺寸\" WHERE \"kind\" = ? AND \"d\" = ? ORDER BY \"序\"",
          *lib_.Cn, std::string("粗"), d);
  if (rs.Eof()) {
    rs.Close();
    Refuse();
    return std::nullopt;
  }
  row["dj"] = rs.Fields("dj").Double();
  rs.Close();
  lib_.CloseCn();
  return row;
}

void CreatePartLayers(Lib04Module& lib) {
  for (const char* layer : {"CEN", "OBJ", "OTH", "HID"}) lib.KvObj.CreateLayer(layer, lib.AcadDoc);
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

std::shared_ptr<kv::cad::Line> AddPartLine(kv::cad::Block& blk, double x1, double y1, double x2,
                                           double y2, const char* layer) {
  auto& lib = Lib04();
  lib.Pt1.x = x1;
  lib.Pt1.y = y1;
  lib.Pt2.x = x2;
  lib.Pt2.y = y2;
  auto line = blk.AddLine(lib.Pt1, lib.Pt2);
  line->SetLayer(layer);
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
  pline->SetLayer(layer);
  return pline;
}

}  // namespace KvCADLib04
