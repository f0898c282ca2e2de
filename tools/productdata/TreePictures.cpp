// The structure browser's tree icons, KvCAD/App/图片/{AsmOpen,AsmClose,Item}.svg: an open and
// a closed folder for an assembly whose children are shown or folded up, and a part.
//
//   kv_tree_pictures OUT_ROOT
//
// Each is drawn as a little drawing (filled outlines) and written by the picture renderer at
// 16 × 16 pixels, so the same bytes come out every build.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/cad/Hatch.h"
#include "platform/os/Files.h"
#include "tools/pictures/Svg.h"

namespace {

namespace cad = kv::cad;
using Outline = std::vector<double>;  // x, y pairs of a closed outline

// A filled outline on `fill` with its edge drawn over it on "EDGE".
void Shape(cad::Block& space, const Outline& xy, const std::string& fill) {
  auto boundary = space.AddLightWeightPolyline(xy);
  boundary->SetClosed(true);
  auto hatch = space.AddHatch(cad::acHatchPatternTypePreDefined, "SOLID", false);
  hatch->SetLayer(fill);
  hatch->AppendOuterLoop({boundary});
  hatch->Evaluate();
  boundary->Delete();
  auto edge = space.AddLightWeightPolyline(xy);
  edge->SetClosed(true);
  edge->SetLayer("EDGE");
}

void Write(const std::filesystem::path& folder, const std::string& name,
           const std::vector<std::pair<Outline, std::string>>& shapes) {
  auto doc = cad::Document::Create();
  for (const char* layer : {"EDGE", "BACK", "FRONT", "PART"}) doc->Layers().Add(layer);
  auto space = doc->ModelSpace();
  for (const auto& [xy, fill] : shapes) Shape(*space, xy, fill);
  kv::pictures::SvgOptions o;
  o.width = o.height = 16;
  o.margin = 1;
  o.background.clear();
  o.layers = {{"EDGE", {"#6b5214", 1, {}}},
              {"BACK", {"#d9a53a", 1, {}}},
              {"FRONT", {"#f4cf6e", 1, {}}},
              {"PART", {"#b9cde4", 1, {}}}};
  kv::pictures::WriteSvg(folder / (name + ".svg"), *space, o);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_tree_pictures OUT_ROOT\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "KvCAD" / "App" / "图片";
    kv::os::MakeFolders(folder);
    const Outline folderBack{0, 1, 14, 1, 14, 10, 6, 10, 5, 12, 0, 12};
    Write(folder, "AsmClose", {{folderBack, "BACK"}});
    Write(folder, "AsmOpen",
          {{{0, 1, 0, 12, 5, 12, 6, 10, 12, 10, 12, 7, 3, 7}, "BACK"}, {{0, 1, 3, 7, 15, 7, 12, 1}, "FRONT"}});
    Write(folder, "Item", {{{2, 0, 12, 0, 12, 10, 9, 13, 2, 13}, "PART"}, {{5, 4, 9, 4, 9, 8, 5, 8}, "BACK"}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_tree_pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
