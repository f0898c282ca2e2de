// Draws the frame drawings of every sheet size, with and without zone marks, into
// <out>/KvCAD/图框/分区/ and <out>/KvCAD/图框/无分区/. GB/T 14689 sheets: a thin trimmed edge,
// the heavy frame line 25 from the left edge and c from the others, the title block in the
// lower-right corner and the code box at the upper left. Everything is on layer "0" with colour
// and linetype ByBlock, so a frame takes the look of the layer its reference stands on; labels
// are in the text style "HZ". The output depends on nothing but this program.
//   kv_frame_drawings OUT
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "drafting/sheet/FrameSizes.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"

namespace {

namespace cad = kv::cad;
using KvCADLib02::SheetSize;

constexpr double kLeftMargin = 25;
// Lineweights in 1/100 mm.
constexpr int kThin = 18;
constexpr int kHeavy = 70;
constexpr int kCentring = 50;
constexpr double kLabelHeight = 2.5;
constexpr double kZoneLabelHeight = 3.5;

class Sheet {
 public:
  explicit Sheet(cad::Document& doc) : ms_(*doc.ModelSpace()) {}

  void Line(double x1, double y1, double x2, double y2, int weight) {
    auto l = ms_.AddLine({x1, y1, 0}, {x2, y2, 0});
    l->SetLayer("0");
    l->SetColor(0);
    l->SetLinetype("ByBlock");
    l->SetLineweight(weight);
  }
  void Rect(double x1, double y1, double x2, double y2, int weight) {
    Line(x1, y1, x2, y1, weight);
    Line(x2, y1, x2, y2, weight);
    Line(x2, y2, x1, y2, weight);
    Line(x1, y2, x1, y1, weight);
  }
  void Label(const std::string& text, double x, double y, double height = kLabelHeight) {
    auto t = ms_.AddText(text, {x, y, 0}, height);
    t->SetStyleName("HZ");
    t->SetScaleFactor(0.7);
    t->SetAlignment(cad::acAlignmentMiddleCenter);
    t->SetTextAlignmentPoint({x, y, 0});
    t->SetLayer("0");
    t->SetColor(0);
  }

 private:
  cad::Block& ms_;
};

// The title block with its lower-left corner at (x0, y0): signatures and revisions on the
// left, pages, mark, weight, scale and material in the middle, code, name and company on the
// right. Every attribute the title-block command writes stands at the centre of a cell.
void TitleBlock(Sheet& s, double x0, double y0) {
  auto line = [&](double x1, double y1, double x2, double y2) {
    s.Line(x0 + x1, y0 + y1, x0 + x2, y0 + y2, kThin);
  };
  auto label = [&](const char* text, double x, double y) { s.Label(text, x0 + x, y0 + y); };
  const double w = KvCADLib02::kTitleWidth, h = KvCADLib02::kTitleHeight;
  s.Rect(x0, y0, x0 + w, y0 + h, kHeavy);
  line(60, 0, 60, h);
  line(120, 0, 120, h);

  // Signatures (rows of 5) and the revision table above them.
  for (double y = 5; y < h; y += 5) line(0, y, 60, y);
  line(10, 0, 10, h);
  line(35, 0, 35, 20);
  line(45, 0, 45, 20);
  for (double x : {20.0, 30.0, 40.0, 50.0}) line(x, 20, x, h);
  label("审定", 5, 2.5);
  label("主管", 5, 7.5);
  label("校对", 5, 12.5);
  label("设计", 5, 17.5);
  label("日期", 40, 2.5);
  label("工艺", 40, 12.5);
  label("标准", 40, 17.5);
  const char* revision[] = {"标记", "处数", "分区", "更改文件号", "签名", "年月日"};
  for (int i = 0; i < 6; ++i) label(revision[i], 5 + 10 * i, 22.5);

  // Pages, then the mark cells, weight and scale under their headings, then the material.
  line(60, 6, 120, 6);
  line(60, 14, 120, 14);
  line(60, 20, 120, 20);
  line(67.5, 0, 67.5, 14);
  line(82.5, 0, 82.5, 14);
  line(75, 6, 75, 14);
  line(90, 0, 90, 20);
  line(105, 6, 105, 20);
  line(97.5, 0, 97.5, 6);
  line(112.5, 0, 112.5, 6);
  label("共", 63.75, 3);
  label("张", 86.25, 3);
  label("第", 93.75, 3);
  label("张", 116.25, 3);
  label("图样标记", 75, 17);
  label("重量", 97.5, 17);
  label("比例", 112.5, 17);

  // Code, name and company cells, 60 wide.
  line(120, 15, 180, 15);
  line(120, 30, 180, 30);
}

// Zones: an even number per side, each 25 to 75 long, digits along the horizontal edges from
// the left and capital letters along the vertical edges from the top, marked in the margin.
int ZoneCount(double length) { return 2 * static_cast<int>(std::ceil(length / 150)); }

void Zones(Sheet& s, const SheetSize& sheet) {
  const double W = sheet.width, H = sheet.height, c = sheet.margin;
  const double lx = W - c - kLeftMargin, ly = H - 2 * c;
  const int nx = ZoneCount(lx), ny = ZoneCount(ly);
  for (int k = 0; k < nx; ++k) {
    const double x = kLeftMargin + k * lx / nx;
    if (k > 0) {
      s.Line(x, 0, x, c, kThin);
      s.Line(x, H - c, x, H, kThin);
    }
    const std::string digit = std::to_string(k + 1);
    s.Label(digit, x + lx / nx / 2, c / 2, kZoneLabelHeight);
    s.Label(digit, x + lx / nx / 2, H - c / 2, kZoneLabelHeight);
  }
  for (int k = 0; k < ny; ++k) {
    const double y = H - c - k * ly / ny;
    if (k > 0) {
      s.Line(0, y, kLeftMargin, y, kThin);
      s.Line(W - c, y, W, y, kThin);
    }
    const std::string letter(1, static_cast<char>('A' + k));
    s.Label(letter, kLeftMargin / 2, y - ly / ny / 2, kZoneLabelHeight);
    s.Label(letter, W - c / 2, y - ly / ny / 2, kZoneLabelHeight);
  }
  // Centring marks: from the edge to 5 into the frame, but not into the title block.
  const double into = 5;
  const bool bottomInTitle =
      W / 2 >= sheet.titleX && W / 2 <= sheet.titleX + KvCADLib02::kTitleWidth;
  s.Line(W / 2, 0, W / 2, bottomInTitle ? c : c + into, kCentring);
  s.Line(W / 2, H, W / 2, H - c - into, kCentring);
  s.Line(0, H / 2, kLeftMargin + into, H / 2, kCentring);
  s.Line(W, H / 2, W - c - into, H / 2, kCentring);
}

void Draw(const SheetSize& sheet, bool zones, const std::filesystem::path& file) {
  auto doc = cad::Document::Create();
  auto hz = doc->TextStyles().Add("HZ");
  hz->fontFile = "Txt.shx";
  hz->BigFontFile = "HZTXT.shx";
  hz->Width = 0.7;
  Sheet s(*doc);
  const double W = sheet.width, H = sheet.height, c = sheet.margin;
  s.Rect(0, 0, W, H, kThin);
  s.Rect(kLeftMargin, c, W - c, H - c, kHeavy);
  TitleBlock(s, sheet.titleX, sheet.titleY);
  // The code box under the frame line at the upper left.
  s.Line(kLeftMargin, sheet.titleT, 75, sheet.titleT, kThin);
  s.Line(75, sheet.titleT, 75, H - c, kThin);
  if (zones) Zones(s, sheet);
  doc->SetVariable("LIMMAX", cad::VariantFromPoint({W, H, 0}));
  doc->ZoomExtents();
  std::filesystem::create_directories(file.parent_path());
  kv::dxf::WriteFile(*doc, file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kv_frame_drawings OUT\n", stderr);
    return 2;
  }
  try {
    kv::dxf::Install();
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "KvCAD" / "图框";
    for (const SheetSize& sheet : KvCADLib02::kSheetSizes) {
      Draw(sheet, true, out / "分区" / (std::string(sheet.frame) + ".dxf"));
      Draw(sheet, false, out / "无分区" / (std::string(sheet.frame) + ".dxf"));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_frame_drawings: %s\n", e.what());
    return 1;
  }
  return 0;
}
