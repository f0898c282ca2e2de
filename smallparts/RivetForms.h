#pragma once
// The dialogs of the rivets: a diameter and a length of the standard's rows.
#include "smallparts/FrmSizeList.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG(FrmGB867)
KV_SIZE_LIST_DIALOG(FrmGB869)
KV_SIZE_LIST_DIALOG(FrmGB870)

}  // namespace KvCADLib01
