#pragma once
// How the sheet commands end on an error: quietly, as the system's commands do, except where
// a failure must be said ("出错信息" with the reason). A script that cannot go on is the
// host's to report, so it always passes.
#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib02 {

inline void ShowFailure(const kv::vb::Error& e) {
  kv::forms::MsgBox(e.Description(), kv::forms::vbCritical, "出错信息");
}

// Feedback on what was typed: the dialogs' refusals.
inline void ShowFeedback(const std::string& text) {
  kv::forms::MsgBox(text, kv::forms::vbCritical, "反馈信息");
}

template <class F>
void Quietly(F f) {
  try {
    f();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
  }
}

// Runs `f`; a run-time error is shown under "出错信息" and reported as false.
template <class F>
bool Said(F f) {
  try {
    f();
    return true;
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    ShowFailure(e);
    return false;
  }
}

}  // namespace KvCADLib02
