#include "host/Session.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "host/Paths.h"
#include "host/Template.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/registry/Store.h"

namespace kv::host {
namespace fs = std::filesystem;

namespace {
std::string ErrorText(const vb::Error& e) {
  return "run-time error " + std::to_string(e.Number()) + ": " + e.Description();
}

// Why a method of a loaded class is no command, or "" when it is one. The shared services
// are for the libraries, the hooks are the host's to call, and a command takes no argument.
std::string NotACommand(const com::Registry::ClassInfo& c, const com::MemberInfo& m) {
  if (com::NameEquals(c.progId.substr(0, c.progId.find('.')), kSharedServices))
    return c.progId + " belongs to the shared services, which the command libraries call";
  if (com::NameEquals(c.progId, kSystemClass))
    for (const char* hook : {"StartLayer", "EndLayer", "TreatSave"})
      if (com::NameEquals(m.name, hook)) return m.name + " is a hook the host calls itself";
  if (m.minArgs > 0) return c.progId + "." + m.name + " takes arguments";
  return "";
}

// The code page of drawings older than 2007 that name none (the setting "默认代码页").
std::string DefaultCodePage(const fs::path& root) {
  try {
    registry::Store store(registry::Store::DefaultPath(root));
    if (!store.KeyExists(registry::Root::LocalMachine, kProductKey)) return {};
    registry::Value v;
    const auto key = store.OpenKey(registry::Root::LocalMachine, kProductKey);
    if (store.TryQueryValue(key, kDefaultCodePageValue, v) == registry::Lookup::Found) return v.text;
  } catch (const vb::Error&) {
    // unreadable settings are reported where the libraries are loaded
  }
  return {};
}
}  // namespace

std::string WindowTitle(const forms::Form& form) { return form.Name() + " \"" + form.Caption() + "\""; }

Session::Session(const fs::path& root, HostTranscript& transcript)
    : transcript_(transcript), registry_(com::Registry::Current()) {
  fs::path r = root.empty() ? os::InstallRoot() : root;
  std::error_code ec;
  r = fs::absolute(r, ec).lexically_normal();
  if (!os::FolderExists(r / "KvCAD"))
    throw BadInput(vb::kErrPathNotFound, "no install tree at " + r.string() +
                                             " (run: kvcad setup --root " + r.string() + ")");
  root_ = r;
  // The libraries read the settings and the install root through the environment as well.
  ::setenv("KVCAD_ROOT", root_.c_str(), 1);
  os::SetInstallRoot(root_);
  dxf::Install();
  dxf::SetDefaultCodePage(DefaultCodePage(root_));
  app_ = cad::Application::Create(root_.string());
  active_ = std::make_unique<com::ActiveObjectRegistration>(registry_, "AutoCAD.Application", app_);
}

Session::~Session() = default;

void Session::LoadLibraries(const std::vector<std::string>& extra) {
  std::vector<std::string> names;
  try {
    registry::Store store(registry::Store::DefaultPath(root_));
    if (!store.KeyExists(registry::Root::LocalMachine, kLibrariesKey))
      throw BadInput(vb::kErrInvalidCall, "the settings " + store.File().string() +
                                              " list no command libraries (run kvcad setup)");
    const auto key = store.OpenKey(registry::Root::LocalMachine, kLibrariesKey);
    names = com::SplitLibraryList(store.QueryString(key, kLibrariesValue));
  } catch (const BadInput&) {
    throw;
  } catch (const vb::Error& e) {
    throw BadInput(e.Number(), "cannot read the library list: " + e.Description());
  }
  for (const auto& n : names) {
    try {
      registry_.LoadLibrary(FindLibrary(n, root_));
    } catch (const vb::Error& e) {
      throw BadInput(e.Number(), e.Description());
    }
  }
  for (const auto& path : extra) {
    try {
      registry_.LoadLibrary(fs::absolute(path));
    } catch (const vb::Error& e) {
      throw BadInput(e.Number(), e.Description());
    }
  }
  if (registry_.IsRegistered(kSystemClass)) system_ = registry_.CreateObject(kSystemClass);
}

void Session::OpenDrawing(const std::string& path) {
  if (path.empty()) {
    doc_ = app_->NewDocument();
    ApplyStandardTemplate(*doc_);
    return;
  }
  const std::string file = cad::DxfPathOf(path);
  if (!os::FileExists(file)) throw BadInput(vb::kErrFileNotFound, "no drawing " + file);
  try {
    doc_ = app_->Open(fs::absolute(file).string());
  } catch (const std::bad_alloc&) {
    vb::Raise(vb::kErrOutOfMemory, "the drawing " + file + " does not fit in memory");
  } catch (const vb::Error& e) {
    if (e.Number() == vb::kErrOutOfMemory) throw;  // the machine's limit, not a bad file
    throw BadInput(e.Number(), "cannot read the drawing " + file + ": " + e.Description());
  }
}

CommandRef Session::Resolve(const std::string& name) const {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
    throw BadInput(vb::kErrInvalidCall, "\"" + name + "\" is not a command: write CLASS.METHOD");
  const std::string cls = name.substr(0, dot), method = name.substr(dot + 1);
  std::vector<com::Registry::ClassInfo> found;
  for (const auto& c : registry_.Classes()) {
    const size_t d = c.progId.rfind('.');
    const std::string shortName = d == std::string::npos ? c.progId : c.progId.substr(d + 1);
    if (com::NameEquals(c.progId, cls) || (cls.find('.') == std::string::npos && com::NameEquals(shortName, cls)))
      found.push_back(c);
  }
  // A short name that a shared-services class shares with a command class means the latter.
  if (found.size() > 1)
    std::erase_if(found, [](const auto& c) {
      return com::NameEquals(c.progId.substr(0, c.progId.find('.')), kSharedServices);
    });
  if (found.empty()) throw BadInput(vb::kErrCantCreateObject, "unknown command " + name + ": no class " + cls);
  if (found.size() > 1) {
    std::string list;
    for (const auto& c : found) list += (list.empty() ? "" : ", ") + c.progId;
    throw BadInput(vb::kErrInvalidCall, "the command " + name + " is ambiguous: " + list);
  }
  for (const auto& m : found[0].members)
    if (m.kind == com::MemberKind::Method && com::NameEquals(m.name, method)) {
      if (const std::string why = NotACommand(found[0], m); !why.empty())
        throw BadInput(vb::kErrInvalidCall, "\"" + name + "\" is not a command: " + why);
      return {found[0].progId, m.name};
    }
  throw BadInput(vb::kErrNoSuchMember, "unknown command " + name + ": " + found[0].progId + " has no method " + method);
}

std::vector<std::string> Session::CommandNames() const {
  std::vector<std::string> out;
  for (const auto& c : registry_.Classes())
    for (const auto& m : c.members)
      if (m.kind == com::MemberKind::Method && NotACommand(c, m).empty()) out.push_back(c.progId + "." + m.name);
  return out;
}

void Session::CallSystem(const char* member) {
  if (system_) com::Invoke(system_, member);
}

template <class F>
Outcome Session::Guarded(F&& work) {
  scriptFailure_.reset();
  try {
    work();
  } catch (const forms::ScriptError& e) {
    if (!scriptFailure_) scriptFailure_ = e.Description();
  } catch (const vb::Error& e) {
    if (!scriptFailure_) {
      transcript_.Line("error", ErrorText(e));
      return Outcome::Failed;
    }
  } catch (const std::bad_alloc&) {
    transcript_.Line("error", ErrorText(vb::Error(vb::kErrOutOfMemory, vb::StandardDescription(vb::kErrOutOfMemory))));
    return Outcome::Failed;
  } catch (const std::exception& e) {
    transcript_.Line("error", std::string("run-time error 440: ") + e.what());
    return Outcome::Failed;
  }
  if (scriptFailure_) {
    transcript_.Line("error", *scriptFailure_);
    return Outcome::ScriptFailed;
  }
  return Outcome::Done;
}

Outcome Session::Run(const CommandRef& command) {
  transcript_.Line("command", command.Text());
  const std::vector<forms::Form*> before = forms::OpenFormsByOpening();
  Outcome outcome;
  {
    struct Step {
      cad::Document& doc;
      explicit Step(cad::Document& d, const std::string& name) : doc(d) { doc.StartCommand(name); }
      ~Step() { doc.EndCommand(); }
    } step(*doc_, command.Text());
    modified_ = true;
    outcome = Guarded([&] {
      CallSystem("StartLayer");
      auto object = registry_.CreateObject(command.progId);
      com::Invoke(object, command.method);
      CallSystem("EndLayer");
    });
  }
  if (outcome == Outcome::Done) transcript_.Line("done", command.Text());
  for (forms::Form* f : forms::OpenFormsByOpening())
    if (!f->IsModal() && std::find(before.begin(), before.end(), f) == before.end())
      transcript_.Line("window", WindowTitle(*f) + " stays open");
  return outcome;
}

Outcome Session::Handle(const std::function<void()>& work) {
  modified_ = true;
  return Guarded(work);
}

Outcome Session::CloseWindows() {
  Outcome worst = Outcome::Done;
  std::vector<forms::Form*> closed;  // each once, even if a handler opens it again
  while (true) {
    forms::Form* last = nullptr;
    for (forms::Form* f : forms::OpenFormsByOpening())
      if (!f->IsModal() && std::find(closed.begin(), closed.end(), f) == closed.end()) last = f;
    if (!last) return worst;
    closed.push_back(last);
    transcript_.Line("window", last->Name() + " closes");
    const Outcome o = Guarded([&] { last->UnloadAtExit(); });
    if (o == Outcome::ScriptFailed || (o == Outcome::Failed && worst == Outcome::Done)) worst = o;
  }
}

void Session::Save(const std::string& path) {
  const std::string file = cad::DxfPathOf(path);
  CallSystem("TreatSave");
  try {
    doc_->SaveAs(fs::absolute(file).string());
  } catch (const std::bad_alloc&) {
    vb::Raise(vb::kErrOutOfMemory, "the drawing " + file + " was not saved");
  }
  modified_ = false;
  transcript_.Line("saved", file);
}

}  // namespace kv::host
