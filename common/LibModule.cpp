#include "common/LibModule.h"

#include <utility>

#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"

namespace kv::libcore {

void AttachCad(LibModule& lib) {
  // First, so that even a failed binding is reported under this library's name.
  if (!lib.LibraryName.empty()) kv::forms::SetDefaultTitle(lib.LibraryName);
  if (lib.AcadBound != "Y") {
    auto running = kv::com::GetObject("AutoCAD.Application");
    auto app = std::dynamic_pointer_cast<kv::cad::Application>(running);
    if (!app)
      throw kv::vb::Error(kv::vb::kErrCantCreateObject,
                          "正在运行的 AutoCAD.Application 不是绘图程序");
    lib.AcadApp = std::move(app);
    lib.AcadBound = "Y";
  }
  lib.AcadDoc = lib.AcadApp->ActiveDocument();
  lib.KvObj = KvCADObj::Create();
}

void LibModule::ReadDimScale() { DimScale = AcadDoc->GetVariable("DIMSCALE").AsDouble(); }

std::pair<std::string, std::string> DatabaseLogin(const LibModule& lib) {
  auto login = kv::services::ReadDatabaseLogin(lib.AcadApp ? lib.AcadApp->Path() : std::string());
  return {std::move(login.user), std::move(login.password)};
}

void LibModule::OpenCn() {
  CloseCn();
  const auto [user, pwd] = DatabaseLogin(*this);
  Cn = KvObj.SetCn(user, pwd);
  Rs = std::make_shared<kv::db::Recordset>();
}

void LibModule::CloseCn() noexcept {
  if (Rs) Rs->Close();
  Rs.reset();
  if (Cn) {
    try {
      Cn->Close();
    } catch (...) {
      // a connection that cannot even close is released all the same
    }
  }
  Cn.reset();
}

bool LibModule::ShowForValues(kv::forms::Form& dlg) {
  DlgOK = false;
  dlg.Show(kv::forms::Modal);
  return DlgOK;
}

void LibModule::AcceptAndHide(kv::forms::Form& dlg) {
  DlgOK = true;
  dlg.Hide();
}

void LibModule::CancelAndUnload(kv::forms::Form& dlg) {
  DlgOK = false;
  dlg.Unload();
}

void LibModule::AcceptAndUnload(kv::forms::Form& dlg) {
  DlgOK = true;
  CloseCn();
  dlg.Unload();
}

}  // namespace kv::libcore
