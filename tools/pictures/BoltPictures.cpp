// The pictures of the bolt and screw size dialogs, drawn by the commands themselves.
//
//   kv_bolt_pictures --out DIR --data DATA_DIR --services KVDLL_LIBRARY
//
// Every method of KvCADLib04.Bolt runs as CommandPictures.h tells. Image1 is the front view
// (or the only view), Image2 the end view; for each one the command runs once more, the view
// is chosen, a representative size is picked from the dialog's own lists (the diameter
// nearest 10, the length nearest three diameters) and OK is clicked.
#include <memory>
#include <string>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/vb/Conversions.h"
#include "tools/pictures/CommandPictures.h"

namespace {

using kv::pictures::Nearest;

class BoltDriver : public kv::pictures::PictureDriver {
 public:
  using PictureDriver::PictureDriver;

 protected:
  void Work(kv::forms::Form& form, size_t view) override {
    auto* size = dynamic_cast<KvCADLib04::FrmBoltSize*>(&form);
    if (!size) return Fail(form, form.Name() + " is not a size dialog");
    if (size->Image1) pictures.push_back(size->Image1->Picture());
    if (size->Image2) pictures.push_back(size->Image2->Picture());
    if (pictures.size() > 1 && !size->OptC) return Fail(form, form.Name() + " has two pictures but one view");
    if (view >= pictures.size()) return Apply(form, "close");

    const int dia = Nearest(size->CboDia, 10);
    if (dia < 0) return Fail(form, form.Name() + " lists no diameter");
    Apply(form, "choose CboDia #" + std::to_string(dia));
    if (!failure.empty() || !Ready(form)) return;
    const int len = Nearest(size->CboLen, 3 * kv::vb::CDbl(size->CboDia.Text()));
    if (len < 0) return Fail(form, form.Name() + " lists no length for diameter " + size->CboDia.Text());
    Apply(form, "choose CboLen #" + std::to_string(len));
    if (size->OptZ) Apply(form, view == 0 ? "option OptZ" : "option OptC");
    Accept(form, size->CboDia.Text() + " x " + size->CboLen.Text());
  }
};

}  // namespace

int main(int argc, char** argv) {
  return kv::pictures::PictureMain(argc, argv, "kv_bolt_pictures", [](kv::pictures::PictureRun& run) {
    kv::com::Registry::Current().Register<KvCADLib04::Bolt>("KvCADLib04.Bolt");
    run.DrawAll(std::make_shared<KvCADLib04::Bolt>(), "Bolt", KvCADLib04::Bolt::Table().Describe(),
                [](size_t view) { return std::make_unique<BoltDriver>(view); });
  });
}
