#include "fasteners/bolts/Bolt.h"

#include "fasteners/Lib04.h"
#include "fasteners/bolts/FrmBoltSize.h"

namespace KvCADLib04 {

void Bolt::DefineMembers(kv::com::ClassBuilder<Bolt>& c) {
  c.Method("GB5782", &Bolt::GB5782)
      .Method("GB5783", &Bolt::GB5783)
      .Method("GB70", &Bolt::GB70)
      .Method("GB71", &Bolt::GB71)
      .Method("GB75", &Bolt::GB75)
      .Method("GB78", &Bolt::GB78)
      .Method("GB79", &Bolt::GB79)
      .Method("GB80", &Bolt::GB80)
      .Method("GB819", &Bolt::GB819)
      .Method("GB14", &Bolt::GB14)
      .Method("GB801", &Bolt::GB801)
      .Method("GB818", &Bolt::GB818)
      .Method("GB2673", &Bolt::GB2673);
}

namespace {

// AttachCad, the size dialog, then the drawing procedure with the accepted choice. The
// connection the dialog opened is closed when the command ends, whichever way.
template <class Dlg, class Draw>
void SizeCommand(Draw draw) {
  auto& lib = Lib04();
  kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  auto& dlg = Dlg::Instance();
  if (!lib.ShowForValues(dlg)) return;
  const SizeChoice pick = dlg.ReadChoice();
  dlg.Unload();
  draw(pick);
}

using kv::libcore::Quietly;

}  // namespace

// No error trap: its errors reach the host.
void Bolt::GB5782() {
  SizeCommand<FrmGB5782>([&](const SizeChoice& p) { DrawGB5782(p.d, p.L, p.ViewCode); });
}

void Bolt::GB5783() {
  Quietly([&] { SizeCommand<FrmGB5783>([&](const SizeChoice& p) { DrawGB5783(p.d, p.L, p.ViewCode); }); });
}

void Bolt::GB70() {
  Quietly([&] { SizeCommand<FrmGB70>([&](const SizeChoice& p) { DrawGB70(p.d, p.L, p.ViewCode); }); });
}

void Bolt::GB71() {
  Quietly([&] { SizeCommand<FrmGB71>([&](const SizeChoice& p) { DrawGB71(p.d, p.L); }); });
}

void Bolt::GB75() {
  Quietly([&] { SizeCommand<FrmGB75>([&](const SizeChoice& p) { DrawGB75(p.d, p.L); }); });
}

void Bolt::GB78() {
  Quietly([&] { SizeCommand<FrmGB78>([&](const SizeChoice& p) { DrawGB78(p.d, p.L, p.ViewCode); }); });
}

void Bolt::GB79() {
  Quietly([&] { SizeCommand<FrmGB79>([&](const SizeChoice& p) { DrawGB79(p.d, p.L, p.ViewCode); }); });
}

void Bolt::GB80() {
  Quietly([&] { SizeCommand<FrmGB80>([&](const SizeChoice& p) { DrawGB80(p.d, p.L, p.ViewCode); }); });
}

void Bolt::GB819() {
  Quietly([&] { SizeCommand<FrmGB819>([&](const SizeChoice& p) { DrawGB819(p.d, p.L); }); });
}

void Bolt::GB14() {
  Quietly([&] {
    SizeCommand<FrmGB14>([&](const SizeChoice& p) { DrawGB14801(p.d, p.L, p.ViewCode, "GB14"); });
  });
}

void Bolt::GB801() {
  Quietly([&] {
    SizeCommand<FrmGB801>([&](const SizeChoice& p) { DrawGB14801(p.d, p.L, p.ViewCode, "GB801"); });
  });
}

void Bolt::GB818() {
  Quietly([&] { SizeCommand<FrmGB818>([&](const SizeChoice& p) { DrawGB818(p.d, p.L); }); });
}

void Bolt::GB2673() {
  Quietly([&] { SizeCommand<FrmGB2673>([&](const SizeChoice& p) { DrawGB2673(p.d, p.L); }); });
}

}  // namespace KvCADLib04
