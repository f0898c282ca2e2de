/*
 * Registers the method Ink, which shows the single FrmInk dialog modally from within
 * desk::QuietCommand.
 */
#include "office/desk/Ink.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmInk.h"

namespace KvCADLib03 {

void Ink::DefineMembers(kv::com::ClassBuilder<Ink>& c) { c.Method("Ink", &Ink::Run); }

void Ink::Run() {
  desk::QuietCommand([](Lib03Module&) { desk::FrmInk::Instance().Show(kv::forms::Modal); });
}

}  // namespace KvCADLib03
