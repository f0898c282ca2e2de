/*
 * Runs every method of a command object again and again, each time in a fresh drawing with a
 * scripted driver answering its dialog, and saves what was inserted as SVG. The driver reports
 * through its public fields: `DrawAll` makes one per pass, invokes the method while it is active,
 * then reads back the dialog name, the picture names and the first failure. `PictureRun` must be
 * fully constructed first, since its constructor builds the temporary installation and the
 * application that the commands run against. Problems surface as `Failure`, which `PictureMain`
 * turns into a message and exit code 1.
 */
#include "tools/pictures/CommandPictures.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <iostream>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Files.h"
#include "platform/registry/Store.h"
#include "platform/vb/Conversions.h"
#include "tools/pictures/Svg.h"

namespace kv::pictures {

namespace fs = std::filesystem;

int Nearest(const kv::forms::ComboBox& list, double target) {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < list.ListCount(); ++i) {
    const std::string text = list.List(i);
    // The two bytes are "×" in UTF-8; when it is absent, `find` gives `npos` and `substr` keeps
    // the whole text.
    const auto value = kv::vb::ParseNumber(text.substr(0, text.find("\xC3\x97")));
    if (!value) continue;
    const double distance = std::abs(*value - target);
    // The first number is taken whatever its distance, and the strict comparison keeps it on a
    // tie: for target 10, the entries 8 and 12 are both 2 away, so 8 stays.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void PictureDriver::RunModal(kv::forms::Form& form) {
  // A form that is not ready leaves `dialog` empty, which `DrawAll` later reports as no dialog
  // shown unless a failure was recorded.
  if (!Ready(form)) return;
  dialog = form.Name();
  Work(form, view_);
}

// Answers OK so that the command can run on to its end; the recorded text is what fails the
// picture afterwards.
int PictureDriver::MessageBox(const kv::forms::MessageBoxRequest& request) {
  if (failure.empty()) failure = "message box [" + request.title + "] " + request.text;
  return kv::forms::vbOK;
}

std::optional<std::string> PictureDriver::FileDialog(const kv::forms::FileDialogRequest& request) {
  if (failure.empty()) failure = "file dialog " + request.title;
  return std::nullopt;
}

std::optional<std::string> PictureDriver::InputBox(const kv::forms::InputBoxRequest& request) {
  if (failure.empty()) failure = "input box " + request.prompt;
  return std::nullopt;
}

// Does nothing after a failure or once the form has closed, so `Work` can list its actions in a
// row without checking each one.
void PictureDriver::Apply(kv::forms::Form& form, const std::string& line) {
  if (!failure.empty() || !form.IsShowing()) return;
  try {
    kv::forms::ApplyAction(form, kv::forms::ParseAction(line));
  } catch (const kv::vb::Error& e) {
    Fail(form, form.Name() + ": " + line + ": " + e.Description());
  }
}

void PictureDriver::Fail(kv::forms::Form& form, const std::string& why) {
  if (failure.empty()) failure = why;
  if (form.IsShowing()) form.Unload();
}

void PictureDriver::Accept(kv::forms::Form& form, const std::string& what) {
  Apply(form, "click CmdOK");
  // A refusal announced by a message box has already set `failure`, so this catches the dialog
  // that stays open silently.
  if (failure.empty() && Ready(form)) Fail(form, form.Name() + " did not accept " + what);
}

namespace {

// A picture name becomes a file name: letters, digits, "_" and "-" only.
void CheckPictureName(const std::string& name) {
  // The loop below would let an empty name through.
  if (name.empty()) throw Failure("a dialog names an empty picture");
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      throw Failure("the picture name \"" + name + "\" is not a plain file name");
}

}  // namespace

PictureRun::PictureRun(int argc, char** argv, const std::string& program) {
  fs::path data, services;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) throw Failure(flag + " needs a value");
    const fs::path value = argv[++i];
    if (flag == "--out") out_ = value;
    else if (flag == "--data") data = value;
    else if (flag == "--services") services = value;
    else throw Failure("unknown option " + flag);
  }
  if (out_.empty() || data.empty() || services.empty())
    throw Failure("usage: " + program + " --out DIR --data DATA_DIR --services KVDLL_LIBRARY");

  // `mkdtemp` replaces the six X's in place, so afterwards `pattern` holds the real folder path.
  std::string pattern = (fs::temp_directory_path() / (program + ".XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw Failure("cannot make a temporary folder: " + pattern);
  root_ = pattern;
  try {
    Install(data, services);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the folder is removed here; the
    // `error_code` form keeps a cleanup error from replacing the original one.
    std::error_code ec;
    fs::remove_all(root_, ec);
    throw;
  }
}

void PictureRun::Install(const fs::path& data, const fs::path& services) {
  const fs::path kvcad = root_ / "KvCAD";
  kv::os::MakeFolders(kvcad / "DB");
  ::setenv("KVCAD_ROOT", root_.c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (kvcad / "kvcad.reg").c_str(), 1);
  ::unsetenv("KVCAD_CREDENTIALS");
  {
    // The inner block destroys this store before the database and the application are created.
    kv::registry::Store settings(kvcad / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    settings.SetValue(key, "用户类型", "个人用户");
    settings.SetValue(key, "AutoCAD路径", root_.string());
  }
  kv::dbsetup::CreateLocalDatabase(kvcad / "DB" / "KvCAD.db", data);

  auto& reg = kv::com::Registry::Current();
  reg.LoadLibrary(services);
  app_ = kv::cad::Application::Create(root_.string());
  running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
  kv::os::MakeFolders(out_ / "KvCAD" / "App" / "图片");
}

PictureRun::~PictureRun() {
  // The application is unregistered before its folder disappears.
  running_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void PictureRun::DrawAll(const kv::vb::ObjectPtr& object, const std::string& className,
                         const std::vector<kv::com::MemberInfo>& members, const DriverMaker& makeDriver,
                         const SvgOptions& options) {
  const fs::path folder = out_ / "KvCAD" / "App" / "图片";
  for (const auto& member : members) {
    if (member.kind != kv::com::MemberKind::Method) continue;
    // The picture count is known only after a dialog has run, so the loop has no bound of its own:
    // with two pictures, views 0 and 1 draw, and view 2 closes the dialog and ends the loop.
    for (size_t view = 0;; ++view) {
      auto doc = app_->NewDocument();
      app_->SetActiveDocument(doc);
      auto input = std::make_shared<kv::cad::QueueInputDriver>();
      // One point, the origin, is queued as the answer to the command's prompt.
      input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
      doc->Utility().SetInputDriver(input);
      const auto driver = makeDriver(view);
      {
        // The driver is active only for this block, and outlives it so that its fields can be read
        // below.
        kv::forms::DriverScope scope(*driver);
        try {
          kv::com::Invoke(object, member.name);
        } catch (const kv::vb::Error& e) {
          // An earlier failure from the driver is kept, as it lies nearer the cause than the error
          // that followed.
          if (driver->failure.empty()) driver->failure = e.Description();
        }
      }
      const std::string what =
          className + "." + member.name + (driver->dialog.empty() ? "" : " (" + driver->dialog + ")");
      if (!driver->failure.empty()) throw Failure(what + ": " + driver->failure);
      if (driver->dialog.empty()) throw Failure(what + " showed no dialog");
      int parts = 0;
      // Only block references count as parts; other entities in model space are ignored.
      for (const auto& e : *doc->ModelSpace())
        parts += dynamic_cast<const kv::cad::BlockReference*>(e.get()) != nullptr;
      if (view >= driver->pictures.size()) {
        if (parts != 0) throw Failure(what + " drew a part with its dialog closed");
        app_->Close(doc);
        break;
      }
      if (parts != 1) throw Failure(what + " inserted " + std::to_string(parts) + " parts instead of one");
      const std::string& name = driver->pictures[view];
      CheckPictureName(name);
      // The set lasts for the whole run, so a name repeated by another class is caught too, before
      // its file would be overwritten.
      if (!written_.insert(name).second) throw Failure(what + " names the picture " + name + " another dialog drew");
      WriteSvg(folder / (name + ".svg"), *doc->ModelSpace(), options);
      app_->Close(doc);
    }
  }
}

int PictureMain(int argc, char** argv, const std::string& program,
                const std::function<void(PictureRun&)>& draw) {
  try {
    // Declared inside the `try`, so the temporary folder is already removed when a handler prints
    // its message.
    PictureRun run(argc, argv, program);
    draw(run);
    return 0;
  } catch (const Failure& e) {
    std::cerr << program << ": " << e.what() << "\n";
  } catch (const kv::vb::Error& e) {
    std::cerr << program << ": error " << e.Number() << ": " << e.Description() << "\n";
  }
  return 1;
}

}  // namespace kv::pictures
