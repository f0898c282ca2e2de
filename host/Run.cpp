// kvcad run and kvcad commands.
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "host/Host.h"
#include "host/ScriptInput.h"
#include "host/Session.h"
#include "platform/forms/Actions.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Files.h"

namespace kv::host {
namespace fs = std::filesystem;

namespace {

// The dialog side of the shared script; notes a failure before it leaves, so a command that
// catches every error cannot hide that the script went wrong.
class NotingDriver : public forms::Driver {
 public:
  NotingDriver(forms::Script& script, Session& session) : inner_(script), session_(session) {}
  void RunModal(forms::Form& form) override {
    Guard([&] { inner_.RunModal(form); });
  }
  int MessageBox(const forms::MessageBoxRequest& r) override {
    int answer = 0;
    Guard([&] { answer = inner_.MessageBox(r); });
    return answer;
  }
  std::optional<std::string> FileDialog(const forms::FileDialogRequest& r) override {
    std::optional<std::string> path;
    Guard([&] { path = inner_.FileDialog(r); });
    return path;
  }
  std::optional<std::string> InputBox(const forms::InputBoxRequest& r) override {
    std::optional<std::string> text;
    Guard([&] { text = inner_.InputBox(r); });
    return text;
  }
  int WorkModeless() { return inner_.WorkModeless(); }

 private:
  template <class F>
  void Guard(F&& f) {
    try {
      f();
    } catch (const forms::ScriptError& e) {
      if (!session_.ScriptFailure()) session_.NoteScriptFailure(e.Description());
      throw;
    }
  }
  forms::ScriptDriver inner_;
  Session& session_;
};

class ScriptStopped : public vb::Error {
 public:
  using vb::Error::Error;
};

// The file a path names, through links, also a link to a file not yet written.
fs::path Resolved(fs::path p) {
  std::error_code ec;
  p = fs::absolute(p, ec);
  for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++depth) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return fs::weakly_canonical(p, ec);
}

// Two names of one file: the same path through links, or one file under two names.
bool SameFile(const std::string& a, const std::string& b) {
  if (Resolved(a) == Resolved(b)) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

int RunVerb(const Options& o, std::ostream& out, std::ostream& err) {
  HostTranscript transcript(&out);
  bool started = false;
  const auto finish = [&](int code) {
    if (started && !o.transcript.empty()) {
      try {
        transcript.WriteTo(o.transcript);
      } catch (const vb::Error& e) {
        err << "kvcad: cannot write the transcript: " << e.Description() << "\n";
        if (code == 0) code = 2;
      }
    }
    return code;
  };
  try {
    Session session(o.root, transcript);
    forms::Script script("", kNoScript);
    if (!o.script.empty()) {
      try {
        script = forms::Script::FromFile(o.script);
      } catch (const vb::Error& e) {
        throw BadInput(e.Number(), e.Description());
      }
    }
    const std::string drawing = o.drawing.empty() ? std::string() : cad::DxfPathOf(o.drawing);
    const std::string target = o.out.empty() ? drawing : cad::DxfPathOf(o.out);
    // The transcript is written at the end: over the drawing it would destroy it.
    for (const std::string& file : {drawing, target})
      if (!file.empty() && !o.transcript.empty() && SameFile(file, o.transcript))
        throw BadInput(vb::kErrInvalidCall, "the transcript " + o.transcript + " would overwrite the drawing " + file +
                                                "; give it a file of its own");
    for (const std::string& file : {target, o.transcript}) {
      if (file.empty()) continue;
      const fs::path folder = fs::absolute(file).parent_path();
      if (!os::FolderExists(folder)) throw BadInput(vb::kErrPathNotFound, "no folder " + folder.string() + " for " + file);
    }
    session.LoadLibraries(o.libraries);
    std::vector<CommandRef> commands;
    for (const auto& name : o.commands) commands.push_back(session.Resolve(name));
    // Every command of the script is known before the first one runs, so a misspelt one
    // late in the script does not cost a long run and leaves no file behind.
    for (forms::Script scan = script; const auto line = scan.Next();) {
      if (line->Verb() != "command") continue;
      try {
        session.Resolve(line->Rest());
      } catch (const BadInput& e) {
        throw BadInput(e.Number(), script.Name() + " line " + std::to_string(line->number) + ": " + e.Description());
      }
    }
    session.OpenDrawing(o.drawing);
    started = true;

    NotingDriver dialogs(script, session);
    forms::DriverScope scope(dialogs, &transcript);
    session.Drawing()->Utility().SetInputDriver(std::make_shared<ScriptInput>(
        script, transcript, [&](const std::string& m) { session.NoteScriptFailure(m); }));

    const auto went = [&](Outcome outcome) {
      switch (outcome) {
        case Outcome::Done: return true;
        case Outcome::Failed: return false;
        case Outcome::ScriptFailed: throw ScriptStopped(vb::kErrInvalidCall, *session.ScriptFailure());
      }
      return false;
    };
    const auto runOne = [&](const CommandRef& c) { return went(session.Run(c)); };
    for (const auto& c : commands)
      if (!runOne(c)) {
        err << "kvcad: " << c.Text() << " failed; the drawing was not saved\n";
        return finish(1);
      }
    while (const forms::ScriptLine* line = script.Peek()) {
      if (line->Verb() == "command") {
        const forms::ScriptLine taken = *script.Next();
        CommandRef c;
        try {
          c = session.Resolve(taken.Rest());
        } catch (const BadInput& e) {
          throw ScriptStopped(e.Number(), script.Name() + " line " + std::to_string(taken.number) + ": " + e.Description());
        }
        if (!runOne(c)) {
          err << "kvcad: " << c.Text() << " failed; the drawing was not saved\n";
          return finish(1);
        }
        continue;
      }
      if (forms::IsDialogVerb(line->Verb())) {
        int taken = 0;
        if (!went(session.Handle([&] { taken = dialogs.WorkModeless(); }))) {
          err << "kvcad: a window's handler failed; the drawing was not saved\n";
          return finish(1);
        }
        if (taken > 0) continue;
      }
      script.Fail(line->number, "\"" + line->text + "\" answers no request: no command is asking" +
                                    (IsInputVerb(line->Verb()) ? "" : " (a command starts with 'command CLASS.METHOD')"));
    }
    if (!went(session.CloseWindows())) {
      err << "kvcad: a window failed to close; the drawing was not saved\n";
      return finish(1);
    }
    if (target.empty()) {
      transcript.Line("note", "not saved: give --out OUT.dxf");
    } else {
      session.Save(target);
    }
    return finish(0);
  } catch (const ScriptStopped& e) {
    err << "kvcad: " << Shortened(e.Description()) << "\n";
    return finish(2);
  } catch (const forms::ScriptError& e) {
    transcript.Line("error", e.Description());
    err << "kvcad: " << Shortened(e.Description()) << "\n";
    return finish(2);
  } catch (const BadInput& e) {
    err << "kvcad: " << Shortened(e.Description()) << "\n";
    return finish(2);
  } catch (const vb::Error& e) {
    transcript.Line("error", "run-time error " + std::to_string(e.Number()) + ": " + e.Description());
    err << "kvcad: error " << e.Number() << ": " << Shortened(e.Description()) << "\n";
    return finish(1);
  } catch (const std::bad_alloc&) {
    transcript.Line("error", "run-time error 7: " + vb::StandardDescription(vb::kErrOutOfMemory));
    err << "kvcad: error 7: " << vb::StandardDescription(vb::kErrOutOfMemory) << " (nothing was saved)\n";
    return finish(1);
  }
}

int CommandsVerb(const Options& o, std::ostream& out, std::ostream& err) {
  HostTranscript transcript(nullptr);
  try {
    Session session(o.root, transcript);
    session.LoadLibraries(o.libraries);
    for (const auto& name : session.CommandNames()) out << name << "\n";
    return 0;
  } catch (const vb::Error& e) {
    err << "kvcad: " << Shortened(e.Description()) << "\n";
    return 2;
  }
}

}  // namespace kv::host
