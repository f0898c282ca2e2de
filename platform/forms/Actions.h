#pragma once
// The actions a person or a script applies to a showing dialog, one per line:
//   dialog FrmPart          which form should be showing
//   set TxtCode Q517-201    focus, select all, type key by key (KeyPress applies), Change
//   paste TxtCode q517      focus, select all, paste at once (no KeyPress), one Change
//   choose CboMat 45        pick an entry by its text, or by ListIndex: choose CboMat #2
//   check ChkX 1            option OptZ            click CmdOK          mousedown TxtFName
//   dblclick LstX 2         key TxtX 13            focus TxtX           select LstX 1 3
//   node TreeX KEY          collapse TreeX KEY     expand TreeX KEY
//   row LvwX 3              tab TabX 2
//   menu MnuX               close                  (the window's close box)
// List indexes are ListIndex (from 0); rows and tabs count from 1 as their collections do.
// Answers to boxes: answer yes|no|ok|cancel|retry|ignore|abort, file PATH, folder PATH,
// input TEXT, cancel.
#include <string>
#include <string_view>

#include "platform/vb/Error.h"

namespace kv::forms {

class Form;

struct Action {
  std::string verb;    // lower case
  std::string target;  // the control named (or the form, for `dialog`)
  std::string argument;  // the rest of the line after the target
  std::string text;    // the whole line
};

Action ParseAction(std::string_view line);
bool IsDialogVerb(std::string_view verb);
bool IsBoxVerb(std::string_view verb);

// An action the form refuses: a missing or unusable control, a wrong kind, an index out of
// range. Thrown before anything changed.
class ActionRefused : public vb::Error {
 public:
  using vb::Error::Error;
};

// Applies one dialog action (not `dialog`) the way a person would do it, firing the events
// in order, and records it in the transcript (typed passwords as "(hidden)").
void ApplyAction(Form& form, const Action& action);

// The list of actions, for `help`.
std::string ActionHelp();

}  // namespace kv::forms
