/*
 * Exposes one COM method that opens the database inside a quiet command and starts the belt wizard
 * only if opening succeeded.
 */
#include "office/desk/VPulley.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmPulley.h"

namespace KvCADLib03 {

void VPulley::DefineMembers(kv::com::ClassBuilder<VPulley>& c) { c.Method("VPulley", &VPulley::Run); }

void VPulley::Run() {
  desk::QuietCommand([](Lib03Module& lib) {
    if (desk::OpenDatabase(lib)) desk::RunBeltWizard();
  });
}

}  // namespace KvCADLib03
