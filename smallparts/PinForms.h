#pragma once
// The dialogs of the pins: a diameter and a length of the standard's rows.
#include "smallparts/FrmSizeList.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG(FrmGB117)
KV_SIZE_LIST_DIALOG(FrmGB118)
KV_SIZE_LIST_DIALOG(FrmGB119)
KV_SIZE_LIST_DIALOG(FrmGB878)

}  // namespace KvCADLib01
