#pragma once
// The product-data commands' part of KvCADLib03: the library core (AcadApp, KvObj, DlgOK, Cn
// of the browser) and the product being browsed and reported, kept as long as the library
// stays loaded; and the few ways these commands speak to the user.
#include <memory>
#include <string>

#include "common/LibModule.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"
#include "services/KvObj.h"

namespace KvCADLib03 {

struct PdmModule : kv::libcore::LibModule {
  using LibModule::LibModule;
  // The product and the part of the picked assembly's code after its first "-".
  std::string ViewProduct, ViewAsm;
  // Child nodes added to the tree since the browser was loaded.
  int32_t NodeCounter = 0;
  // What the report dialog chose.
  std::string ReportKind;
  bool ReportWithSub = false;
  std::string ReportOutput;  // "Preview" or "Print"

  kv::services::KvCADObj Kv() const { return kv::services::KvCADObj(KvObj.Object()); }
};

PdmModule& Pdm();

namespace productdata {

// Refusals of what was typed: critical, "反馈信息" unless another title is named.
inline void Feedback(const std::string& text, const std::string& title = "反馈信息") {
  kv::forms::MsgBox(text, kv::forms::vbCritical, title);
}
// A failure the user must know of, with its reason.
inline void ShowFailure(const std::string& text) {
  kv::forms::MsgBox(text, kv::forms::vbCritical, "出错信息");
}

// Runs `f`; a run-time error ends it quietly. A script that cannot go on is the host's.
template <class F>
void Quietly(F f) {
  try {
    f();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error&) {
  }
}

// Runs `f`; a run-time error is shown under "出错信息" behind `lead`; false then.
template <class F>
bool Said(const std::string& lead, F f) {
  try {
    f();
    return true;
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    ShowFailure(lead + e.Description());
    return false;
  }
}

// A dialog's own connection: KvCAD.SetCn with the DatabaseLogin, and its close, which
// releases it whatever happens.
std::shared_ptr<kv::db::Connection> OpenConnection();
void CloseConnection(std::shared_ptr<kv::db::Connection>& cn) noexcept;

// Letters a to z typed into a code box become capitals.
inline void UpperCaseKey(int& key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
}

}  // namespace productdata
}  // namespace KvCADLib03
