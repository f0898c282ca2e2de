#include "drafting/bom/DelItem.h"

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/PartsList.h"
#include "platform/forms/Dialogs.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace forms = kv::forms;

void DelItem(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  if (!TakeAsmCode(lib, true)) return;
  lib.ReadDimScale();

  std::vector<std::shared_ptr<cad::Entity>> picked;
  {
    ScopedSelectionSet set(doc, "DelZnItemNode1");
    set->SelectOnScreen();
    picked = set->Items();
  }
  // One question at most per command; its answer holds for every later balloon.
  bool asked = false;
  bool shift = false;
  auto ask = [&](const char* question) {
    if (!asked) {
      asked = true;
      shift = forms::MsgBox(question, forms::vbYesNo, "确认操作") == forms::vbYes;
    }
    return shift;
  };
  for (const auto& e : picked) {
    // An earlier removal of this command may have taken it already (a leader line, say).
    if (e->IsErased() || !IsBlockReference(*e)) continue;
    const auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    const std::string name = ref->Name();
    if (StartsWithNoCase(name, "ZnBomItem")) {
      lib.BalloonKind = "Item";
      const std::string c = AttributeText(*ref, 0);
      RemoveBalloon(lib, ref);
      if (IsProductCode(lib, c) && ask("后续代号是否依次减1？")) ShiftFollowingCodes(lib, "Sub", c);
    } else if (StartsWithNoCase(name, "ZnBomBJ")) {
      lib.BalloonKind = "BJ";
      const std::string n = AttributeText(*ref, 0);
      RemoveBalloon(lib, ref);
      if (CountBJBalloons(lib, n) == 0 && ask("后续序号是否依次减1？")) ShiftItemNumbers(lib, "Sub", n);
    } else if (StartsWithNoCase(name, "ZnBomWG")) {
      lib.BalloonKind = "WG";
      RemoveBalloon(lib, ref);
    } else if (StartsWithNoCase(name, "ZnBomBlock")) {
      // The parts list goes with its own definition, and the command ends there.
      RemoveTable(ref);
      return;
    }
  }
  RefreshPartsList(lib);
}

}  // namespace KvCADLib02
