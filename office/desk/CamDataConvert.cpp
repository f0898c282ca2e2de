#include "office/desk/CamDataConvert.h"

#include "office/desk/DeskFrame.h"
#include "office/desk/FrmCamDataConvert.h"

namespace KvCADLib03 {

void CamDataConvert::DefineMembers(kv::com::ClassBuilder<CamDataConvert>& c) {
  c.Method("CamDataConvert", &CamDataConvert::Run);
}

void CamDataConvert::Run() {
  desk::QuietCommand([](Lib03Module&) { desk::FrmCamDataConvert::Instance().Show(kv::forms::Modal); });
}

}  // namespace KvCADLib03
