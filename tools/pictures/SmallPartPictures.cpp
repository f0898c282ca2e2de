// The pictures of the ring, pin, key, nut and rivet dialogs, drawn by the commands themselves.
//
//   kv_smallpart_pictures --out DIR --data DATA_DIR --services KVDLL_LIBRARY
//
// Every method of the KvCADLib01 classes runs as CommandPictures.h tells. A dialog's pictures
// are its Image1, Image2 and Image3; where it has several, each shows what the option button
// named by its last letter draws (GB886A the hatch of OptA, GB1096F the side view of OptF,
// GB812C the side view of OptC). For each picture the command runs once more, a
// representative size is picked from the dialog's own lists (the size nearest 20, the length
// nearest three sizes), that option is chosen and OK is clicked.
#include <memory>
#include <string>

#include "platform/vb/Conversions.h"
#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/Rivet.h"
#include "tools/pictures/CommandPictures.h"

namespace {

using kv::pictures::Nearest;

template <class C>
C* Find(kv::forms::Form& form, const char* name) {
  return dynamic_cast<C*>(form.FindControl(name));
}

class SmallPartDriver : public kv::pictures::PictureDriver {
 public:
  using PictureDriver::PictureDriver;

 protected:
  void Work(kv::forms::Form& form, size_t view) override {
    for (const char* image : {"Image1", "Image2", "Image3"})
      if (auto* picture = Find<kv::forms::Image>(form, image)) pictures.push_back(picture->Picture());
    if (view >= pictures.size()) return Apply(form, "close");

    auto* size = Find<kv::forms::ComboBox>(form, "CboDia");
    if (!size) size = Find<kv::forms::ComboBox>(form, "CboB");
    if (!size) return Fail(form, form.Name() + " has no size list");
    const int pick = Nearest(*size, 20);
    if (pick < 0) return Fail(form, form.Name() + " lists no size");
    Apply(form, "choose " + size->Name() + " #" + std::to_string(pick));
    if (!failure.empty() || !Ready(form)) return;
    std::string what = size->Text();
    auto* lengths = Find<kv::forms::ComboBox>(form, "CboLen");
    if (!lengths) lengths = Find<kv::forms::ComboBox>(form, "CboL");
    if (lengths) {
      const std::string nominal = size->Text().substr(0, size->Text().find("\xC3\x97"));
      const int len = Nearest(*lengths, 3 * kv::vb::CDbl(nominal));
      if (len < 0) return Fail(form, form.Name() + " lists no length for " + size->Text());
      Apply(form, "choose " + lengths->Name() + " #" + std::to_string(len));
      what += " x " + lengths->Text();
    }
    if (pictures.size() > 1) {
      const std::string option = "Opt" + pictures[view].substr(pictures[view].size() - 1);
      if (!Find<kv::forms::OptionButton>(form, option.c_str()))
        return Fail(form, form.Name() + " has no " + option + " for its picture " + pictures[view]);
      Apply(form, "option " + option);
    }
    Accept(form, what);
  }
};

// The hatched sections show their hatch's direction (GB886A against GB886B).
template <class C>
void DrawClass(kv::pictures::PictureRun& run, const char* className) {
  kv::com::Registry::Current().Register<C>(std::string("KvCADLib01.") + className);
  kv::pictures::SvgOptions options;
  options.patternLines = true;
  run.DrawAll(std::make_shared<C>(), className, C::Table().Describe(),
              [](size_t view) { return std::make_unique<SmallPartDriver>(view); }, options);
}

}  // namespace

int main(int argc, char** argv) {
  return kv::pictures::PictureMain(argc, argv, "kv_smallpart_pictures", [](kv::pictures::PictureRun& run) {
    DrawClass<KvCADLib01::Ring>(run, "Ring");
    DrawClass<KvCADLib01::Pin>(run, "Pin");
    DrawClass<KvCADLib01::Key>(run, "Key");
    DrawClass<KvCADLib01::Nut>(run, "Nut");
    DrawClass<KvCADLib01::Rivet>(run, "Rivet");
  });
}
