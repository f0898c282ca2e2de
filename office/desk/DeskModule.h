#pragma once
// What the command hooks and desk tools of KvCADLib03 keep beside the library module (Lib03():
// AcadApp, AcadBound, AcadDoc, KvObj ...), with the message and error conventions their
// commands and dialogs share. It lives as long as the library stays loaded: the command-to-layer
// table is held here only.
#include <string>
#include <string_view>
#include <vector>

#include "office/Lib03.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib03 {

struct AutoLayerEntry {
  std::string command;
  std::string layer;
  bool operator==(const AutoLayerEntry&) const = default;
};

struct DeskState {
  // Off and empty when the library loads; only a confirmed FrmAutoLayer changes them.
  bool AutoLayerOn = false;
  std::vector<AutoLayerEntry> AutoLayerTable;
  // "Private" or "Public": which card book FrmSeekCard works on.
  std::string CardBookMode;
};

DeskState& Desk();

namespace desktools {

// The hooks bind the running application themselves (never starting one), without a KvObj.
void BindApplication(Lib03Module& lib);

// A message box with the stop icon: "反馈信息" for what the user must change, "出错信息"
// for a failure, with its reason.
void Feedback(std::string_view text, std::string_view title = "反馈信息");
void ShowFailure(std::string_view what, const kv::vb::Error& e);
// A plain message without an icon, titled "反馈信息" unless said otherwise.
void Notice(std::string_view text, std::string_view title = "反馈信息");

// Runs `f`; a run-time error is said under "出错信息" as `what` and the reason, and false
// returned. A script that cannot go on passes through.
template <class F>
bool Said(std::string_view what, F&& f) {
  try {
    f();
    return true;
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    ShowFailure(what, e);
    return false;
  }
}

// The settings key of KvCAD: "SoftWare\Kv工作室\KvCAD\" and the version KvDLL.KvConst gives.
std::string SettingsKey();

}  // namespace desktools
}  // namespace KvCADLib03
