#pragma once
// KvCADLib03.System: the host's command hooks (automatic layers, protection of the bill of
// materials and title block), the save hook, and the commands that set their options.
#include <string>

#include "platform/cad/Entity.h"
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class System : public kv::com::DispatchOf<System> {
 public:
  static constexpr const char* kClassName = "System";
  static void DefineMembers(kv::com::ClassBuilder<System>& c);

  // The command-to-layer table in FrmAutoLayer.
  void SetAutoLayer();
  // Around every command of the host: its name, then the five variables the host keeps for
  // the hooks (the layer current before a switch, a working slot, whether the layer was
  // switched, the ids of the protected references at the start of an erase or attribute edit
  // with one slot of 0 after them, and the id of the object the command erased or changed).
  void StartLayer(std::string commandName, kv::vb::Variant& curLayer, kv::vb::Variant& blkRef,
                  kv::vb::Variant& layerChanged, kv::vb::Variant& bomNum, kv::vb::Variant& idNum);
  void EndLayer(std::string commandName, kv::vb::Variant& curLayer, kv::vb::Variant& blkRef,
                kv::vb::Variant& layerChanged, kv::vb::Variant& bomNum, kv::vb::Variant& idNum);
  // Before every save: zooms to the extents unless the option says no.
  void TreatSave();
  // The display options in the modeless FrmSysOption.
  void SysOption();
};

namespace desktools {
// An erase or attribute edit, by the command's name in capitals ("ERASE", "-ATTEDIT" ...).
bool IsEraseOrEdit(const std::string& commandName);
// A reference of a bill-of-materials block or of the title block: an "AcDbBlockReference"
// whose block name begins with "ZnBom" or "ZnMXB", without regard to letter case.
bool IsProtectedReference(const kv::cad::Entity& e);
}  // namespace desktools

}  // namespace KvCADLib03
