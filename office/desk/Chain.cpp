#include "office/desk/Chain.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmChain.h"

namespace KvCADLib03 {

void Chain::DefineMembers(kv::com::ClassBuilder<Chain>& c) { c.Method("Chain", &Chain::Run); }

void Chain::Run() {
  desk::QuietCommand([](Lib03Module& lib) {
    if (desk::OpenDatabase(lib)) desk::RunChainWizard();
  });
}

}  // namespace KvCADLib03
