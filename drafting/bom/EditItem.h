#pragma once
// Editing one balloon: its kind's dialog filled from the attributes, or, with SilentRebuild
// set, the balloon rebuilt from its own attributes without a dialog.
#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"

namespace KvCADLib02 {

// BOM.EditItem after start-up.
void EditItem(Lib02Module& lib);
// Own and purchased parts are rebuilt under their old name at their old point; standard parts
// get their texts in place. DlgOK tells whether a dialog was confirmed.
void EditBalloon(Lib02Module& lib, const BlockRefPtr& balloon);

}  // namespace KvCADLib02
