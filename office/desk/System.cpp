/*
 * Moves the drawing to a listed layer when a host command starts and back when it ends, and undoes
 * erases and attribute edits that touch a protected block reference. StartLayer leaves its
 * findings in variables owned by the host, and EndLayer reads them after the command, so both must
 * run around the same command with the same variables. Both bind the application and fetch the
 * active document anew on each call. The save hook and the two option dialogs do not depend on
 * that pair.
 */
#include "office/desk/System.h"

#include "office/desk/DeskModule.h"
#include "office/desk/DisplayOptions.h"
#include "office/desk/FrmAutoLayer.h"
#include "office/desk/FrmSysOption.h"
#include "platform/cad/Document.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Strings.h"

namespace KvCADLib03 {

namespace vb = kv::vb;
namespace cad = kv::cad;
using namespace desktools;

namespace {
constexpr const char* kDelSys = "DelSys";

// Refusing a command: the warning, then the host undoes its step once it has ended.
void Refuse(Lib03Module& lib) {
  kv::forms::MsgBox("不能直接使用AutoCAD命令对此对象进行删除或属性编辑操作！", kv::forms::vbCritical | kv::forms::vbOKOnly,
                    "警告信息");
  // Each \r stands for Enter, and the 1 answers the command's question about how many steps to
  // take back.
  lib.AcadDoc->SendCommand("undo\r1\r");
}

// Acts only if StartLayer recorded a switch and automatic layers are still on. The flag is cleared
// last, so it stays set when setting the layer fails, and a second call after a success does
// nothing.
void RestoreLayer(Lib03Module& lib, vb::Variant& curLayer, vb::Variant& layerChanged) {
  if (!layerChanged.AsBool() || !Desk().AutoLayerOn) return;
  lib.AcadDoc->SetActiveLayer(curLayer.As<cad::Layer>());
  layerChanged = vb::Variant(false);
}
}  // namespace

void System::DefineMembers(kv::com::ClassBuilder<System>& c) {
  c.Method("SetAutoLayer", &System::SetAutoLayer)
      .Method("StartLayer", &System::StartLayer)
      .Method("EndLayer", &System::EndLayer)
      .Method("TreatSave", &System::TreatSave)
      .Method("SysOption", &System::SysOption);
}

bool desktools::IsEraseOrEdit(const std::string& commandName) {
  // A substring match, so a prefixed form such as "-attedit" counts as well as the plain name.
  const std::string u = vb::UCase(commandName);
  return u.find("ERASE") != std::string::npos || u.find("ATTEDIT") != std::string::npos;
}

bool desktools::IsProtectedReference(const cad::Entity& e) {
  // The cast below is valid only because this test has already ruled out other kinds of entity.
  if (e.ObjectName() != "AcDbBlockReference") return false;
  const std::string head = vb::UCase(vb::Left(static_cast<const cad::BlockReference&>(e).Name(), 5));
  return head == "ZNBOM" || head == "ZNMXB";
}

void System::SetAutoLayer() {
  auto& lib = Lib03();
  kv::libcore::AttachCad(lib);
  FrmAutoLayer::Instance().Show(kv::forms::Modal);
}

// The ids for the erase check are gathered before the test for automatic layers, so the protection
// also works while layer switching is off. Only model space is scanned.
void System::StartLayer(std::string commandName, vb::Variant& curLayer, vb::Variant& blkRef,
                        vb::Variant& layerChanged, vb::Variant& bomNum, vb::Variant& idNum) {
  (void)idNum;
  auto& lib = Lib03();
  try {
    BindApplication(lib);
    lib.AcadDoc = lib.AcadApp->ActiveDocument();
    const std::string u = vb::UCase(commandName);
    if (IsEraseOrEdit(u)) {
      const vb::Variant empty{int32_t{0}};  // the last slot, never compared
      bomNum = vb::Variant(vb::Array{empty});
      for (const auto& e : lib.AcadDoc->ModelSpace()->Entities()) {
        if (e->Kind() != cad::EntityKind::BlockReference) continue;
        blkRef = vb::Variant(e);
        if (!IsProtectedReference(*e)) continue;
        // The array always ends in a 0 slot: a hit fills that slot and appends a new one. Ids 11
        // and 12 take it from {0} to {11, 0} to {11, 12, 0}. EndLayer counts on this closing slot.
        auto& slots = bomNum.AsArray();
        slots.back() = vb::Variant(e->ObjectID());
        slots.push_back(empty);
      }
    }
    const DeskState& state = Desk();
    if (!state.AutoLayerOn || state.AutoLayerTable.empty()) return;
    // Cleared before the search, so a command without an entry cannot leave a switch recorded from
    // an earlier one.
    layerChanged = vb::Variant(false);
    const AutoLayerEntry* hit = nullptr;
    // The first matching entry wins. The comparison is exact against the name in capitals, so an
    // entry matches only if its command is stored in capitals.
    for (const auto& entry : state.AutoLayerTable)
      if (entry.command == u) {
        hit = &entry;
        break;
      }
    if (!hit) return;
    // The old layer must be saved before the switch. Setting the flag before the new layer is
    // created does no harm if that fails, because EndLayer then just sets the same layer again.
    curLayer = vb::Variant(lib.AcadDoc->ActiveLayer());
    layerChanged = vb::Variant(true);
    lib.KvObj.CreateLayer(hit->layer, lib.AcadDoc);
    lib.AcadDoc->SetActiveLayer(lib.AcadDoc->Layers().Item(hit->layer));
  } catch (const vb::Error& e) {
    // It runs around every command: a word on the command line, never a box.
    if (lib.AcadDoc) lib.AcadDoc->Utility().Prompt("自动分层失败：" + e.Description());
  }
}

// Looks for a protected reference in two ways: first in the previous selection, then by comparing
// the id in idNum with those StartLayer collected. Either hit refuses the command.
void System::EndLayer(std::string commandName, vb::Variant& curLayer, vb::Variant& blkRef,
                      vb::Variant& layerChanged, vb::Variant& bomNum, vb::Variant& idNum) {
  auto& lib = Lib03();
  BindApplication(lib);
  lib.AcadDoc = lib.AcadApp->ActiveDocument();
  if (!IsEraseOrEdit(commandName)) {
    RestoreLayer(lib, curLayer, layerChanged);
    return;
  }
  // An erase or edit listed in the table gets its layer back too, however the check ends.
  struct Restore {
    Lib03Module& lib;
    vb::Variant& cur;
    vb::Variant& changed;
    // Runs on each way out after this point, exceptions included. Errors are swallowed because an
    // exception leaving a destructor would end the process.
    ~Restore() {
      try {
        RestoreLayer(lib, cur, changed);
      } catch (const vb::Error&) {
        // the layer went with the command (an undo): nothing to come back to
      }
    }
  } restore{lib, curLayer, layerChanged};
  auto& sets = lib.AcadDoc->SelectionSets();
  // A set left behind by an earlier failure would make every later erase fail.
  if (auto stale = sets.Find(kDelSys)) stale->Delete();
  auto delSys = sets.Add(kDelSys);
  struct Drop {
    std::shared_ptr<cad::SelectionSet> set;
    // Declared after the layer guard, so it is destroyed first. The test is needed because the
    // normal paths below delete the set themselves.
    ~Drop() {
      if (!set->IsDeleted()) set->Delete();
    }
  } drop{delSys};
  delSys->Select(cad::acSelectionSetPrevious);
  for (int i = 0; i < delSys->Count(); ++i) {
    auto item = delSys->Item(i);
    if (item->ObjectName() != "AcDbBlockReference") continue;
    blkRef = vb::Variant(item);
    if (IsProtectedReference(*item)) {
      delSys->Delete();
      Refuse(lib);
      return;
    }
  }
  delSys->Delete();
  const vb::Array& slots = bomNum.AsArray();
  // This is the index of the closing 0 slot, not the count of slots: {11, 12, 0} gives 2, so slots
  // 0 and 1 are compared. Below 1 there was no protected reference at the start.
  const long upper = static_cast<long>(slots.size()) - 1;
  if (upper < 1) return;
  const int32_t id = idNum.AsLong();
  for (long i = 0; i < upper; ++i)
    if (slots[static_cast<size_t>(i)].AsLong() == id) return Refuse(lib);
}

void System::TreatSave() {
  auto& lib = Lib03();
  BindApplication(lib);
  // A missing option counts as "Y" and is stored as such for the next save. Only exactly "Y"
  // zooms, so a stored "y" does not.
  std::optional<std::string> value = ReadOption(kZoomOnSaveOption);
  if (!value) {
    try {
      WriteOption(kZoomOnSaveOption, "Y");
    } catch (const vb::Error&) {
      // a settings store that cannot be written still zooms
    }
    value = "Y";
  }
  if (*value == "Y") lib.AcadApp->ZoomExtents();
}

void System::SysOption() { FrmSysOption::Instance().Show(kv::forms::Modeless); }

}  // namespace KvCADLib03
