// The pictures of the bearing series dialogs, drawn by the bearing commands themselves.
//
//   kv_bearing_pictures --out DIR --data DATA_DIR --services KVDLL_LIBRARY
//
// Every method of KvCADLib04.Bearing runs as CommandPictures.h tells. Image1 is the section
// hatched in variant A, Image2 in variant B; for each one the command runs once more on the
// series and bore nearest 25 among the dialog's own lists (the series it opens with among
// equals; the needle bearings with their inner ring, so that both rings show their hatch) and
// the bore's first width, the variant is chosen and OK is clicked.
#include <cmath>
#include <memory>
#include <string>

#include "fasteners/bearings/Bearing.h"
#include "fasteners/bearings/FrmBearSeries.h"
#include "platform/vb/Conversions.h"
#include "tools/pictures/CommandPictures.h"

namespace {

using kv::pictures::Nearest;

// The bore the pictures show, where a series offers it.
constexpr double kBore = 25;

class BearingDriver : public kv::pictures::PictureDriver {
 public:
  using PictureDriver::PictureDriver;

 protected:
  void Work(kv::forms::Form& form, size_t view) override {
    auto* dlg = dynamic_cast<KvCADLib04::FrmBearSeries*>(&form);
    if (!dlg) return Fail(form, form.Name() + " is not a series dialog");
    pictures = {dlg->Image1.Picture(), dlg->Image2.Picture()};
    if (view >= pictures.size()) return Apply(form, "close");

    if (dynamic_cast<KvCADLib04::FrmBearGZ*>(dlg)) Apply(form, "option OptY");
    // The series whose bores come nearest the picture's bore; the one the dialog opened with
    // among equals.
    const int opened = dlg->CboKind.ListIndex();
    int series = opened;
    double best = -1;
    for (int i = 0; i < dlg->CboKind.ListCount() && failure.empty(); ++i) {
      Apply(form, "choose CboKind #" + std::to_string(i));
      const int nearest = Nearest(dlg->CboDia, kBore);
      if (nearest < 0) continue;
      const double distance = std::abs(kv::vb::CDbl(dlg->CboDia.List(nearest)) - kBore);
      if (best < 0 || distance < best || (distance == best && i == opened)) {
        best = distance;
        series = i;
      }
    }
    if (series < 0) return Fail(form, form.Name() + " lists no series");
    Apply(form, "choose CboKind #" + std::to_string(series));
    const int bore = Nearest(dlg->CboDia, kBore);
    if (bore < 0) return Fail(form, form.Name() + " lists no bore for " + dlg->CboKind.Text());
    Apply(form, "choose CboDia #" + std::to_string(bore));
    Apply(form, view == 0 ? "option OptA" : "option OptB");
    const std::string what = dlg->CboKind.Text() + " " + dlg->CboDia.Text();
    Apply(form, "click CmdAct");
    if (failure.empty() && Ready(form)) Fail(form, form.Name() + " did not accept " + what);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return kv::pictures::PictureMain(argc, argv, "kv_bearing_pictures", [](kv::pictures::PictureRun& run) {
    kv::com::Registry::Current().Register<KvCADLib04::Bearing>("KvCADLib04.Bearing");
    // The sections show their hatch's direction (Bear60000A against Bear60000B).
    kv::pictures::SvgOptions options;
    options.patternLines = true;
    run.DrawAll(std::make_shared<KvCADLib04::Bearing>(), "Bearing", KvCADLib04::Bearing::Table().Describe(),
                [](size_t view) { return std::make_unique<BearingDriver>(view); }, options);
  });
}
