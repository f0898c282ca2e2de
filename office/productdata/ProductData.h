#pragma once
// What the product-data commands keep as long as KvCADLib03 stays loaded, besides the library
// module Lib03() (AcadApp, AcadDoc, KvObj, DlgOK): the product being browsed and reported, and
// the browser's connection. The browser outlives its command, so it reads through a connection
// of its own (the picker's, handed on at OK), never the module's Cn, which the other commands
// open and close around their dialogs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/PartBlock.h"
#include "office/Lib03.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib03 {

struct ProductData {
  // The product and the part of the picked assembly's code after its first "-".
  std::string ViewProduct, ViewAsm;
  // Child nodes added to the tree since the browser was loaded.
  int32_t NodeCounter = 0;
  // What the report dialog chose.
  std::string ReportKind;
  bool ReportWithSub = false;
  std::string ReportOutput;  // "Preview" or "Print"
  std::shared_ptr<kv::db::Connection> Cn;  // the browser's
  void CloseCn() noexcept;
};

ProductData& Pdm();

namespace productdata {

// Refusals of what was typed: critical, "反馈信息" unless another title is named.
inline void Feedback(const std::string& text, const std::string& title = "反馈信息") {
  kv::forms::MsgBox(text, kv::forms::vbCritical, title);
}
// A failure the user must know of, with its reason.
inline void ShowFailure(const std::string& text) {
  kv::forms::MsgBox(text, kv::forms::vbCritical, "出错信息");
}

// A run-time error ends `f` quietly; a script that cannot go on is the host's.
using kv::libcore::Quietly;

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

// True when the file does not exist, or the user agreed to replace it (No is the default).
bool MayReplace(const std::filesystem::path& file);

// Letters a to z typed into a code box become capitals.
inline void UpperCaseKey(int& key) {
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
}

}  // namespace productdata
}  // namespace KvCADLib03
