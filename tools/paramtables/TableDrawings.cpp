// Draws the twelve parameter-table drawings from the kind descriptions the commands use, so a
// table always has the attributes its dialog writes, in the same order:
//   kv_paramtable_drawings --out SHIPPED_DIR   writes KvCAD/常用图块/<kind word>.dxf
// Each is a ruled table of a label column and a value column, one row per field, with its base
// point at the upper-right corner. Everything is on layer "0" and ByBlock, so the table follows
// its reference's layer; the same descriptions give the same bytes.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "drafting/paramtables/Kinds.h"
#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"
#include "platform/dxf/Dxf.h"
#include "platform/os/Files.h"
#include "platform/vb/Error.h"

namespace {

namespace cad = kv::cad;
using KvCADLib02::BoxKind;
using KvCADLib02::Kind;

constexpr double kRowHeight = 8;
constexpr double kTextHeight = 3.5;
constexpr double kValueWidth = 40;
constexpr double kMargin = 2;
constexpr const char* kFont = "Txt.shx";
constexpr const char* kBigFont = "HZTXT.shx";
constexpr double kWidthFactor = 0.7;

// Everything ByBlock on layer "0", so the inserted table takes its reference's layer.
template <class E>
void ByBlock(const std::shared_ptr<E>& e) {
  e->SetLayer("0");
  e->SetColor(0);
  e->SetLinetype("ByBlock");
}

double TextWidth(const std::string& text) {
  return cad::MeasureText(text, kFont, kBigFont, kTextHeight, kWidthFactor).width;
}

// One row of the table: a field, or the caption of a group spanning both columns.
struct Row {
  const KvCADLib02::Field* field = nullptr;
  std::string caption;
};

std::vector<Row> RowsOf(const Kind& kind) {
  std::vector<Row> rows;
  for (const auto& f : kind.fields) {
    if (f.pos == kind.group.firstPos) rows.push_back({nullptr, kind.group.caption});
    rows.push_back({&f, f.label});
  }
  return rows;
}

std::shared_ptr<cad::Document> TableDrawing(const Kind& kind) {
  auto doc = cad::Document::Create();
  auto style = doc->TextStyles().Add("HZ");
  style->fontFile = kFont;
  style->BigFontFile = kBigFont;
  style->Width = kWidthFactor;
  doc->SetActiveTextStyle(style);
  doc->SetVariable("INSBASE", cad::VariantFromPoint({0, 0, 0}));

  const auto rows = RowsOf(kind);
  double labelWidth = 0;
  for (const auto& r : rows)
    if (r.field) labelWidth = std::max(labelWidth, TextWidth(r.caption));
  // Whole 5 mm, so tables of different kinds line up when drawn side by side.
  labelWidth = std::ceil((labelWidth + 2 * kMargin) / 5) * 5;
  const double width = labelWidth + kValueWidth;
  const double height = kRowHeight * static_cast<double>(rows.size());
  auto ms = doc->ModelSpace();

  // Ruling: the rows' lines, the outer sides, and the column line broken at a group row.
  for (size_t i = 0; i <= rows.size(); ++i) {
    const double y = -kRowHeight * static_cast<double>(i);
    ByBlock(ms->AddLine({-width, y, 0}, {0, y, 0}));
  }
  ByBlock(ms->AddLine({-width, 0, 0}, {-width, -height, 0}));
  ByBlock(ms->AddLine({0, 0, 0}, {0, -height, 0}));
  for (size_t i = 0; i < rows.size();) {
    if (!rows[i].field) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < rows.size() && rows[end].field) ++end;
    ByBlock(ms->AddLine({-kValueWidth, -kRowHeight * static_cast<double>(i), 0},
                        {-kValueWidth, -kRowHeight * static_cast<double>(end), 0}));
    i = end;
  }

  // Captions, then one attribute per field in position order.
  for (size_t i = 0; i < rows.size(); ++i) {
    const double y = -kRowHeight * (static_cast<double>(i) + 0.5);
    const bool group = !rows[i].field;
    const cad::Point3 at{group ? -width / 2 : -width + kMargin, y, 0};
    auto text = ms->AddText(rows[i].caption, at, kTextHeight);
    text->SetAlignment(group ? cad::acAlignmentMiddleCenter : cad::acAlignmentMiddleLeft);
    text->SetTextAlignmentPoint(at);
    ByBlock(text);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].field) continue;
    const cad::Point3 at{-kValueWidth / 2, -kRowHeight * (static_cast<double>(i) + 0.5), 0};
    auto attribute = ms->AddAttribute(kTextHeight, cad::acAttributeModeNormal, rows[i].caption, at,
                                      KvCADLib02::TagOf(*rows[i].field), "");
    attribute->SetAlignment(cad::acAlignmentMiddleCenter);
    attribute->SetTextAlignmentPoint(at);
    ByBlock(attribute);
  }
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::cerr << "usage: kv_paramtable_drawings --out SHIPPED_DIR\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "KvCAD" / "常用图块";
    std::filesystem::create_directories(folder);
    for (const auto& kind : KvCADLib02::Kinds())
      kv::dxf::WriteFile(*TableDrawing(kind), (folder / (std::string(kind.word) + ".dxf")).string());
  } catch (const kv::vb::Error& e) {
    std::cerr << "kv_paramtable_drawings: error " << e.Number() << ": " << e.Description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kv_paramtable_drawings: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
