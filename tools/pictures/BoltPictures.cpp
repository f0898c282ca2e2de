// The pictures of the bolt and screw size dialogs, drawn by the commands themselves.
//
//   kv_bolt_pictures --out DIR --data DATA_DIR --services KVDLL_LIBRARY
//
// Every method of KvCADLib04.Bolt runs as a user would run it, in a fresh drawing of a
// personal installation made for the run (its database built from DATA_DIR): the dialog
// shows, and this driver reads the pictures it names. Image1 is the front view (or the only
// view), Image2 the end view; for each one the command runs once more, the view is chosen, a
// representative size is picked from the dialog's own lists (the diameter nearest 10, the
// length nearest three diameters) and OK is clicked. Model space, holding the one inserted
// part, is then written as DIR/KvCAD/App/图片/<picture>.svg. A dialog without pictures draws
// nothing. Any message box, refused action or missing part stops the run with exit 1, so a
// build never ships a picture of a failed command.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/setup/DbSetup.h"
#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "platform/os/Files.h"
#include "platform/registry/Store.h"
#include "platform/vb/Conversions.h"
#include "tools/pictures/Svg.h"

namespace {

namespace fs = std::filesystem;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The entry of a list whose number is nearest `target` (the first of equals).
int Nearest(const kv::forms::ComboBox& list, double target) {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < list.ListCount(); ++i) {
    const auto value = kv::vb::ParseNumber(list.List(i));
    if (!value) continue;
    const double distance = std::abs(*value - target);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Works a bolt size dialog without a person: records its pictures, then draws view `view`
// (0 front or only, 1 end) at the representative size, or closes the dialog when it has no
// picture of that view. What goes wrong is kept in `failure` for the run to report, since
// most commands trap their errors.
class PictureDriver : public kv::forms::Driver {
 public:
  explicit PictureDriver(size_t view) : view_(view) {}

  std::string dialog;
  std::vector<std::string> pictures;
  std::string failure;

  void RunModal(kv::forms::Form& form) override {
    if (!Ready(form)) return;
    dialog = form.Name();
    auto* size = dynamic_cast<KvCADLib04::FrmBoltSize*>(&form);
    if (!size) return Fail(form, form.Name() + " is not a size dialog");
    if (size->Image1) pictures.push_back(size->Image1->Picture());
    if (size->Image2) pictures.push_back(size->Image2->Picture());
    if (pictures.size() > 1 && !size->OptC) return Fail(form, form.Name() + " has two pictures but one view");
    if (view_ >= pictures.size()) return Apply(form, "close");

    const int dia = Nearest(size->CboDia, 10);
    if (dia < 0) return Fail(form, form.Name() + " lists no diameter");
    Apply(form, "choose CboDia #" + std::to_string(dia));
    if (!failure.empty() || !Ready(form)) return;
    const int len = Nearest(size->CboLen, 3 * kv::vb::CDbl(size->CboDia.Text()));
    if (len < 0) return Fail(form, form.Name() + " lists no length for diameter " + size->CboDia.Text());
    Apply(form, "choose CboLen #" + std::to_string(len));
    if (size->OptZ) Apply(form, view_ == 0 ? "option OptZ" : "option OptC");
    Apply(form, "click CmdOK");
    if (failure.empty() && Ready(form)) Fail(form, form.Name() + " did not accept " + size->CboDia.Text() + " x " +
                                                       size->CboLen.Text());
  }

  int MessageBox(const kv::forms::MessageBoxRequest& request) override {
    if (failure.empty()) failure = "message box [" + request.title + "] " + request.text;
    return kv::forms::vbOK;
  }
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override {
    if (failure.empty()) failure = "file dialog " + request.title;
    return std::nullopt;
  }
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override {
    if (failure.empty()) failure = "input box " + request.prompt;
    return std::nullopt;
  }

 private:
  void Apply(kv::forms::Form& form, const std::string& line) {
    if (!failure.empty() || !form.IsShowing()) return;
    try {
      kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
    } catch (const kv::vb::Error& e) {
      Fail(form, form.Name() + ": " + line + ": " + e.Description());
    }
  }
  void Fail(kv::forms::Form& form, const std::string& why) {
    if (failure.empty()) failure = why;
    if (form.IsShowing()) form.Unload();
  }

  size_t view_;
};

// A picture name becomes a file name: letters, digits, "_" and "-" only.
void CheckPictureName(const std::string& name) {
  if (name.empty()) throw Failure("a dialog names an empty picture");
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      throw Failure("the picture name \"" + name + "\" is not a plain file name");
}

struct TempRoot {
  fs::path dir;
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "kv_bolt_pictures.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Failure("cannot make a temporary folder: " + pattern);
    dir = pattern;
  }
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Arguments {
  fs::path out, data, services;
};

Arguments Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) throw Failure(flag + " needs a value");
    const fs::path value = argv[++i];
    if (flag == "--out") a.out = value;
    else if (flag == "--data") a.data = value;
    else if (flag == "--services") a.services = value;
    else throw Failure("unknown option " + flag);
  }
  if (a.out.empty() || a.data.empty() || a.services.empty())
    throw Failure("usage: kv_bolt_pictures --out DIR --data DATA_DIR --services KVDLL_LIBRARY");
  return a;
}

int Run(const Arguments& args) {
  // A personal installation of its own: settings, no credentials, the seeded database.
  const TempRoot root;
  const fs::path kvcad = root.dir / "KvCAD";
  kv::os::MakeFolders(kvcad / "DB");
  ::setenv("KVCAD_ROOT", root.dir.c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (kvcad / "kvcad.reg").c_str(), 1);
  ::unsetenv("KVCAD_CREDENTIALS");
  {
    kv::registry::Store settings(kvcad / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    settings.SetValue(key, "用户类型", "个人用户");
    settings.SetValue(key, "AutoCAD路径", root.dir.string());
  }
  kv::dbsetup::CreateLocalDatabase(kvcad / "DB" / "KvCAD.db", args.data);

  auto& reg = kv::com::Registry::Current();
  reg.LoadLibrary(args.services);
  reg.Register<KvCADLib04::Bolt>("KvCADLib04.Bolt");
  auto app = kv::cad::Application::Create(root.dir.string());
  const kv::com::ActiveObjectRegistration running(reg, "AutoCAD.Application", app);
  auto bolt = std::make_shared<KvCADLib04::Bolt>();

  const fs::path folder = args.out / "KvCAD" / "App" / "图片";
  kv::os::MakeFolders(folder);
  const kv::pictures::SvgOptions options;
  std::set<std::string> written;
  for (const auto& member : KvCADLib04::Bolt::Table().Describe()) {
    if (member.kind != kv::com::MemberKind::Method) continue;
    for (size_t view = 0;; ++view) {
      auto doc = app->NewDocument();
      app->SetActiveDocument(doc);
      auto input = std::make_shared<kv::cad::QueueInputDriver>();
      input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
      doc->Utility().SetInputDriver(input);
      PictureDriver driver(view);
      {
        kv::forms::DriverScope scope(driver);
        try {
          kv::com::Invoke(bolt, member.name);
        } catch (const kv::vb::Error& e) {
          if (driver.failure.empty()) driver.failure = e.Description();
        }
      }
      const std::string what = "Bolt." + member.name + (driver.dialog.empty() ? "" : " (" + driver.dialog + ")");
      if (!driver.failure.empty()) throw Failure(what + ": " + driver.failure);
      if (driver.dialog.empty()) throw Failure(what + " showed no dialog");
      int parts = 0;
      for (const auto& e : *doc->ModelSpace())
        parts += dynamic_cast<const kv::cad::BlockReference*>(e.get()) != nullptr;
      if (view >= driver.pictures.size()) {
        if (parts != 0) throw Failure(what + " drew a part with its dialog closed");
        app->Close(doc);
        break;
      }
      if (parts != 1) throw Failure(what + " inserted " + std::to_string(parts) + " parts instead of one");
      const std::string& name = driver.pictures[view];
      CheckPictureName(name);
      if (!written.insert(name).second) throw Failure(what + " names the picture " + name + " another dialog drew");
      kv::pictures::WriteSvg(folder / (name + ".svg"), *doc->ModelSpace(), options);
      app->Close(doc);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(Parse(argc, argv));
  } catch (const Failure& e) {
    std::cerr << "kv_bolt_pictures: " << e.what() << "\n";
  } catch (const kv::vb::Error& e) {
    std::cerr << "kv_bolt_pictures: error " << e.Number() << ": " << e.Description() << "\n";
  }
  return 1;
}
