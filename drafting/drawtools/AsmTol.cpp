// Fit annotations: codes or deviations stacked over a bar behind a dimension's text, drawn
// once as a symbol block.
#include <vector>

#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"
#include "drafting/drawtools/FrmAsmTol.h"
#include "drafting/drawtools/Rules.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

using namespace drawtools;
namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

constexpr double kGap = 0.4;       // between stacked lines
constexpr double kOverhang = 0.5;  // of the bar beyond the texts
constexpr double kCodeHeight1 = 2.5, kCodeHeight = 2.0, kDeviationHeight = 1.5;

// One element of a layout: a text (left baseline, or centred on its baseline) or the bar,
// at an offset from the insertion point before the turn.
struct Piece {
  enum Kind { Left, Centred, Bar } kind;
  std::string text;
  double x = 0, y = 0;  // x in drawing units, y in paper millimetres
  double height = 0;    // paper millimetres
};

struct Layout {
  std::string widest;  // the text whose width sets the bar
  double widestHeight = 0;
  std::vector<Piece> pieces;  // w stands for the measured width in x offsets (see Build)
};

// The longer of two texts by characters, the second when they are alike.
const std::string& Longer(const std::string& a, const std::string& b) {
  return vb::Len(a) > vb::Len(b) ? a : b;
}

// The layout's texts from the dialog; Centred pieces sit at half the measured width.
Layout LayoutOf(const FrmAsmTol& dlg, int16_t layout) {
  Layout l;
  switch (layout) {
    case 2:
      l.widest = Longer(dlg.TxtXSC2.Text(), dlg.TxtXXC2.Text());
      l.widestHeight = kDeviationHeight;
      l.pieces = {{Piece::Left, dlg.TxtXXC2.Text(), 0, 0, kDeviationHeight},
                  {Piece::Left, dlg.TxtXSC2.Text(), 0, kGap + kDeviationHeight, kDeviationHeight},
                  {Piece::Bar, {}, 0, 2 * kGap + 2 * kDeviationHeight, 0},
                  {Piece::Centred, dlg.TxtUDh2.Text(), 0, 3 * kGap + 2 * kDeviationHeight, kCodeHeight}};
      break;
    case 3:
      l.widest = Longer(dlg.TxtSSC3.Text(), dlg.TxtSXC3.Text());
      l.widestHeight = kDeviationHeight;
      l.pieces = {{Piece::Centred, dlg.TxtXDH3.Text(), 0, 0, kCodeHeight},
                  {Piece::Bar, {}, 0, kGap + kCodeHeight, 0},
                  {Piece::Left, dlg.TxtSXC3.Text(), 0, 2 * kGap + kCodeHeight, kDeviationHeight},
                  {Piece::Left, dlg.TxtSSC3.Text(), 0, kCodeHeight + kDeviationHeight + 3 * kGap,
                   kDeviationHeight}};
      break;
    case 4: {
      std::string widest = Longer(dlg.TxtSSC4.Text(), dlg.TxtSXC4.Text());
      if (vb::Len(dlg.TxtXSC4.Text()) > vb::Len(widest)) widest = dlg.TxtXSC4.Text();
      if (vb::Len(dlg.TxtXXC4.Text()) > vb::Len(widest)) widest = dlg.TxtXXC4.Text();
      l.widest = widest;
      l.widestHeight = kDeviationHeight;
      l.pieces = {{Piece::Left, dlg.TxtXXC4.Text(), 0, 0, kDeviationHeight},
                  {Piece::Left, dlg.TxtXSC4.Text(), 0, kGap + kDeviationHeight, kDeviationHeight},
                  {Piece::Bar, {}, 0, 2 * kGap + 2 * kDeviationHeight, 0},
                  {Piece::Left, dlg.TxtSXC4.Text(), 0, 3 * kGap + 2 * kDeviationHeight, kDeviationHeight},
                  {Piece::Left, dlg.TxtSSC4.Text(), 0, 4 * kGap + 3 * kDeviationHeight, kDeviationHeight}};
      break;
    }
    default:
      l.widest = Longer(dlg.TxtUDh1.Text(), dlg.TxtLDh1.Text());
      l.widestHeight = kCodeHeight1;
      l.pieces = {{Piece::Left, dlg.TxtLDh1.Text(), 0, 0, kCodeHeight1},
                  {Piece::Bar, {}, 0, kGap + kCodeHeight1, 0},
                  {Piece::Left, dlg.TxtUDh1.Text(), 0, 2 * kGap + kCodeHeight1, kCodeHeight1}};
      break;
  }
  return l;
}

// Fills the definition: every point has the z of ins, every piece turned about ins.
void Build(cad::Block& blk, const Layout& l, double w, const Point3& ins, double angle,
           double ds) {
  for (const Piece& p : l.pieces) {
    const double y = ins.y + p.y * ds;
    if (p.kind == Piece::Bar) {
      auto bar = blk.AddLine({ins.x - kOverhang * ds, y, ins.z}, {ins.x + w + kOverhang * ds, y, ins.z});
      bar->SetLayer("DIM");
      bar->SetColor(256);
      bar->Rotate(ins, angle);
      continue;
    }
    const Point3 at{ins.x + (p.kind == Piece::Centred ? w / 2 : p.x), y, ins.z};
    auto text = blk.AddText(p.text, at, p.height * ds);
    text->SetLayer("DIM");
    text->SetColor(256);
    text->SetScaleFactor(0.7);
    if (p.kind == Piece::Centred) {
      text->SetAlignment(cad::acAlignmentCenter);
      text->SetTextAlignmentPoint(at);
    }
    text->Rotate(ins, angle);
  }
}

}  // namespace

void DrawTool::AddAsmTol() {
  TrappedCommand([](Lib02Module& lib) {
    auto& dlg = FrmAsmTol::Instance();
    // OK only hides it: what was typed stays for the next run.
    if (!lib.ShowForValues(dlg)) return;
    auto& doc = *lib.AcadDoc;
    lib.ReadDimScale();
    const int dimdec = doc.GetVariable("DIMDEC").AsInteger();
    const double dimgap = doc.GetVariable("DIMGAP").AsDouble();
    lib.Kv().CreateLayer("DIM", lib.AcadDoc);
    EntityPtr picked;
    Point3 p;
    doc.Utility().GetEntity(picked, p, "请选择标注尺寸：");
    auto dim = std::dynamic_pointer_cast<cad::Dimension>(picked);
    if (!dim) {
      Feedback("选择对象只能为尺寸，请重新选择！");
      return;
    }
    const double ds = lib.DimScale;
    auto& space = *doc.ModelSpace();
    const Point3 tp = dim->TextPosition();
    const double wM = MeasureTextWidth(space, CutMeasurement(dim->Measurement(), dimdec), p,
                                       3.5 * ds, 0.7);
    const double g = (3.5 / 2 + dimgap - 0.5) * ds;
    const bool upright = FrmAsmTol::Instance().Opt90.Value();
    const double angle = upright ? kPi / 2 : 0;
    const Point3 ins = upright ? Point3{tp.x + g, tp.y + wM / 2 + ds, tp.z}
                               : Point3{tp.x + wM / 2 + ds, tp.y - g, tp.z};
    const Layout layout = LayoutOf(dlg, FitLayout);
    const double w = MeasureTextWidth(space, layout.widest, ins, layout.widestHeight * ds, 0.7);
    SymbolBlock symbol(doc, "ZnTol", ins);
    Build(symbol.Definition(), layout, w, ins, angle, ds);
    symbol.Insert(ins, 1, "DIM", 0);
  });
}

}  // namespace KvCADLib02
