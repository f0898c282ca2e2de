#include "host/Session.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "host/CadCommands.h"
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
  } else {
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
  // What a command sends runs after it, as the host's command line takes it.
  doc_->QueueSentCommands(true);
}

CommandRef Session::Resolve(const std::string& name) const {
  if (const CadCommand* host = FindCadCommand(name)) return {"", host->name};
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
    throw BadInput(vb::kErrInvalidCall, "\"" + name + "\" is not a command: write CLASS.METHOD, or one of the host's "
                                        "commands (kvcad commands lists them)");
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
  for (const auto& c : CadCommands()) out.push_back(c.name);
  for (const auto& c : registry_.Classes())
    for (const auto& m : c.members)
      if (m.kind == com::MemberKind::Method && NotACommand(c, m).empty()) out.push_back(c.progId + "." + m.name);
  return out;
}

void Session::CallSystem(const char* member) {
  if (system_) com::Invoke(system_, member);
}

void Session::CallHook(const char* member, const std::string& commandName) {
  if (!system_) return;
  com::Args args{vb::Variant(commandName), hooks_.curLayer, hooks_.blkRef, hooks_.layerChanged, hooks_.bomNum,
                 hooks_.idNum};
  // Written back even when the hook fails: what it did before the failure stays.
  struct Back {
    com::Args& args;
    HookVariables& v;
    ~Back() {
      v.curLayer = args[1];
      v.blkRef = args[2];
      v.layerChanged = args[3];
      v.bomNum = args[4];
      v.idNum = args[5];
    }
  } back{args, hooks_};
  com::Invoke(system_, member, args);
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

Outcome Session::RunStep(const std::string& name, const std::function<void()>& work) {
  // The object the command erased or changed last, as the model notifies it; an attribute
  // counts as its block reference.
  int32_t touched = 0;
  const int listener = doc_->AddListener(
      {nullptr, nullptr, [&](int32_t id) { touched = id; },
       [&](int32_t id) {
         touched = id;
         if (auto e = doc_->EntityById(id); e && e->Kind() == cad::EntityKind::Attribute)
           if (const cad::Entity* owner = e->Ident().ownerEntity) touched = owner->Ident().objectId;
       },
       nullptr});
  struct Step {
    cad::Document& doc;
    int listener;
    explicit Step(cad::Document& d, const std::string& n, int l) : doc(d), listener(l) { doc.StartCommand(n); }
    ~Step() {
      doc.RemoveListener(listener);
      doc.EndCommand();
    }
  } step(*doc_, name, listener);
  modified_ = true;
  Outcome outcome = Guarded([&] {
    CallHook("StartLayer", name);
    work();
  });
  if (outcome == Outcome::ScriptFailed) return outcome;
  // The end hook runs however the command ended, so a layer it switched comes back.
  hooks_.idNum = vb::Variant(touched);
  const Outcome end = Guarded([&] { CallHook("EndLayer", name); });
  return outcome == Outcome::Done ? end : outcome;
}

Outcome Session::Run(const CommandRef& command) {
  transcript_.Line("command", command.Text());
  const std::vector<forms::Form*> before = forms::OpenFormsByOpening();
  Outcome outcome = RunStep(command.Text(), [&] {
    if (command.IsHostCommand()) {
      try {
        FindCadCommand(command.method)->run(*doc_);
      } catch (const cad::InputEnded&) {
        // Esc or an empty answer cancels the host's own command without a word.
      }
      return;
    }
    auto object = registry_.CreateObject(command.progId);
    com::Invoke(object, command.method);
  });
  if (outcome == Outcome::Done) transcript_.Line("done", command.Text());
  // What was sent runs after the command's step has ended, each text a command with its hooks
  // (so an "undo" undoes the command that sent it); a text may send more, within reason.
  for (int round = 0; round < 16 && outcome != Outcome::ScriptFailed; ++round) {
    const auto sent = doc_->TakeSentCommands();
    if (sent.empty()) break;
    for (const auto& text : sent) {
      const std::string name = cad::Document::SentCommandName(text);
      transcript_.Line("command", name);
      const Outcome o = RunStep(name, [&] {
        // What the command line shows of a text a command sent: "undo 1".
        std::string shown = text;
        for (char& c : shown)
          if (c == '\r') c = ' ';
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        doc_->Utility().Prompt("命令: " + shown);
        doc_->RunSentCommand(text);
      });
      if (o == Outcome::Done) transcript_.Line("done", name);
      if (o == Outcome::ScriptFailed || (o == Outcome::Failed && outcome == Outcome::Done)) outcome = o;
      if (o == Outcome::ScriptFailed) break;
    }
  }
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
