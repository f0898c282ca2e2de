/*
 * Holds the single DeskState and supplies the AutoCAD binding, the message boxes and the settings
 * key that hooks and forms share. ShowFailure is also the reporting end of the Said template.
 */
#include "office/desk/DeskModule.h"

#include "platform/com/Registry.h"
#include "platform/forms/Dialogs.h"
#include "services/KvObj.h"

namespace KvCADLib03 {

DeskState& Desk() {
  // Built on the first call; every caller gets a reference to the same object, so changes are seen
  // by all.
  static DeskState state;
  return state;
}

namespace desktools {

void BindApplication(Lib03Module& lib) {
  if (lib.AcadBound == "Y") return;
  // The cast gives null for an object of another type. AcadBound turns "Y" only after AcadApp is
  // set, so a failed bind is tried again on the next call.
  auto app = std::dynamic_pointer_cast<kv::cad::Application>(kv::com::GetObject("AutoCAD.Application"));
  if (!app)
    throw kv::vb::Error(kv::vb::kErrCantCreateObject, "正在运行的 AutoCAD.Application 不是绘图程序");
  lib.AcadApp = std::move(app);
  lib.AcadBound = "Y";
}

void Feedback(std::string_view text, std::string_view title) {
  kv::forms::MsgBox(text, kv::forms::vbCritical | kv::forms::vbOKOnly, title);
}

void ShowFailure(std::string_view what, const kv::vb::Error& e) {
  std::string text(what);
  if (!text.empty()) text += "：";
  kv::forms::MsgBox(text + e.Description(), kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
}

void Notice(std::string_view text, std::string_view title) {
  kv::forms::MsgBox(text, kv::forms::vbOKOnly, title);
}

std::string SettingsKey() {
  return "SoftWare\\Kv工作室\\KvCAD\\" + kv::services::KvConstObj::Create().GetKvCADVersion();
}

}  // namespace desktools
}  // namespace KvCADLib03
