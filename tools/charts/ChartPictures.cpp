// The chart pictures of the design calculators, drawn from the curve and region points kept
// beside this tool (one *.chart file per picture, each naming its source).
//
//   kv_chart_pictures --out DIR --data DATA_DIR
//
// A chart file holds, one per line ("#" starts a comment):
//   chart NAME               the picture's name: DIR/KvCAD/App/图片/NAME.svg
//   size W H                 pixels
//   title TEXT
//   x MIN MAX LABEL          the logarithmic axes and their labels
//   y MIN MAX LABEL
//   curve NAME               a curve, then one "X Y" line per point
//   line X1 Y1 X2 Y2         a straight boundary
//   label X Y TEXT           a text centred on the point (smaller when it holds "=")
// Points are in the axes' units. The chart is drawn into the drawing model (grid, axes, tick
// labels, curves named at their top or their end) and written by the SVG renderer. A file
// that does not read, or a point off its axes, stops the run with exit 1.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/cad/Text.h"
#include "platform/os/Files.h"
#include "platform/vb/Conversions.h"
#include "tools/pictures/Svg.h"

namespace {

namespace fs = std::filesystem;
namespace cad = kv::cad;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Axis {
  double min = 0, max = 0;
  std::string label;
  bool Holds(double v) const { return v >= min * (1 - 1e-9) && v <= max * (1 + 1e-9); }
};

struct Curve {
  std::string name;
  std::vector<std::pair<double, double>> points;
};

struct Chart {
  std::string name, title;
  int width = 560, height = 420;
  Axis x, y;
  std::vector<Curve> curves;
  std::vector<std::array<double, 4>> lines;
  struct Label {
    double x, y;
    std::string text;
  };
  std::vector<Label> labels;
};

double Number(const std::string& text, const std::string& where) {
  const auto v = kv::vb::ParseNumber(text);
  if (!v) throw Failure(where + ": \"" + text + "\" is not a number");
  return *v;
}

std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t start = rest.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : rest.substr(start);
}

Chart Read(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw Failure("cannot read " + file.string());
  Chart c;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = file.filename().string() + " line " + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string verb, a, b, c2, d;
    words >> verb;
    if (verb == "chart") {
      c.name = Rest(words);
    } else if (verb == "size") {
      words >> a >> b;
      c.width = static_cast<int>(Number(a, where));
      c.height = static_cast<int>(Number(b, where));
    } else if (verb == "title") {
      c.title = Rest(words);
    } else if (verb == "x" || verb == "y") {
      words >> a >> b;
      Axis& axis = verb == "x" ? c.x : c.y;
      axis = {Number(a, where), Number(b, where), Rest(words)};
      if (!(axis.min > 0 && axis.max > axis.min)) throw Failure(where + ": a logarithmic axis needs 0 < min < max");
    } else if (verb == "curve") {
      c.curves.push_back({Rest(words), {}});
    } else if (verb == "line") {
      words >> a >> b >> c2 >> d;
      c.lines.push_back({Number(a, where), Number(b, where), Number(c2, where), Number(d, where)});
    } else if (verb == "label") {
      words >> a >> b;
      c.labels.push_back({Number(a, where), Number(b, where), Rest(words)});
    } else if (!c.curves.empty()) {
      words >> a;
      c.curves.back().points.emplace_back(Number(verb, where), Number(a, where));
    } else {
      throw Failure(where + ": \"" + verb + "\" is no chart line");
    }
    if (words.fail() && verb != "chart" && verb != "title" && verb != "curve")
      throw Failure(where + ": a value is missing");
  }
  if (c.name.empty() || c.x.max == 0 || c.y.max == 0) throw Failure(file.string() + ": no chart, x or y line");
  const auto check = [&](double x, double y, const std::string& what) {
    if (!c.x.Holds(x) || !c.y.Holds(y)) throw Failure(file.string() + ": " + what + " lies off the axes");
  };
  for (const auto& curve : c.curves) {
    if (curve.points.size() < 2) throw Failure(file.string() + ": curve " + curve.name + " has fewer than two points");
    for (const auto& [x, y] : curve.points) check(x, y, "a point of curve " + curve.name);
  }
  for (const auto& l : c.lines) check(l[0], l[1], "a line"), check(l[2], l[3], "a line");
  for (const auto& l : c.labels) check(l.x, l.y, "label " + l.text);
  return c;
}

// The plot area in drawing units.
constexpr double kWidth = 200, kHeight = 150;

class Plot {
 public:
  explicit Plot(const Chart& c) : c_(c), doc_(cad::Document::Create()), ms_(*doc_->ModelSpace()) {
    for (const char* layer : {"GRID", "DECADE", "AXIS", "OBJ", "TXT"}) doc_->Layers().Add(layer);
    auto style = doc_->TextStyles().Add("CHART");
    style->fontFile = "simhei.ttf";
  }

  double X(double v) const { return kWidth * Fraction(v, c_.x); }
  double Y(double v) const { return kHeight * Fraction(v, c_.y); }

  void Draw() {
    Grid();
    for (const auto& curve : c_.curves) DrawCurve(curve);
    for (const auto& l : c_.lines) ms_.AddLine({X(l[0]), Y(l[1]), 0}, {X(l[2]), Y(l[3]), 0})->SetLayer("OBJ");
    for (const auto& l : c_.labels)
      Text(l.text, X(l.x), Y(l.y), l.text.find('=') == std::string::npos ? 5 : 3, cad::acAlignmentMiddleCenter);
    Text(c_.title, kWidth / 2, kHeight + 8, 5, cad::acAlignmentMiddleCenter);
    Text(c_.x.label, kWidth / 2, -13, 4, cad::acAlignmentMiddleCenter);
    Text(c_.y.label, -19, kHeight / 2, 4, cad::acAlignmentMiddleCenter)->SetRotation(std::numbers::pi / 2);
  }

  cad::Block& Space() { return ms_; }

 private:
  static double Fraction(double v, const Axis& a) {
    return (std::log10(v) - std::log10(a.min)) / (std::log10(a.max) - std::log10(a.min));
  }

  std::shared_ptr<cad::Text> Text(const std::string& text, double x, double y, double height, int alignment) {
    auto t = ms_.AddText(text, {x, y, 0}, height);
    t->SetStyleName("CHART");
    t->SetLayer("TXT");
    if (alignment != cad::acAlignmentLeft) {
      t->SetAlignment(alignment);
      t->SetTextAlignmentPoint({x, y, 0});
    }
    return t;
  }

  // Lines at 1 to 9 of every decade, the decades darker, labels at 1, 2 and 5.
  void Grid() {
    const auto marks = [](const Axis& a, auto&& each) {
      for (int e = static_cast<int>(std::floor(std::log10(a.min))); e <= static_cast<int>(std::ceil(std::log10(a.max)));
           ++e)
        for (int m = 1; m <= 9; ++m) {
          const double v = m * std::pow(10.0, e);
          if (a.Holds(v)) each(v, m);
        }
    };
    marks(c_.x, [&](double v, int m) {
      ms_.AddLine({X(v), 0, 0}, {X(v), kHeight, 0})->SetLayer(m == 1 ? "DECADE" : "GRID");
      if (m == 1 || m == 2 || m == 5) Text(kv::vb::CStr(v), X(v), -5, 3.5, cad::acAlignmentMiddleCenter);
    });
    marks(c_.y, [&](double v, int m) {
      ms_.AddLine({0, Y(v), 0}, {kWidth, Y(v), 0})->SetLayer(m == 1 ? "DECADE" : "GRID");
      if (m == 1 || m == 2 || m == 5) Text(kv::vb::CStr(v), -2, Y(v), 3.5, cad::acAlignmentMiddleRight);
    });
    ms_.AddLightWeightPolyline({0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight, 0, 0})->SetLayer("AXIS");
  }

  void DrawCurve(const Curve& curve) {
    std::vector<double> xy;
    for (const auto& [x, y] : curve.points) {
      xy.push_back(X(x));
      xy.push_back(Y(y));
    }
    ms_.AddLightWeightPolyline(xy)->SetLayer("OBJ");
    // Named at its top when the top lies inside, else beside its last point.
    const auto top = std::max_element(curve.points.begin(), curve.points.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    if (top != curve.points.begin() && top + 1 != curve.points.end()) {
      Text(curve.name, X(top->first), Y(top->second) + 2, 3.5, cad::acAlignmentBottomCenter);
    } else {
      const auto& last = curve.points.back();
      Text(curve.name, X(last.first) + 1.5, Y(last.second), 3.5, cad::acAlignmentMiddleLeft);
    }
  }

  const Chart& c_;
  std::shared_ptr<cad::Document> doc_;
  cad::Block& ms_;
};

int Run(int argc, char** argv) {
  fs::path out, data;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--out") out = argv[i + 1];
    else if (flag == "--data") data = argv[i + 1];
    else throw Failure("unknown option " + flag);
  }
  if (out.empty() || data.empty()) throw Failure("usage: kv_chart_pictures --out DIR --data DATA_DIR");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().extension() == ".chart") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw Failure("no *.chart file in " + data.string());
  const fs::path folder = out / "KvCAD" / "App" / "图片";
  kv::os::MakeFolders(folder);
  for (const auto& file : files) {
    const Chart chart = Read(file);
    kv::os::SafeFileName(chart.name + ".svg");
    Plot plot(chart);
    plot.Draw();
    kv::pictures::SvgOptions options;
    options.width = chart.width;
    options.height = chart.height;
    options.margin = 10;
    options.layers["GRID"] = {"#d0d0d0", 0.5, {}};
    options.layers["DECADE"] = {"#909090", 0.75, {}};
    options.layers["AXIS"] = {"#000000", 1, {}};
    options.layers["OBJ"] = {"#000000", 1.5, {}};
    options.layers["TXT"] = {"#000000", 0.75, {}};
    kv::pictures::WriteSvg(folder / (chart.name + ".svg"), plot.Space(), options);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kv_chart_pictures: " << e.what() << "\n";
    return 1;
  }
}
