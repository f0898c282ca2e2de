#pragma once
// The module of library-wide variables that every command library keeps: one object per
// library (each library defines its own accessor, e.g. Lib04()), set up by AttachCad at the
// start of every command, plus the two dialog conventions, spelled once.
#include <memory>
#include <string>
#include <utility>

#include "platform/cad/Document.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "services/KvObj.h"

namespace kv::forms {
class Form;
}

namespace kv::libcore {

// The typed late-bound proxy of KvDLL.KvCAD; default-made it is Nothing.
using KvCADObj = kv::services::KvCADObj;

class LibModule {
 public:
  // The library's name ("KvCADLib04") titles its message boxes that name no title.
  explicit LibModule(std::string libraryName = {}) : LibraryName(std::move(libraryName)) {}
  LibModule(const LibModule&) = delete;
  LibModule& operator=(const LibModule&) = delete;
  virtual ~LibModule() = default;

  const std::string LibraryName;
  std::shared_ptr<kv::cad::Application> AcadApp;  // bound once per library lifetime
  std::string AcadBound;                          // "Y" once AcadApp is bound
  std::shared_ptr<kv::cad::Document> AcadDoc;     // the active document of this command
  KvCADObj KvObj;                                 // KvDLL.KvCAD of this command
  double DimScale = 0;
  bool DlgOK = false;
  std::shared_ptr<kv::db::Connection> Cn;
  std::shared_ptr<kv::db::Recordset> Rs;

  // DimScale := the document's DIMSCALE (right after AttachCad, before any geometry).
  void ReadDimScale();

  // Opens Cn through KvObj.SetCn with the DatabaseLogin, closing a connection left open.
  void OpenCn();
  // Closes and releases Rs and Cn; safe to call when neither is open.
  void CloseCn() noexcept;

  // Convention 1 (controls read by the command): clear DlgOK, show modally; true when the
  // dialog's OK set DlgOK. The caller reads the controls, then unloads.
  bool ShowForValues(kv::forms::Form& dlg);
  // What OK does after validating (hide, keeping the values) and what Cancel does.
  void AcceptAndHide(kv::forms::Form& dlg);
  void CancelAndUnload(kv::forms::Form& dlg);
  // Convention 2 (values passed through library variables): OK releases the data and unloads.
  void AcceptAndUnload(kv::forms::Form& dlg);
};

// The user name and password the dialogs pass to KvCAD.SetCn: the services' DatabaseLogin,
// looked up below the host's install root when KVCAD_CREDENTIALS is not set.
std::pair<std::string, std::string> DatabaseLogin(const LibModule& lib);

// On the first call binds the running "AutoCAD.Application" (never starting one); on every
// call makes the library's name the default message-box title (a command of another library
// may have changed it; an unnamed module leaves it), then takes the ActiveDocument and a new
// KvDLL.KvCAD. No error trap: failures reach the command, and AcadBound stays empty when the
// binding failed.
void AttachCad(LibModule& lib);

// Closes the module's connection when a command ends, whichever way it ends.
class CommandData {
 public:
  explicit CommandData(LibModule& lib) : lib_(lib) {}
  ~CommandData() { lib_.CloseCn(); }
  CommandData(const CommandData&) = delete;
  CommandData& operator=(const CommandData&) = delete;

 private:
  LibModule& lib_;
};

}  // namespace kv::libcore
