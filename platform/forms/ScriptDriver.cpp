#include "platform/forms/ScriptDriver.h"

#include <algorithm>

#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextUtil.h"

namespace kv::forms {
namespace {
const char* const kExpectDialog = "a dialog action (set, choose, check, option, click, close ...)";

std::string Showing(const Form& form) {
  return form.Name() + " (\"" + form.Caption() + "\")";
}

std::string Box(const MessageBoxRequest& r) {
  return "the message box [" + r.title + "] \"" + r.text + "\"";
}

std::string AnswerChoices(int style) {
  std::string out;
  for (int a : MsgBoxAnswers(style)) out += (out.empty() ? "" : "|") + AnswerName(a);
  return "answer " + out;
}
}  // namespace

void ScriptDriver::RunModal(Form& form) {
  while (Ready(form)) {
    const ScriptLine* line = script_.Peek();
    if (!line)
      script_.Fail(script_.LastLine(), "the script ended while " + Showing(form) +
                                           " is showing; it expects " + kExpectDialog);
    if (!IsDialogVerb(line->Verb()))
      script_.Fail(line->number, Showing(form) + " is showing and expects " + kExpectDialog +
                                     "; the script says \"" + line->text + "\"");
    const ScriptLine taken = *script_.Next();
    Apply(form, taken);
  }
}

void ScriptDriver::Apply(Form& form, const ScriptLine& line) {
  const Action action = ParseAction(line.text);
  if (action.verb == "dialog") {
    if (!detail::EqualsNoCase(action.target, form.Name()))
      script_.Fail(line.number, "the script expects the dialog " + action.target + " but " +
                                    Showing(form) + " is showing");
    return;
  }
  try {
    ApplyAction(form, action);
  } catch (const ActionRefused& refused) {
    script_.Fail(line.number, refused.Description());
  }
}

int ScriptDriver::MessageBox(const MessageBoxRequest& request) {
  const ScriptLine* line = script_.Peek();
  const std::string expected = AnswerChoices(request.style);
  if (!line)
    script_.Fail(script_.LastLine(),
                 "the script ended while " + Box(request) + " waits for " + expected);
  if (line->Verb() != "answer")
    script_.Fail(line->number, Box(request) + " waits for " + expected + "; the script says \"" +
                                   line->text + "\"");
  const int answer = ParseAnswer(line->Rest());
  const auto allowed = MsgBoxAnswers(request.style);
  if (std::find(allowed.begin(), allowed.end(), answer) == allowed.end())
    script_.Fail(line->number, Box(request) + " offers " + expected + ", not \"" + line->text + "\"");
  script_.Next();
  return answer;
}

std::optional<std::string> ScriptDriver::FileDialog(const FileDialogRequest& request) {
  const bool folder = request.kind == FileDialogKind::Folder;
  const std::string verb = folder ? "folder" : "file";
  const std::string what = folder ? "the folder picker"
                           : request.kind == FileDialogKind::Open ? "the open-file dialog"
                                                                  : "the save-file dialog";
  const std::string expected = "'" + verb + " PATH' or 'cancel'";
  const ScriptLine* line = script_.Peek();
  if (!line) script_.Fail(script_.LastLine(), "the script ended while " + what + " waits for " + expected);
  const std::string v = line->Verb();
  if (v == "cancel") {
    script_.Next();
    return std::nullopt;
  }
  if (v != verb || line->Rest().empty())
    script_.Fail(line->number, what + " waits for " + expected + "; the script says \"" + line->text + "\"");
  std::string path = line->Rest();
  script_.Next();
  return path;
}

std::optional<std::string> ScriptDriver::InputBox(const InputBoxRequest& request) {
  const std::string what = "the input box [" + request.title + "] \"" + request.prompt + "\"";
  const ScriptLine* line = script_.Peek();
  if (!line) script_.Fail(script_.LastLine(), "the script ended while " + what + " waits for 'input TEXT' or 'cancel'");
  const std::string v = line->Verb();
  if (v != "input" && v != "cancel")
    script_.Fail(line->number, what + " waits for 'input TEXT' or 'cancel'; the script says \"" +
                                   line->text + "\"");
  std::string text = line->Rest();
  script_.Next();
  if (v == "cancel") return std::nullopt;
  return text;
}

int ScriptDriver::WorkModeless() {
  int taken = 0;
  Form* target = nullptr;  // the window a `dialog` line picked; else the one at the front
  const auto notOpen = [](const std::string& name) {
    std::string open;
    for (const Form* f : OpenFormsByOpening()) open += (open.empty() ? "" : ", ") + f->Name();
    return name + " is not open" + (open.empty() ? std::string() : " (open: " + open + ")");
  };
  while (const ScriptLine* next = script_.Peek()) {
    if (!IsDialogVerb(next->Verb())) break;
    const ScriptLine line = *script_.Next();
    ++taken;
    const Action action = ParseAction(line.text);
    if (action.verb == "dialog") {
      target = FindOpenForm(action.target);
      if (!target) script_.Fail(line.number, notOpen(action.target));
      if (ActiveForm() != target) target->Show(Modeless);
      Record("window", target->Name() + " \"" + target->Caption() + "\"");
      continue;
    }
    if (target && !target->IsShowing()) script_.Fail(line.number, notOpen(target->Name()));
    Form* form = target ? target : ActiveForm();
    if (!form) script_.Fail(line.number, "no window is open for \"" + line.text + "\"");
    if (ActiveForm() != form) form->Show(Modeless);  // a click on a window brings it forward
    if (!Ready(*form)) script_.Fail(line.number, notOpen(form->Name()));
    try {
      ApplyAction(*form, action);
    } catch (const ActionRefused& refused) {
      script_.Fail(line.number, refused.Description());
    }
  }
  return taken;
}

}  // namespace kv::forms
