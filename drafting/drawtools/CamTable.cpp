// Cam drawings from data files: the profile through the file's points around the origin, its
// two centre lines, and a table of angle and radius in column blocks at a picked corner.
#include <algorithm>
#include <cmath>

#include "drafting/drawtools/CamData.h"
#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/FrmCamTable.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

struct Layout {
  // Must be at least 1, since DrawTable divides the row count by it.
  int rowsPerBlock;
  double height, colSpa, rowSpa;  // paper millimetres
};

template <class T>
std::shared_ptr<T> On(std::shared_ptr<T> e, const char* layer) {
  e->SetLayer(layer);
  e->SetColor(256);
  return e;
}

// The text joins the table's group before style and width factor are set, so an error in either
// setter still removes it with the rest.
void AddTableText(DrawnTogether& table, cad::Block& space, const std::string& text, const Point3& at,
                  double height, const char* style) {
  auto t = table.Add(On(space.AddText(text, at, height), "CHN"));
  t->SetStyleName(style);
  t->SetScaleFactor(0.7);
}

// The table with its top-left corner at c; everything or nothing of it stays.
void DrawTable(cad::Block& space, const CamProfile& p, const Layout& l, const Point3& c, double ds) {
  DrawnTogether table;
  const size_t rows = p.Rows(), perBlock = static_cast<size_t>(l.rowsPerBlock);
  const double col = l.colSpa * ds, step = l.rowSpa * ds;
  // c.y is the baseline of the first data row; the heading and the top rule lie above it. The
  // texts start one paper millimetre in from the left rule.
  Point3 at{c.x + ds, c.y, c.z};
  for (size_t i = 0; i < rows; ++i) {
    // A full block sends the position two columns right and back up to the first row. With 5 rows
    // and 2 per block, rows 0-1, 2-3 and 4 form three blocks.
    if (i % perBlock == 0 && i != 0) {
      at.x += 2 * col;
      at.y = c.y;
    }
    AddTableText(table, space, p.angles[i], at, l.height * ds, "Standard");
    AddTableText(table, space, p.radii[i], {at.x + col, at.y, at.z}, l.height * ds, "Standard");
    at.y -= step;
  }
  // Rounds up so that a part-filled last block still gets its frame: 5 rows at 2 per block give (5
  // + 1) / 2 = 3.
  const size_t blocks = (rows + perBlock - 1) / perBlock;
  const double right = c.x + 2 * col * static_cast<double>(blocks);
  // Leaves room for the heading row. With height 3.5 and row spacing 6 the rules lie at 10.5, 4.5,
  // -1.5 and so on from c.y, in paper units, so the first row's text stands between the second and
  // third.
  const double top = c.y + (l.height + l.rowSpa + 1) * ds;
  // The first block is the deepest, so it sets the number of rules for the whole width.
  const double m = static_cast<double>(std::min(rows, perBlock));
  // Counted in paper units, so the last line is not lost to rounding when it meets the bottom.
  const auto count = static_cast<size_t>(std::floor((l.height + 2) / l.rowSpa + m + 1 + 1e-9)) + 1;
  // Holds the height of the last rule drawn, so the verticals end exactly on it instead of at a
  // separately computed bottom.
  double lastY = top;
  for (size_t j = 0; j < count; ++j) {
    const double y = top - static_cast<double>(j) * step;
    table.Add(On(space.AddLine({c.x, y, c.z}, {right, y, c.z}), j == 0 || j + 1 == count ? "OBJ" : "OTH"));
    lastY = y;
  }
  // Even verticals bound the blocks, odd ones part angle from radius; 3 blocks need 7.
  const size_t verticals = 2 * blocks + 1;
  for (size_t j = 0; j < verticals; ++j) {
    const double x = c.x + static_cast<double>(j) * col;
    table.Add(On(space.AddLine({x, top, c.z}, {x, lastY, c.z}), j % 2 == 0 ? "OBJ" : "OTH"));
  }
  // h.x moves one column in the body and one in the loop header, so a pass writes one pair of
  // headings. The 2·ds inset carries h.x past the right edge after the last block, which ends the
  // loop.
  for (Point3 h{c.x + 2 * ds, c.y + (l.rowSpa - 1) * ds, c.z}; h.x < right; h.x += col) {
    AddTableText(table, space, " 角 度", h, 3.5 * ds, "HZ");
    h.x += col;
    AddTableText(table, space, " 半 径", h, 3.5 * ds, "HZ");
  }
  table.Keep();
}

void DrawCamTable(CamKind kind) {
  UntrappedCommand([kind](Lib02Module& lib) {
    // The trap sits inside the untrapped command: a failed connection to CAD reaches the host,
    // while errors from here on are shown to the user.
    Reporting([&] {
      lib.ReadDimScale();
      const double ds = lib.DimScale;
      for (const char* layer : {"CEN", "CHN", "OBJ", "OTH"}) lib.Kv().CreateLayer(layer, lib.AcadDoc);
      lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
      auto& dlg = FrmCamTable::Instance();
      dlg.SetCaption(std::string(FrmCamTable::kCaption) + (kind == CamKind::Polar ? "_极坐标" : "_直角坐标"));
      if (!lib.ShowForValues(dlg)) {
        if (dlg.IsLoaded()) dlg.Unload();
        return;
      }
      // The fields are copied out before Unload, as the form's contents are not to be relied on
      // afterwards.
      const std::string file = dlg.TxtFName.Text();
      const Layout layout{vb::CInt(dlg.TxtRowCount.Text()), vb::CDbl(dlg.TxtHeight.Text()),
                          vb::CDbl(dlg.TxtColSpa.Text()), vb::CDbl(dlg.TxtRowSpa.Text())};
      dlg.Unload();
      const CamRead read = ReadCamFile(file, kind);
      // Zero means the file was read without a format error; otherwise this is the number of the
      // line to report.
      if (read.badLine) {
        Feedback("数据文件第 " + vb::CStr(static_cast<int64_t>(read.badLine)) + " 行格式有误！");
        return;
      }
      const CamProfile& p = read.profile;
      if (p.Rows() < 2) {
        Feedback("数据点少于两个，无法绘制！");
        return;
      }
      auto& doc = *lib.AcadDoc;
      auto& space = *doc.ModelSpace();
      On(space.AddPolyline(p.vertices), "OBJ");
      On(space.AddLine({p.minX - 1.5 * ds, 0, 0}, {p.maxX + 1.5 * ds, 0, 0}), "CEN");
      On(space.AddLine({0, p.minY - 1.5 * ds, 0}, {0, p.maxY + 1.5 * ds, 0}), "CEN");
      // Profile and centre lines are outside the table's group, so ending this prompt leaves them
      // in the drawing without a table.
      const Point3 corner = doc.Utility().GetPoint(std::nullopt, "请输入表格左上角：");
      DrawTable(space, p, layout, corner, ds);
      lib.AcadApp->ZoomAll();
    });
  });
}

}  // namespace

void DrawTool::CamPolarTable() { DrawCamTable(CamKind::Polar); }

void DrawTool::CamXYTable() { DrawCamTable(CamKind::XY); }

}  // namespace KvCADLib02
