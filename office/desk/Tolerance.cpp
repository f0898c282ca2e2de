#include "office/desk/Tolerance.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmSearchTol.h"

namespace KvCADLib03 {

void Tolerance::DefineMembers(kv::com::ClassBuilder<Tolerance>& c) {
  c.Method("SearchTol", &Tolerance::SearchTol).Method("SearchAsmTol", &Tolerance::SearchAsmTol);
}

namespace {
// The dialog keeps the connection while it is open; closing it, by 退出 or its close box,
// closes the connection.
void Lookup(kv::forms::Form& dialog) {
  desk::QuietCommand([&](Lib03Module& lib) {
    if (desk::OpenDatabase(lib)) dialog.Show(kv::forms::Modal);
  });
}
}  // namespace

void Tolerance::SearchTol() { Lookup(desk::FrmSearchTol::Instance()); }

void Tolerance::SearchAsmTol() { Lookup(desk::FrmSearchAsmTol::Instance()); }

}  // namespace KvCADLib03
