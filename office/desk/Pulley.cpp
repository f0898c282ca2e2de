/*
 * Exposes one COM method that opens the database inside a quiet command and starts the belt wizard
 * only if opening succeeded.
 */
#include "office/desk/Pulley.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmPulley.h"

namespace KvCADLib03 {

void Pulley::DefineMembers(kv::com::ClassBuilder<Pulley>& c) { c.Method("VPulley", &Pulley::Run); }

void Pulley::Run() {
  desk::QuietCommand([](Lib03Module& lib) {
    if (desk::OpenDatabase(lib)) desk::RunBeltWizard();
  });
}

}  // namespace KvCADLib03
