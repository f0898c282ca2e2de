#include "drafting/sheet/TableTool.h"

#include <cmath>
#include <filesystem>

#include "drafting/bom/Lib02.h"
#include "drafting/shaft/ShaftCommon.h"
#include "drafting/sheet/FrmCAD2Xls.h"
#include "drafting/sheet/FrmXls2CAD.h"
#include "platform/cad/Document.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace forms = kv::forms;
namespace vb = kv::vb;
namespace xlsx = kv::xlsx;

void TableTool::DefineMembers(kv::com::ClassBuilder<TableTool>& c) {
  c.Method("Xls2CAD", &TableTool::Xls2CAD).Method("CAD2Xls", &TableTool::CAD2Xls);
}

void TableToolModule::Release() noexcept {
  XlsSheet.reset();
  XlsBook.reset();
}

TableToolModule& Tables() {
  static TableToolModule module;
  return module;
}

std::optional<int32_t> CountOf(std::string_view text, int32_t most) {
  const auto v = vb::ParseNumber(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const double n = std::nearbyint(*v);  // halves to even, as CInt rounds
  if (n < 1 || n > most) return std::nullopt;
  return static_cast<int32_t>(n);
}

std::optional<double> PositiveOf(std::string_view text) {
  const auto v = vb::ParseNumber(text);
  if (!v || !std::isfinite(*v) || !(*v > 0)) return std::nullopt;
  return v;
}

std::optional<std::vector<double>> ColumnSpacings(std::string_view text, int32_t columns) {
  std::vector<double> pieces;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    const auto v = PositiveOf(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (!v) return std::nullopt;
    pieces.push_back(*v);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (pieces.size() == 1) return std::vector<double>(static_cast<size_t>(columns), pieces[0]);
  if (pieces.size() != static_cast<size_t>(columns)) return std::nullopt;
  return pieces;
}

std::string ColumnLetters(const std::string& number) {
  int n = vb::CInt(std::string_view(number));
  if (n < 1) return "";
  std::string reversed;
  while (n > 26) {
    int q = n / 26;
    const int r = n - 26 * q;
    if (r == 0) {
      reversed += 'z';
      --q;
    } else {
      reversed += static_cast<char>('a' + r - 1);
    }
    n = q;
  }
  reversed += static_cast<char>('a' + n - 1);
  return {reversed.rbegin(), reversed.rend()};
}

std::optional<xlsx::CellRef> CellOfText(const cad::Point3& p, const cad::Point3& origin,
                                        const std::vector<double>& spacings, double rowSpacing,
                                        int32_t rowsPerBlock) {
  constexpr double kTolerance = 0.0001;
  double S = 0;
  for (double s : spacings) S += s;
  // The block is found with the same tolerance as the column, so that a first column's text a
  // rounding error left of its block is not lost.
  const double k = std::floor((p.x - origin.x + kTolerance) / S);
  const double xk = p.x - k * S;
  int32_t column = 0;
  double acc = 0;
  for (size_t j = 0; j < spacings.size(); ++j) {
    if (std::fabs(xk - (origin.x + acc)) < kTolerance) {
      column = static_cast<int32_t>(j) + 1;
      break;
    }
    acc += spacings[j];
  }
  if (column == 0) return std::nullopt;
  const double row = 1 - std::nearbyint((p.y - origin.y) / rowSpacing) + k * rowsPerBlock;
  if (!(row >= 1 && row <= xlsx::kMaxRows)) return std::nullopt;
  return xlsx::CellRef{static_cast<int32_t>(row), column};
}

namespace {

// The workbook goes however the command ends.
struct ReleaseTables {
  ~ReleaseTables() { Tables().Release(); }
};

// The point at the prompt; nothing when it ended another way (Esc, Enter, right click).
std::optional<cad::Point3> AskPoint(Lib02Module& lib, const std::string& prompt) {
  const auto kv = lib.Kv();
  kv.SetApplication(lib.AcadApp);
  int32_t lError = 64;
  const vb::Variant p = kv.GetPoint(lError, vb::Variant(), prompt);
  if (!p.IsArray()) return std::nullopt;
  return cad::PointFromVariant(p);
}

// The start both commands share: the drawing's layers and style, then the dialog; true when
// its OK was pressed (the dialog is then hidden, its values still to be read).
bool PrepareAndAsk(Lib02Module& lib, kv::forms::Form& dlg) {
  kv::libcore::AttachCad(lib);
  lib.ReadDimScale();
  const auto kv = lib.Kv();
  for (const char* layer : {"OBJ", "CHN", "OTH"}) kv.CreateLayer(layer, lib.AcadDoc);
  kv.CreateTxtStyle("HZ", lib.AcadDoc);
  if (lib.ShowForValues(dlg)) return true;
  if (dlg.IsLoaded()) dlg.Unload();
  return false;
}

struct ImportRange {
  xlsx::CellRef first, last;
};

// The range of the two cell texts; nothing for a text that is no cell reference, an end
// before the start, or more cells than the import draws.
std::optional<ImportRange> RangeOf(const std::string& start, const std::string& end) {
  ImportRange r;
  try {
    r.first = xlsx::ParseA1(start);
    r.last = xlsx::ParseA1(end);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
  if (r.last.row < r.first.row || r.last.column < r.first.column) return std::nullopt;
  const int64_t cells = (int64_t{r.last.row} - r.first.row + 1) * (int64_t{r.last.column} - r.first.column + 1);
  if (cells > kMaxImportCells) return std::nullopt;
  return r;
}

// What the import read before the workbook was let go.
struct ImportedTable {
  std::vector<std::vector<std::string>> texts;  // row by row
  double rowH = 0;
  std::vector<double> colW;
};

void DrawTable(Lib02Module& lib, const ImportedTable& t, int32_t N, double h, const cad::Point3& P) {
  auto& space = *lib.AcadDoc->ModelSpace();
  const auto R = static_cast<int32_t>(t.texts.size());
  const auto C = static_cast<int32_t>(t.colW.size());
  std::vector<double> left{0};  // x of each column's texts in its block
  for (double w : t.colW) left.push_back(left.back() + w);
  const double W = left.back();
  AddedEntities run;
  for (int32_t i = 0; i < R; ++i) {
    const int32_t k = i / N, r = i - k * N;
    for (int32_t j = 0; j < C; ++j) {
      auto text = run.Keep(space.AddText(t.texts[static_cast<size_t>(i)][static_cast<size_t>(j)],
                                         {P.x + k * W + left[static_cast<size_t>(j)], P.y - r * t.rowH, P.z},
                                         h * lib.DimScale));
      text->SetStyleName("Standard");
      text->SetLayer("CHN");
      text->SetScaleFactor(0.7);
    }
  }
  const int32_t B = (R - 1) / N + 1, m = std::min(R, N);
  const double X1 = P.x - 2, X2 = P.x + B * W - 2;
  const double Y1 = P.y + h + (t.rowH - h) / 2, Y2 = Y1 - m * t.rowH;
  const auto line = [&](double xa, double ya, double xb, double yb, const char* layer) {
    AddLineOn(run, space, {xa, ya, 0}, {xb, yb, 0}, layer);
  };
  line(X1, Y1, X2, Y1, "OBJ");
  line(X1, Y2, X2, Y2, "OBJ");
  line(X1, Y1, X1, Y2, "OBJ");
  line(X2, Y1, X2, Y2, "OBJ");
  // The right edge of every column of every block, but the last one's, which is the frame.
  for (int32_t k = 0; k < B; ++k)
    for (int32_t c = 1; c <= C; ++c)
      if (k < B - 1 || c < C) line(X1 + k * W + left[static_cast<size_t>(c)], Y1,
                                   X1 + k * W + left[static_cast<size_t>(c)], Y2, "OTH");
  // The row boundaries of a full block, bottom up, across every block.
  if (t.rowH > 0)
    for (int32_t i = 1; i < m; ++i) line(X1, Y2 + i * t.rowH, X2, Y2 + i * t.rowH, "OTH");
  run.Commit();
}

}  // namespace

void TableTool::Xls2CAD() {
  auto& dlg = FrmXls2CAD::Instance();
  const ReleaseTables release;
  RunTrapped(
      [&] {
        auto& lib = Lib02();
        if (!PrepareAndAsk(lib, dlg)) return;
        const std::string start = dlg.TxtStart.Text(), end = dlg.TxtEnd.Text();
        const int32_t N = CountOf(dlg.TxtRowCount.Text()).value();
        const double h = PositiveOf(dlg.TxtHeight.Text()).value();
        dlg.Unload();
        const auto range = RangeOf(start, end);
        if (!range) {
          Feedback("Excel文件的导入区域输入有误！");
          return;
        }
        auto& tables = Tables();
        const xlsx::Sheet sheet = tables.XlsSheet.value();
        const bool sized = tables.XlsBook->HasSizes();
        ImportedTable t;
        for (int32_t row = range->first.row; row <= range->last.row; ++row) {
          auto& texts = t.texts.emplace_back();
          for (int32_t col = range->first.column; col <= range->last.column; ++col)
            texts.push_back(sheet.Text({row, col}));
        }
        t.rowH = sheet.RowHeight(range->first.row);
        for (int32_t col = range->first.column; col <= range->last.column; ++col)
          t.colW.push_back(sheet.ColumnWidth(col));
        tables.Release();
        if (!sized)
          lib.AcadDoc->Utility().Prompt(
              "\r\n旧格式工作簿(.xls)不带行高和列宽，按默认行高" + vb::CStr(xlsx::kLegacyRowHeight) +
              "、列宽" + vb::CStr(xlsx::kLegacyColumnWidth) + "绘制。");
        const auto P = AskPoint(lib, "请输入表格左上角：");
        if (!P) return;
        DrawTable(lib, t, N, h, *P);
        lib.AcadApp->ZoomExtents();
      },
      [&] {
        if (dlg.IsLoaded()) dlg.UnloadAtExit();
      });
}

void TableTool::CAD2Xls() {
  auto& dlg = FrmCAD2Xls::Instance();
  std::shared_ptr<cad::SelectionSet> set;
  const auto dropSet = [&] {
    if (set && !set->IsDeleted()) set->Delete();
    set.reset();
  };
  RunTrapped(
      [&] {
        auto& lib = Lib02();
        if (!PrepareAndAsk(lib, dlg)) return;
        const std::filesystem::path file = dlg.Target;
        const int32_t N = CountOf(dlg.TxtRowCount.Text()).value();
        const int32_t C = CountOf(dlg.TxtColCount.Text()).value();
        const double rowSpa = PositiveOf(dlg.TxtRowSpa.Text()).value();
        const std::vector<double> colSpa = ColumnSpacings(dlg.TxtColSpa.Text(), C).value();
        dlg.Unload();

        auto book = xlsx::Workbook::New();
        auto sheet = book.ActiveSheet();
        // Columns A to the last one as text, so that 001 or 1/2 stay as they are.
        sheet.SetColumnFormat(1, xlsx::ParseA1(ColumnLetters(vb::CStr(C)) + "1").column, "@");

        auto& sets = lib.AcadDoc->SelectionSets();
        if (auto old = sets.Find("CAD2Xls")) old->Delete();
        set = sets.Add("CAD2Xls");
        set->SelectOnScreen();
        const auto P = AskPoint(lib, "请选中左上角文本的插入点：");
        if (!P) {
          dropSet();
          return;
        }
        for (const auto& e : set->Items()) {
          if (!cad::NamesEqual(e->ObjectName(), "AcDBText")) continue;
          const auto& text = static_cast<const cad::Text&>(*e);
          if (const auto cell = CellOfText(text.InsertionPoint(), *P, colSpa, rowSpa, N))
            sheet.SetText(*cell, text.TextString());
        }
        dropSet();
        book.Save(file);
        forms::MsgBox("选中文本已导出到文件：" + file.string() + "！", forms::vbOKOnly, "反馈信息");
      },
      [&] {
        dropSet();
        if (dlg.IsLoaded()) dlg.UnloadAtExit();
      });
}

}  // namespace KvCADLib02
